#pragma once
// The removal steps that call into other programs: the OEM INF files of SetupAPI, the
// drivers' own hook functions, services, and the masking product's program.
#include <windows.h>

#include <string>

#include "common/win/scoped_kernel_handle.h"
#include "uninstall/database/uninstall_database.h"
#include "uninstall/removal/print_spooler.h"

namespace uninstall {

class SetupApiOemInfs : public OemInfStore {
 public:
  std::string FindForDriver(const std::string& driver) override;
  void Uninstall(const std::string& infFileName) override;
};

// Calls each hook library's named function (libraries only by their full path).
void CallHooks(const UninstallDatabase& database, HWND pane, HINSTANCE instance);

// Deletes the listed services (never the spooler itself).
void RemoveServices(UninstallDatabase& database);

class MaskingProgram {
 public:
  // The first OEMPaths folder that holds the file: its full path, or empty.
  static std::string Find(const std::string& fileName);
  bool Start(const std::string& path);
  bool Running() const;
  void Forget() { process_.reset(); }

 private:
  tanz::ScopedKernelHandle process_;
};

// The system directory with a trailing backslash.
std::string SystemFolder();

}  // namespace uninstall
