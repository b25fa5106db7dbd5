#pragma once
// The settings store: one per-user registry key per device model. Every access opens
// the key, handles one value and closes it again, under the store's own lock, so
// nothing stays open between calls and the preview thread may read while the dialog
// writes. Results: 0 success, 1 failure.
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/settings/settings_backend.h"

namespace tanzelot {

class CMyRegistory : public SettingsBackend {
 public:
  CMyRegistory() = default;
  ~CMyRegistory() override;
  CMyRegistory(const CMyRegistory&) = delete;
  CMyRegistory& operator=(const CMyRegistory&) = delete;

  // Where the settings live. The path is cut to 259 characters; an empty path is never
  // used: every access then fails instead of touching the root of the hive.
  void SetRoot(HKEY root);
  void SetKeyPath(const char* path);
  std::string keyPath() const;

  // Opens (or creates) a key for the store's later ReadOpenValue/WriteOpenValue calls.
  int OpenRegKey(HKEY root, const char* path, REGSAM access);
  int CloseRegKey();

  int ReadRegDword(int32_t fallback, int32_t* out, const char* name);
  int WriteRegDword(const char* name, int32_t value);
  int ReadRegString(const char* fallback, const char* name, std::string* out);
  // Cut to the buffer and always terminated.
  int ReadRegStringBuf(const char* fallback, const char* name, char* buffer, size_t size);
  // Stored with its terminating NUL.
  int WriteRegString(const char* text, const char* name);
  int ReadRegBinary(double out[4], const char* name);
  int WriteRegBinary(const char* name, const double data[4]);

  // On the key opened with OpenRegKey.
  int QueryValueSize(DWORD* size, const char* name);
  int ReadOpenValue(void* buffer, const char* name, DWORD type, DWORD size);
  int WriteOpenValue(DWORD size, const void* data, DWORD type, const char* name);

  // SettingsBackend.
  int ReadDword(const char* name, int32_t fallback, int32_t* out) override;
  int WriteDword(const char* name, int32_t value) override;
  int ReadString(const char* name, const std::string& fallback, std::string* out) override;
  int WriteString(const char* name, const std::string& value) override;
  int ReadBinary32(const char* name, double out[4]) override;
  int WriteBinary32(const char* name, const double values[4]) override;

 private:
  int OpenLocked(HKEY root, const char* path, REGSAM access);
  void CloseLocked();
  // Reads the raw value of the settings key; false when missing or the key is unusable.
  bool ReadRaw(const char* name, DWORD* type, std::vector<uint8_t>* data);
  int WriteRaw(const char* name, DWORD type, const void* data, DWORD size);

  mutable std::recursive_mutex lock_;
  HKEY key_ = nullptr;
  int enumIndex_ = -1;
  std::vector<std::string> valueNames_;
  HKEY root_ = HKEY_CURRENT_USER;
  char subKey_[260] = "";
};

}  // namespace tanzelot
