#pragma once
// The printer installation library of the driver package ("spoolwright.dll" and its INI
// file beside it in the source folder): loaded for each call and freed right after.
#include <string>

#include "fax/install/core/printer_setup_record.h"

namespace faxinstall {

// The library loaded from the source folder (its own DLLs come from there too) for the
// life of the object. Its functions take the record and answer an int32; their calling
// convention is WINAPI (on i686 a mismatch would unbalance the stack).
class SetupLibrary {
 public:
  explicit SetupLibrary(const std::string& sourceFolder);
  SetupLibrary(const SetupLibrary&) = delete;
  SetupLibrary& operator=(const SetupLibrary&) = delete;
  ~SetupLibrary();

  // Calls the named function; false (and *result untouched) when the library could not
  // be loaded or lacks the function.
  bool Call(const char* function, PrinterSetupRecord& record, int* result) const;

 private:
  void* module_ = nullptr;  // HMODULE, owned
};

// The INI section's values, each read with its default into one 1024-character buffer.
SetupIniValues ReadSetupIni(const std::string& sourceFolder);

}  // namespace faxinstall
