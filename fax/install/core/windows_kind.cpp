/*
 * Tests the facts in order, unknown version first, and falls through to 32-bit, which therefore
 * also covers platform ids it does not know.
 */
#include "fax/install/core/windows_kind.h"

namespace faxinstall {

namespace {
constexpr unsigned kPlatformWindows9x = 1;
constexpr unsigned kPlatformNt = 2;
}  // namespace

WindowsKind ClassifyWindows(const WindowsFacts& facts) {
  if (!facts.versionKnown) return WindowsKind::kOld;
  if (facts.platformId == kPlatformWindows9x) {
    // Minor 0 is Windows 95, 10 is 98 and 90 is Me.
    const bool old = facts.major == 4 && (facts.minor == 0 || facts.minor == 10 || facts.minor == 90);
    return old ? WindowsKind::kOld : WindowsKind::k32Bit;
  }
  if (facts.platformId == kPlatformNt && facts.processorArchitecture == kArchitectureAmd64) {
    return WindowsKind::k64Bit;
  }
  return WindowsKind::k32Bit;
}

}  // namespace faxinstall
