#pragma once
// Fills message texts that come from outside the program (string tables) without
// trusting them as printf formats: only the conversions the caller supplies are filled.
#include <initializer_list>
#include <string>
#include <string_view>

namespace tanz {

// Replaces each plain "%s" of `format`, in order, with the next of `args`; "%%" becomes
// "%". Every other '%' (other conversions, flags, a "%s" beyond the supplied arguments,
// a '%' at the end) is copied literally, so a damaged text can never read past its
// arguments.
std::string FormatChecked(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace tanz
