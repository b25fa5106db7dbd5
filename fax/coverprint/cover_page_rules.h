#pragma once
// The cover-sheet page's rules that need no window: which controls a choice enables and
// which switches it stores, what a scroll arrow does to a number, and whether the page
// may be accepted.
#include <string_view>

#include "fax/recipients/records.h"

namespace fax {

// The ticks of the page's switch boxes, as the user left them.
struct SwitchBoxes {
  bool logo = false;
  bool subject = false;
  bool sender = false;
};

struct PageEnabling {
  bool switches = false;  // logo, subject, sender, date and recipient-list boxes
  bool logoControls = false;  // path, "...", zoom, X, Y and their scroll bars
  bool subjectEdit = false;
  bool senderButton = false;
};

// With a style chosen the logo, subject and sender switches follow their boxes; with
// style none they are stored as 0 (the boxes keep their ticks). Returns what is enabled.
PageEnabling ApplyEnablingRule(CoverPageSettings& settings, const SwitchBoxes& boxes);

enum class ScrollStep { kUp, kDown, kOther };

// A scroll arrow on a number: up adds 1, down subtracts 1, anything else keeps it; the
// result stays within [low, high].
int ScrollNumber(int value, ScrollStep step, int low, int high);

// The page may be accepted unless the subject switch is on and the subject is empty.
bool SubjectAcceptable(const CoverPageSettings& settings);

}  // namespace fax
