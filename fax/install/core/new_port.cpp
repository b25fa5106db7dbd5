/*
 * Puts the earlier names in a hash set and returns the first later name not found there, comparing
 * exactly, case included.
 */
#include "fax/install/core/new_port.h"

#include <string_view>
#include <unordered_set>

namespace faxinstall {

std::optional<std::string> PortMadeByWizard(bool wizard_succeeded,
                                            const std::vector<std::string>& before,
                                            const std::vector<std::string>& after) {
  if (!wizard_succeeded) return std::nullopt;
  // The views borrow the strings of `before`, which outlives the set.
  const std::unordered_set<std::string_view> old_names(before.begin(), before.end());
  for (const std::string& name : after) {
    if (old_names.count(name) == 0) return name;
  }
  return std::nullopt;
}

}  // namespace faxinstall
