#pragma once
// A Ports key for tests: its subkey names in enumeration order; an entry written as
// kUnreadable stands for one the enumeration cannot read.
#include <string>
#include <vector>

#include "fax/install/core/port_names.h"

namespace faxinstall {

inline const std::string kUnreadable = "\x01unreadable";

inline PortKeyReader FakePortKey(const std::vector<std::string>& entries) {
  return [entries](std::uint32_t index) {
    if (index >= entries.size()) return PortKeyEntry{PortKeyStep::kEnd, {}};
    if (entries[index] == kUnreadable) return PortKeyEntry{PortKeyStep::kSkip, {}};
    return PortKeyEntry{PortKeyStep::kName, entries[index]};
  };
}

inline std::vector<std::string> NumberedPorts(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back("IP_10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
  }
  return names;
}

}  // namespace faxinstall
