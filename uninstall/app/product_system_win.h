#pragma once
// The registry and processes for the scanner's and fax's own uninstallers.
#include <windows.h>

#include "common/win/scoped_kernel_handle.h"
#include "uninstall/products/product_uninstaller.h"

namespace uninstall {

class SystemProducts : public ProductSystem {
 public:
  std::optional<std::string> ReadUninstallString(const std::string& key) override;
  std::string SystemDirectory() override;
  bool Start(const ProcessCommand& command) override;
  bool StillActive() override;
  void Sleep(std::uint32_t ms) override { ::Sleep(ms); }
  void Close() override;
  void DebugOutput(const char* text) override { OutputDebugStringA(text); }

 private:
  tanz::ScopedKernelHandle process_;
  tanz::ScopedKernelHandle thread_;
};

// Whether the product's uninstall key exists (default view, then the 32-bit view).
bool ProductRegistered(const std::string& productCode);

}  // namespace uninstall
