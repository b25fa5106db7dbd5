/*
 * Writes the network set-up values under the current user's registry key. Both public writers go
 * through Write, which opens the key afresh each time, creates it if it cannot be opened, and
 * keeps the result code in lastError_.
 */
#include "scanner/tanzzurovo/setip/registry_setup_values_win.h"

#include <windows.h>

#include <utility>

namespace tanzzurovo {
namespace {

constexpr REGSAM kAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

class ScopedRegKey {
 public:
  ScopedRegKey() = default;
  ScopedRegKey(const ScopedRegKey&) = delete;
  ScopedRegKey& operator=(const ScopedRegKey&) = delete;
  ~ScopedRegKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  HKEY get() const { return key_; }
  // Closes a key still held, then hands out the slot for the next open.
  HKEY* put() {
    // The old handle is closed first, or the next open would overwrite it and leak it.
    if (key_ != nullptr) RegCloseKey(key_);
    key_ = nullptr;
    return &key_;
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

RegistryNetworkSetupValues::RegistryNetworkSetupValues(std::string subKey) : subKey_(std::move(subKey)) {}

bool RegistryNetworkSetupValues::WriteText(const char* name, const std::string& text) {
  return Write(name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool RegistryNetworkSetupValues::WriteNumber(const char* name, uint32_t value) {
  const DWORD data = value;
  return Write(name, REG_DWORD, &data, sizeof(data));
}

bool RegistryNetworkSetupValues::Write(const char* name, unsigned long type, const void* data, unsigned long size) {
  // An empty name would open HKEY_CURRENT_USER itself and put the values there.
  if (subKey_.empty()) {
    lastError_ = ERROR_INVALID_PARAMETER;
    return false;
  }
  ScopedRegKey key;
  LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, subKey_.c_str(), 0, kAccess, key.put());
  if (result != ERROR_SUCCESS) {
    // An array, because the class parameter is a non-const char pointer.
    char keyClass[] = "option";
    result = RegCreateKeyExA(HKEY_CURRENT_USER, subKey_.c_str(), 0, keyClass, REG_OPTION_NON_VOLATILE, kAccess,
                             nullptr, key.put(), nullptr);
  }
  if (result == ERROR_SUCCESS) {
    result = RegSetValueExA(key.get(), name, 0, type, static_cast<const BYTE*>(data), size);
  }
  // Set on success as well, so an earlier error does not linger.
  lastError_ = result;
  return result == ERROR_SUCCESS;
}

}  // namespace tanzzurovo
