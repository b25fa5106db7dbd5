#pragma once
// The outcome of one DSM_Entry call and its one-line report.
#include <string>

#include "common/twain/twain_types.h"

namespace tanzhost {

// What is known of the condition code: it is asked only after a failure.
enum class ConditionState { kNotAsked, kKnown, kStatusFailed };

struct CallResult {
  twain::TW_UINT32 dg = 0;
  twain::TW_UINT16 dat = 0;
  twain::TW_UINT16 msg = 0;
  twain::TW_UINT16 rc = twain::TWRC_FAILURE;
  ConditionState ccState = ConditionState::kNotAsked;
  twain::TW_UINT16 cc = 0;

  bool succeeded() const { return rc == twain::TWRC_SUCCESS; }
};

// "DG_CONTROL/DAT_IDENTITY/MSG_OPENDS"; values without a name appear as 0x hex.
std::string TripletName(twain::TW_UINT32 dg, twain::TW_UINT16 dat, twain::TW_UINT16 msg);

// "<triplet> rc=<n>", then " cc=<n>" when the condition code was read, or
// " cc=unavailable" when asking for it failed.
std::string FormatCallLine(const CallResult& result);

}  // namespace tanzhost
