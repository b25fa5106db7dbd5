// Names of commands and faults, and the one-line form of a trace entry.
#include <algorithm>
#include <cstdio>

#include "testbed/devicesim/device_simulator.h"

namespace devicesim {
namespace {

// CommandName and CommandFromName both scan the table built from these rows, so changing a name
// changes the printed trace and the accepted input together.
struct CommandNameRow {
  Command command;
  const char* name;
};

constexpr CommandNameRow kCommandNames[] = {
    {Command::kStartScan, "start"},     {Command::kStatus, "status"},
    {Command::kStop, "stop"},           {Command::kGeometry, "geometry"},
    {Command::kSetWindow, "window"},    {Command::kStatusBlock, "statusblock"},
    {Command::kReadBlock, "readblock"}, {Command::kState, "state"},
    {Command::kInfoBlock, "infoblock"}, {Command::kGreeting, "greeting"},
    {Command::kHello, "hello"},         {Command::kGoodbye, "goodbye"},
    {Command::kUnknown, "unknown"},
};

// Indexed by the numeric value of Fault, so the order here must follow the enum; a new fault needs
// its name at the same position.
constexpr const char* kFaultNames[] = {
    "none", "value", "busy", "jam", "machine", "cover", "cancelled", "patch",
    "short", "silence", "disconnect", "garbage", "split", "geometry", "extra", "late",
};
// Compares only the count, taking kLate as the last enumerator. Two swapped names would still
// compile.
static_assert(sizeof(kFaultNames) / sizeof(kFaultNames[0]) == static_cast<size_t>(Fault::kLate) + 1,
              "one name per fault");

}  // namespace

const char* CommandName(Command command) {
  for (const CommandNameRow& row : kCommandNames) {
    if (row.command == command) return row.name;
  }
  return "unknown";
}

// Needs an exact, case-sensitive match. The name "unknown" is in the table but is refused, and on
// false *command keeps its old value.
bool CommandFromName(const std::string& name, Command* command) {
  for (const CommandNameRow& row : kCommandNames) {
    if (name == row.name && row.command != Command::kUnknown) {
      *command = row.command;
      return true;
    }
  }
  return false;
}

// A value past the end of the table gives "unknown" instead of reading outside it.
const char* FaultName(Fault fault) {
  const size_t i = static_cast<size_t>(fault);
  return i < sizeof(kFaultNames) / sizeof(kFaultNames[0]) ? kFaultNames[i] : "unknown";
}

bool FaultFromName(const std::string& name, Fault* fault) {
  // Starts at 1 so that "none" is not accepted as the name of a fault; *fault is left alone when
  // nothing matches.
  for (size_t i = 1; i < sizeof(kFaultNames) / sizeof(kFaultNames[0]); ++i) {
    if (name == kFaultNames[i]) {
      *fault = static_cast<Fault>(i);
      return true;
    }
  }
  return false;
}

std::string FormatTraceEntry(const TraceEntry& e) {
  char text[256];
  int n = 0;
  // snprintf returns the length the whole piece would have had, so n can pass the buffer size.
  // With n at 250, a 20-character piece stores 5 characters and the terminator, n becomes 270, and
  // the test on entry drops every later piece.
  const auto append = [&](const char* format, auto... args) {
    if (n < 0 || static_cast<size_t>(n) >= sizeof(text)) return;
    const int k = std::snprintf(text + n, sizeof(text) - static_cast<size_t>(n), format, args...);
    if (k > 0) n += k;
  };
  append("%s#%d", CommandName(e.command), e.occurrence);
  switch (e.command) {
    case Command::kHello:
    case Command::kGoodbye:
      break;
    default:
      append(" op=0x%02x p=0x%02x", static_cast<unsigned>(e.opcode), static_cast<unsigned>(e.parameter));
      break;
  }
  switch (e.command) {
    case Command::kStartScan:
      append(" total=%u flag=%u", e.length, static_cast<unsigned>(e.startFlag));
      break;
    case Command::kReadBlock:
      append(" length=%u", e.length);
      break;
    case Command::kSetWindow:
      append(" res=%u colour=%u threshold=%u paper=0x%02x left=%u top=%u width=%u height=%u feed=%u",
             static_cast<unsigned>(e.window.resolutionCode), static_cast<unsigned>(e.window.colourCode),
             static_cast<unsigned>(e.window.thresholdCode), static_cast<unsigned>(e.window.paperCode),
             static_cast<unsigned>(e.window.left), static_cast<unsigned>(e.window.top),
             static_cast<unsigned>(e.window.width), static_cast<unsigned>(e.window.height),
             static_cast<unsigned>(e.window.feed));
      break;
    case Command::kHello:
      append(" model=0x%02x", static_cast<unsigned>(e.modelCode));
      break;
    default:
      break;
  }
  append(" reply=%zu", e.replyBytes);
  if (e.fault != Fault::kNone) append(" fault=%s", FaultName(e.fault));
  // After a cut, n counts characters that were not stored, so the length is capped at 255, the
  // last place being the terminator's.
  std::string line(text, n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof(text) - 1) : 0);
  // Added to the string and not to the buffer, so a long violation text is kept whole even when
  // the fields before it were cut.
  if (!e.violation.empty()) line += " VIOLATION: " + e.violation;
  return line;
}

}  // namespace devicesim
