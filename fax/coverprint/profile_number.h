#pragma once
// A number of an INI-form file as the private-profile calls read it: leading blanks, an
// optional sign and the digits that follow; text without digits reads as 0. Read here
// from the text rather than by the system so that negative line ends ("-15", measured
// from the far edge) keep their sign on every system.
#include <string_view>

namespace fax {

// Saturates at the int range.
int ProfileNumber(std::u16string_view text);

}  // namespace fax
