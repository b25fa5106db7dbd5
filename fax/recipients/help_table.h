#pragma once
// Context help of both pages of the send-options sheet: control id to popup id.
#include <cstdint>

namespace fax {

struct HelpRow {
  std::uint32_t control;
  std::uint32_t popup;
};

// The 34 rows in order, ended by {0, 0}: the form the help control takes as a whole.
extern const HelpRow kHelpTable[35];
constexpr int kHelpRows = 34;

// The popup id of a control; 0 when the control has no help.
std::uint32_t HelpPopupFor(int control);

constexpr int kRecipientsHelpTopic = 500;
constexpr int kCoverSheetHelpTopic = 600;

}  // namespace fax
