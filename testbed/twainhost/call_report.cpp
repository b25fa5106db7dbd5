/*
 * Turns the numbers of one finished TWAIN call into a line of text for the output. FormatCallLine
 * starts with TripletName, which looks up each part of the triplet through NameOf in a table of
 * its own, then adds the return code and what is known of the condition code. Nothing here calls
 * the source manager or keeps state.
 */
#include "testbed/twainhost/call_report.h"

#include <cstdio>

namespace tanzhost {
namespace {

struct Named {
  unsigned value;
  const char* name;
};

// The three tables stay apart because their numbers overlap: 1 is DG_CONTROL as a group,
// DAT_CAPABILITY as an argument and MSG_GET as a message.
constexpr Named kGroups[] = {
    {twain::DG_CONTROL, "DG_CONTROL"},
    {twain::DG_IMAGE, "DG_IMAGE"},
    {twain::DG_AUDIO, "DG_AUDIO"},
};

constexpr Named kArguments[] = {
    {twain::DAT_NULL, "DAT_NULL"},
    {twain::DAT_CAPABILITY, "DAT_CAPABILITY"},
    {twain::DAT_EVENT, "DAT_EVENT"},
    {twain::DAT_IDENTITY, "DAT_IDENTITY"},
    {twain::DAT_PARENT, "DAT_PARENT"},
    {twain::DAT_PENDINGXFERS, "DAT_PENDINGXFERS"},
    {twain::DAT_SETUPMEMXFER, "DAT_SETUPMEMXFER"},
    {twain::DAT_SETUPFILEXFER, "DAT_SETUPFILEXFER"},
    {twain::DAT_STATUS, "DAT_STATUS"},
    {twain::DAT_USERINTERFACE, "DAT_USERINTERFACE"},
    {twain::DAT_XFERGROUP, "DAT_XFERGROUP"},
    {twain::DAT_IMAGEINFO, "DAT_IMAGEINFO"},
    {twain::DAT_IMAGELAYOUT, "DAT_IMAGELAYOUT"},
    {twain::DAT_IMAGEMEMXFER, "DAT_IMAGEMEMXFER"},
    {twain::DAT_IMAGENATIVEXFER, "DAT_IMAGENATIVEXFER"},
    {twain::DAT_IMAGEFILEXFER, "DAT_IMAGEFILEXFER"},
};

constexpr Named kMessages[] = {
    {twain::MSG_NULL, "MSG_NULL"},
    {twain::MSG_GET, "MSG_GET"},
    {twain::MSG_GETCURRENT, "MSG_GETCURRENT"},
    {twain::MSG_GETDEFAULT, "MSG_GETDEFAULT"},
    {twain::MSG_GETFIRST, "MSG_GETFIRST"},
    {twain::MSG_GETNEXT, "MSG_GETNEXT"},
    {twain::MSG_SET, "MSG_SET"},
    {twain::MSG_RESET, "MSG_RESET"},
    {twain::MSG_QUERYSUPPORT, "MSG_QUERYSUPPORT"},
    {twain::MSG_XFERREADY, "MSG_XFERREADY"},
    {twain::MSG_CLOSEDSREQ, "MSG_CLOSEDSREQ"},
    {twain::MSG_CLOSEDSOK, "MSG_CLOSEDSOK"},
    {twain::MSG_OPENDSM, "MSG_OPENDSM"},
    {twain::MSG_CLOSEDSM, "MSG_CLOSEDSM"},
    {twain::MSG_OPENDS, "MSG_OPENDS"},
    {twain::MSG_CLOSEDS, "MSG_CLOSEDS"},
    {twain::MSG_USERSELECT, "MSG_USERSELECT"},
    {twain::MSG_DISABLEDS, "MSG_DISABLEDS"},
    {twain::MSG_ENABLEDS, "MSG_ENABLEDS"},
    {twain::MSG_PROCESSEVENT, "MSG_PROCESSEVENT"},
    {twain::MSG_ENDXFER, "MSG_ENDXFER"},
};

// The array reference lets the compiler deduce N, so a new row needs no count. A value missing
// from the table is not an error; it falls through to hex.
template <size_t N>
std::string NameOf(const Named (&table)[N], unsigned long value) {
  for (const Named& row : table) {
    if (row.value == value) return row.name;
  }
  char hex[16];
  // Pads to at least four digits, so 10 gives "0x000A"; a 32-bit value takes up to eight, which
  // still fits the buffer.
  std::snprintf(hex, sizeof hex, "0x%04lX", value);
  return hex;
}

}  // namespace

std::string TripletName(twain::TW_UINT32 dg, twain::TW_UINT16 dat, twain::TW_UINT16 msg) {
  return NameOf(kGroups, dg) + "/" + NameOf(kArguments, dat) + "/" + NameOf(kMessages, msg);
}

std::string FormatCallLine(const CallResult& result) {
  std::string line = TripletName(result.dg, result.dat, result.msg);
  line += " rc=" + std::to_string(result.rc);
  // A failed status query gets its own words, so it cannot be mistaken for a condition code of 0.
  switch (result.ccState) {
    case ConditionState::kNotAsked:
      break;
    case ConditionState::kKnown:
      line += " cc=" + std::to_string(result.cc);
      break;
    case ConditionState::kStatusFailed:
      line += " cc=unavailable";
      break;
  }
  return line;
}

}  // namespace tanzhost
