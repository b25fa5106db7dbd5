#pragma once
// Where the cover-sheet template lies: the library reads it from the fax driver's folder,
// the program from beside itself under its own name.
#include <optional>
#include <string>
#include <string_view>

namespace fax {

// Longest path the start keeps (characters, without the NUL).
constexpr std::size_t kMaxTemplatePathChars = 259;

// driver folder (ending with "\") + prefix + "CP.INI"; nothing when it does not fit.
std::optional<std::u16string> LibraryTemplatePath(std::u16string_view driverFolder, std::u16string_view prefix);

// The program's own path with its extension replaced by "INI" (added when it has none);
// nothing when it does not fit, so that a cut path never names another file.
std::optional<std::u16string> ProgramTemplatePath(std::u16string_view modulePath);

}  // namespace fax
