#pragma once
// The maker's other programs' windows, asked to close with a bounded wait.
#include "uninstall/startup/companion_windows.h"

namespace uninstall {

class SystemCompanionWindows : public CompanionWindows {
 public:
  bool SendClose(const std::string& windowClass, std::intptr_t lParam, std::uint32_t timeoutMs) override;
  void BroadcastRegistered(const std::string& messageName) override;
};

}  // namespace uninstall
