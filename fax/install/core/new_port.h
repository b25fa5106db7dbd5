#pragma once
// Which port the add-port wizard of dialog 102 made, found by comparing the port names
// before and after it ran.
#include <optional>
#include <string>
#include <vector>

namespace faxinstall {

// The first name of `after` that is not in `before` (both whole and uncut, so a new port
// beyond the list's 1000 names, or one sharing a long prefix with an old one, is found).
// Nothing when the wizard failed or was cancelled, or reported success without making a
// new port: installing on an empty port name would fail later, so the dialog stays open
// and stores nothing.
std::optional<std::string> PortMadeByWizard(bool wizard_succeeded,
                                            const std::vector<std::string>& before,
                                            const std::vector<std::string>& after);

}  // namespace faxinstall
