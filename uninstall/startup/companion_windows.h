#pragma once
// The maker's other programs that hold the printers or their files open (status
// monitors, installers, pop-ups) are asked to close before the uninstaller works.
#include <cstdint>
#include <string>

namespace uninstall {

// How long one window may take to answer WM_CLOSE: a hung program must not hang the
// uninstaller, so it is passed over after this.
constexpr std::uint32_t kCompanionCloseTimeoutMs = 5000;

// The registered message every program of the maker understands as "close now".
constexpr const char* kCompanionCloseMessage = "QUninstClose0F";

class CompanionWindows {
 public:
  virtual ~CompanionWindows() = default;
  // Sends WM_CLOSE with lParam to the first window of the class, when there is one, and
  // waits at most timeoutMs (aborting at once when the window's thread is hung). False
  // when no window answered.
  virtual bool SendClose(const std::string& windowClass, std::intptr_t lParam, std::uint32_t timeoutMs) = 0;
  // Posts the registered message to every top-level window.
  virtual void BroadcastRegistered(const std::string& messageName) = 0;
};

// Asks each companion window in turn, then broadcasts the close message. Returns the
// number of windows that answered.
int CloseCompanionWindows(CompanionWindows& windows);

}  // namespace uninstall
