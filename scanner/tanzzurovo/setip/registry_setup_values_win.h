#pragma once
// The network set-up key below HKEY_CURRENT_USER, as the IP address dialog writes it:
// each value on its own, the key opened for it (created with class "option" when
// missing) and closed again.
#include <string>

#include "scanner/tanzzurovo/setip/address_records.h"

namespace tanzzurovo {

class RegistryNetworkSetupValues : public NetworkSetupValues {
 public:
  // `subKey`: the model's network set-up key (model item 4). An empty key writes
  // nothing: it would name HKEY_CURRENT_USER itself.
  explicit RegistryNetworkSetupValues(std::string subKey);

  bool WriteText(const char* name, const std::string& text) override;
  bool WriteNumber(const char* name, uint32_t value) override;

  // The system's error code of the last failed write (0 after a success).
  long lastError() const { return lastError_; }

 private:
  bool Write(const char* name, unsigned long type, const void* data, unsigned long size);

  std::string subKey_;
  long lastError_ = 0;
};

}  // namespace tanzzurovo
