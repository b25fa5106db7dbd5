#pragma once
// Texts read from printers and scripts that name a registry key to delete below a root:
// a printer's UniqueID under HKEY_CLASSES_ROOT, a product code under the Uninstall key.
#include <string_view>

namespace uninstall {

// Whether text names exactly one key below the root: not empty, no "\" (which would reach
// another key) and no NUL (the text would end there, possibly naming the root itself).
bool IsOneKeyName(std::string_view text);

}  // namespace uninstall
