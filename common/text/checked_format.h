#pragma once
// Fills message texts that come from outside the program (string tables) without
// trusting them as printf formats: only the conversions the caller supplies are filled.
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace tanz {

// One value for a message text: a text fills a plain "%s", an integer a plain "%d" or
// "%i".
class FormatArg {
 public:
  enum class Kind { kText, kInteger };

  FormatArg(const char* text) : kind_(Kind::kText), text_(text != nullptr ? text : "") {}
  FormatArg(const std::string& text) : kind_(Kind::kText), text_(text) {}
  FormatArg(std::string_view text) : kind_(Kind::kText), text_(text) {}
  template <class Integer, std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> &&
                                                !std::is_same_v<Integer, char>,
                                            int> = 0>
  FormatArg(Integer value) : kind_(Kind::kInteger), digits_(std::to_string(value)) {
    text_ = digits_;
  }
  // The digits live in the object itself: a copy must point at its own.
  FormatArg(const FormatArg& other) : kind_(other.kind_), text_(other.text_), digits_(other.digits_) {
    if (kind_ == Kind::kInteger) text_ = digits_;
  }
  FormatArg& operator=(const FormatArg&) = delete;

  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }

 private:
  Kind kind_;
  std::string_view text_;
  std::string digits_;
};

// Replaces the conversions of `format`, in order, with `args`: a plain "%s" takes the
// next argument when that is a text, a plain "%d" or "%i" when it is an integer; "%%"
// becomes "%". Every other '%' (other conversions, flags and widths, a conversion whose
// kind differs from the next argument's or that finds no argument left, a '%' at the
// end) is copied literally and takes no argument, so a damaged text can never read past
// its arguments nor take one for another kind.
std::string FormatChecked(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace tanz
