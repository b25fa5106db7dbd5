#pragma once
// Reading and writing settings by name. The registry store implements it; tests use an
// in-memory one. Results: 0 success, 1 failure (missing, unreadable, or not written).
#include <cstdint>
#include <string>

namespace tanzelot {

class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;
  // *out is the fallback unless a 4-byte DWORD value was read.
  virtual int ReadDword(const char* name, int32_t fallback, int32_t* out) = 0;
  virtual int WriteDword(const char* name, int32_t value) = 0;
  // *out is the fallback unless a text value was read.
  virtual int ReadString(const char* name, const std::string& fallback, std::string* out) = 0;
  virtual int WriteString(const char* name, const std::string& value) = 0;
  // Four doubles; all zero unless a 32-byte binary value of finite numbers was read.
  virtual int ReadBinary32(const char* name, double out[4]) = 0;
  virtual int WriteBinary32(const char* name, const double values[4]) = 0;
};

}  // namespace tanzelot
