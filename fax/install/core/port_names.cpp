/*
 * Asks the reader for one index after another until it answers kEnd, leaving out skipped entries;
 * ListedPorts copies the front of such a list.
 */
#include "fax/install/core/port_names.h"

namespace faxinstall {

std::vector<std::string> ReadPortNames(const PortKeyReader& read_at) {
  std::vector<std::string> names;
  for (std::uint32_t index = 0;; ++index) {
    PortKeyEntry entry = read_at(index);
    if (entry.step == PortKeyStep::kEnd) break;
    if (entry.step == PortKeyStep::kName) names.push_back(std::move(entry.name));
    // A further increment would wrap to 0 and start the enumeration over.
    if (index == UINT32_MAX) break;
  }
  return names;
}

std::vector<std::string> ListedPorts(const std::vector<std::string>& names) {
  const std::size_t count = names.size() < kMaxListedPorts ? names.size() : kMaxListedPorts;
  return std::vector<std::string>(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace faxinstall
