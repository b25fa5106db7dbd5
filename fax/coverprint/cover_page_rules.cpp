/*
 * Small rules over plain values and a settings record, free of window calls; SubjectAcceptable
 * reads the switch ApplyEnablingRule stored, so that rule has to run first.
 */
#include "fax/coverprint/cover_page_rules.h"

#include <algorithm>

#include "fax/recipients/fixed_text.h"

namespace fax {

PageEnabling ApplyEnablingRule(CoverPageSettings& settings, const SwitchBoxes& boxes) {
  const bool styled = settings.style != 0;
  settings.logoOn = static_cast<std::int16_t>(styled && boxes.logo);
  settings.subjectOn = static_cast<std::int16_t>(styled && boxes.subject);
  settings.senderOn = static_cast<std::int16_t>(styled && boxes.sender);
  return {styled, settings.logoOn == 1, settings.subjectOn == 1, settings.senderOn == 1};
}

int ScrollNumber(int value, ScrollStep step, int low, int high) {
  // Wider than int, so a step from INT_MAX cannot overflow before the clamp; low must not exceed
  // high.
  long long next = value;
  if (step == ScrollStep::kUp) ++next;
  if (step == ScrollStep::kDown) --next;
  return static_cast<int>(std::clamp<long long>(next, low, high));
}

bool SubjectAcceptable(const CoverPageSettings& settings) {
  return settings.subjectOn != 1 || !FieldText(settings.subject).empty();
}

}  // namespace fax
