#pragma once
// tanzhost's binding to the source manager TWAIN_32.DLL: the library, the host window,
// the application identity and the open manager and sources, all released in order by
// the destructor (sources, manager, window, library).
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "common/twain/twain_types.h"
#include "testbed/twainhost/call_report.h"
#include "testbed/twainhost/host_window.h"

namespace tanzhost {

class SourceManager {
 public:
  SourceManager();
  ~SourceManager();
  SourceManager(const SourceManager&) = delete;
  SourceManager& operator=(const SourceManager&) = delete;

  // Loads TWAIN_32.DLL by name (the system's manager) and creates the host window.
  bool Load(std::string* error);

  // DG_CONTROL/DAT_PARENT/MSG_OPENDSM with a pointer to the host window's handle.
  CallResult OpenManager();
  // DG_CONTROL/DAT_PARENT/MSG_CLOSEDSM.
  CallResult CloseManager();

  // DG_CONTROL/DAT_IDENTITY/MSG_OPENDS; the manager writes the source's Id into `source`.
  CallResult OpenSource(twain::TW_IDENTITY* source);
  // DG_CONTROL/DAT_IDENTITY/MSG_CLOSEDS.
  CallResult CloseSource(twain::TW_IDENTITY* source);

  // One triplet from our application identity to `dest` (null: the manager itself).
  // After a failure the condition code is read with DAT_STATUS from the same destination.
  // Before a successful Load it fails without calling anything.
  CallResult Call(twain::TW_IDENTITY* dest, twain::TW_UINT32 dg, twain::TW_UINT16 dat,
                  twain::TW_UINT16 msg, twain::TW_MEMREF data);

  const twain::TW_IDENTITY& application() const { return application_; }
  HWND window() const { return window_.handle(); }

 private:
  struct LibraryCloser {
    void operator()(HMODULE module) const { FreeLibrary(module); }
  };

  std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryCloser> library_;
  HostWindow window_;
  twain::DSMENTRYPROC entry_ = nullptr;
  twain::TW_IDENTITY application_{};
  HWND parent_ = nullptr;  // MSG_OPENDSM receives its address, so it lives as long as we do
  bool managerOpen_ = false;
  std::vector<twain::TW_IDENTITY> openSources_;
};

}  // namespace tanzhost
