/*
 * Cuts the value into views and copies out only the names that IsPlainName accepts; refused ones
 * are passed over silently.
 */
#include "fax/install/core/tmp_dep_files.h"

#include "fax/install/core/printer_setup_record.h"
#include "fax/install/core/source_folder.h"

namespace faxinstall {

namespace {

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > kTempNameChars) return false;
  if (name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace

std::vector<std::string> DeletableTempNames(std::string_view value) {
  // For a full value ending in "a.tmp,b.t" only the part up to "a.tmp" stays; without a comma
  // nothing does, as the single name may itself be cut.
  if (value.size() >= kIniReadChars - 1) {
    const std::size_t lastComma = value.rfind(',');
    value = lastComma == std::string_view::npos ? std::string_view() : value.substr(0, lastComma);
  }
  std::vector<std::string> names;
  std::size_t split = 0;
  std::size_t pos = 0;
  while (pos < value.size() && split < kMaxTempNames) {
    if (value[pos] == ',') {
      ++pos;
      continue;
    }
    std::size_t end = value.find(',', pos);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view name = value.substr(pos, end - pos);
    // Counted before the check, so refused names use up the limit too.
    ++split;
    if (IsPlainName(name)) names.emplace_back(name);
    pos = end;
  }
  return names;
}

}  // namespace faxinstall
