#pragma once
// The model table's view of the running system: GetSystemInfo's processor
// architecture, the shell's Program Files folders and the process's string table.
#include "scanner/tanzzurovo/app/model_info.h"

namespace tanzzurovo {

class WindowsModelEnvironment : public ModelInfoEnvironment {
 public:
  uint16_t ProcessorArchitecture() const override;
  std::string ProgramFilesFolder(bool x86) const override;
  // Through tanz::TheStringTable(), which reports a missing key itself.
  std::string LookUpString(const char* key) const override;
};

}  // namespace tanzzurovo
