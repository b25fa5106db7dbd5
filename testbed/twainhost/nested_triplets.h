#pragma once
// What a host's window procedure may do while the source runs one of its own modal loops
// (a progress dialog, a message box): send the source a triplet of its own. Armed with
// the triplets, the host window posts itself a message, and posts it again each time the
// host's own loop (which dispatches through Dispatch) is the one to dispatch it, until
// another loop does: the source's modal loop, run from a command of its window. Then it
// sends them in order and prints a line for each:
//   nested <name> ms=<time the call took> <call line>[ <container>] active="<caption of the active window>"
// Names: disable (MSG_DISABLEDS), close (MSG_CLOSEDS, to the source's entry),
// deviceonline (MSG_GET of CAP_DEVICEONLINE; the container follows the call line), and
// escape: not a triplet but the user's Escape in the modal dialog (IDCANCEL posted to
// the active window), so that a long modal loop ends soon after.
#include <windows.h>

#include <string>
#include <vector>

#include "common/twain/twain_types.h"
#include "testbed/twainhost/call_report.h"

namespace tanzhost {

class SourceManager;

class NestedTriplets {
 public:
  // source: the session's identity, lives as long as this object.
  NestedTriplets(SourceManager& manager, twain::TW_IDENTITY* source);
  ~NestedTriplets();
  NestedTriplets(const NestedTriplets&) = delete;
  NestedTriplets& operator=(const NestedTriplets&) = delete;

  // "disable,close" and the like; false for an unknown name (nothing armed).
  bool Arm(const std::string& names);
  // The host's loops dispatch through here, so that the message knows whose loop took it.
  void Dispatch(const MSG& msg);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Delivered();
  // The call's report: its line, and for a capability the container it answered.
  std::string Send(const std::string& name);

  SourceManager& manager_;
  twain::TW_IDENTITY* source_;
  HWND window_;
  WNDPROC previous_ = nullptr;
  std::vector<std::string> armed_;
  int hostDispatching_ = 0;  // the host's own DispatchMessage calls under way
};

}  // namespace tanzhost
