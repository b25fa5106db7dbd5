/*
 * Accepts a text as a key name unless it is empty or holds a NUL or a backslash.
 */
#include "uninstall/rules/key_name.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {

bool IsOneKeyName(std::string_view text) {
  return !text.empty() && text.find('\0') == std::string_view::npos &&
         FindChar(text, '\\') == std::string_view::npos;
}

}  // namespace uninstall
