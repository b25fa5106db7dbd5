/*
 * Asks a fixed table of window classes to close, one after another, then broadcasts one registered
 * message to reach programs without a listed window.
 */
#include "uninstall/startup/companion_windows.h"

namespace uninstall {
namespace {

struct CompanionWindow {
  const char* windowClass;
  std::intptr_t lParam;  // JPSD0F closes without asking only when told so by lParam 1
};

constexpr CompanionWindow kCompanions[] = {
    {"SdStatusWindowClass_", 0}, {"NVTStatusClass_0F", 0}, {"NVTInstallClass__", 0},
    {"JbridgeWClass0F", 0},      {"QSPL320FClass", 0},     {"JMsgPopClass0F", 0},
    {"RAVIDEZEZIRIROZIZ0E", 0},  {"JPSD0F", 1},            {"NVTPSMCClass0F", 0},
};

}  // namespace

int CloseCompanionWindows(CompanionWindows& windows) {
  int answered = 0;
  for (const CompanionWindow& companion : kCompanions) {
    // A missing or hung window only goes uncounted. Nine entries at 5000 ms each bound the loop at
    // about 45 seconds.
    if (windows.SendClose(companion.windowClass, companion.lParam, kCompanionCloseTimeoutMs)) ++answered;
  }
  windows.BroadcastRegistered(kCompanionCloseMessage);
  return answered;
}

}  // namespace uninstall
