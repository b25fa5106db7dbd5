/*
 * Loads a TWAIN data source for the lifetime of an object and passes calls to its DS_Entry under
 * one host identity. The constructor keeps the load error or looks up the entry point, and the
 * destructor frees the module. Check loaded() before Call or LastCondition, because both go
 * through the entry pointer without testing it. The two path functions give the folders from which
 * tests load a source.
 */
#pragma once
// A data source loaded into the test program as a host would, with DS_Entry at hand.
#include <windows.h>

#include <string>

#include "common/twain/twain_types.h"

class LoadedSource {
 public:
  explicit LoadedSource(const std::string& path) : module_(LoadLibraryA(path.c_str())) {
    loadError_ = module_ ? 0 : GetLastError();
    if (module_) {
      entry_ = reinterpret_cast<twain::DSENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(module_, "DS_Entry")));
    }
  }
  ~LoadedSource() {
    if (module_) FreeLibrary(module_);
  }
  LoadedSource(const LoadedSource&) = delete;
  LoadedSource& operator=(const LoadedSource&) = delete;

  bool loaded() const { return module_ != nullptr && entry_ != nullptr; }
  DWORD loadError() const { return loadError_; }
  HMODULE module() const { return module_; }

  twain::TW_UINT16 Call(twain::TW_UINT32 dg, twain::TW_UINT16 dat, twain::TW_UINT16 msg, void* data) {
    return entry_(&host_, dg, dat, msg, data);
  }

  twain::TW_UINT16 LastCondition() {
    // Starts at 0xFFFF, so a call that fills in nothing is not read as condition 0.
    twain::TW_STATUS status{0xFFFF, 0};
    Call(twain::DG_CONTROL, twain::DAT_STATUS, twain::MSG_GET, &status);
    return status.ConditionCode;
  }

  template <typename Proc>
  Proc Export(const char* name) const {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_;
  DWORD loadError_ = 0;
  twain::DSENTRYPROC entry_ = nullptr;
  twain::TW_IDENTITY host_{};
};

// Where the test session installs the data source.
inline std::string InstalledSource(const char* modelFolder) {
  return std::string("C:\\windows\\twain_32\\NORVEL TASCOMI\\") + modelFolder + "\\T7310TDS.ds";
}
inline std::string TestBuildSource(const char* folder) {
  return std::string("C:\\tanz-test\\") + folder + "\\T7310TDS.ds";
}
