/*
 * The path is built at full length and measured once at the end, so an overlong result becomes
 * nullopt and not a shortened name.
 */
#include "fax/coverprint/template_path.h"

namespace fax {
namespace {

std::optional<std::u16string> IfFits(std::u16string path) {
  if (path.size() > kMaxTemplatePathChars) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::u16string> LibraryTemplatePath(std::u16string_view driverFolder, std::u16string_view prefix) {
  std::u16string path(driverFolder);
  path += prefix;
  path += u"CP.INI";
  return IfFits(std::move(path));
}

std::optional<std::u16string> ProgramTemplatePath(std::u16string_view modulePath) {
  const std::size_t nameStart = modulePath.find_last_of(u"\\/");
  const std::size_t dot = modulePath.find_last_of(u'.');
  // A dot counts only behind the last separator: "C:\a.b\fax" has no extension and becomes
  // "C:\a.b\fax.INI".
  const bool hasExtension = dot != std::u16string_view::npos && (nameStart == std::u16string_view::npos || dot > nameStart);
  std::u16string path(hasExtension ? modulePath.substr(0, dot) : modulePath);
  path += u".INI";
  return IfFits(std::move(path));
}

}  // namespace fax
