/*
 * Reads and writes typed values in the Windows registry. The ReadReg and WriteReg methods funnel
 * into ReadRaw and WriteRaw, which open the configured key, transfer one value and close the key
 * again; the decoders then check type and size before a result is accepted. A second path keeps a
 * key open between OpenRegKey and CloseRegKey for QueryValueSize, ReadOpenValue and
 * WriteOpenValue. Both paths share the single handle key_ under one lock, so a ReadReg or WriteReg
 * call in between closes a key opened by OpenRegKey.
 */
#include "scanner/tanzelot/engine/settings/my_registory.h"

#include <cstring>

#include "scanner/tanzelot/engine/settings/registry_values.h"

namespace tanzelot {

// No lock: nobody else uses an object that is being destroyed, and the application's
// store is destroyed at the process's end, when a thread the system stopped may have
// left the lock held.
CMyRegistory::~CMyRegistory() { CloseLocked(); }

void CMyRegistory::SetRoot(HKEY root) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  root_ = root;
}

void CMyRegistory::SetKeyPath(const char* path) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Clearing the whole buffer and copying at most 259 characters leaves the last byte zero, so the
  // path is terminated even when cut. A null path leaves it empty, which OpenLocked refuses.
  std::memset(subKey_, 0, sizeof(subKey_));
  if (path != nullptr) std::strncpy(subKey_, path, sizeof(subKey_) - 1);
}

std::string CMyRegistory::keyPath() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return subKey_;
}

// The caller holds lock_. Any key still open is closed first, so no handle is lost when key_ is
// replaced; after a failure key_ stays null and 1 is returned.
int CMyRegistory::OpenLocked(HKEY root, const char* path, REGSAM access) {
  CloseLocked();
  // An empty path would open the root of the hive itself.
  if (root == nullptr || path == nullptr || path[0] == '\0') return 1;
  HKEY key = nullptr;
  // A key that cannot be opened is created with the same access, so even a read may create the
  // settings key on first use.
  if (RegOpenKeyExA(root, path, 0, access, &key) != ERROR_SUCCESS) {
    // The class name parameter of RegCreateKeyExA is a non-const pointer, which a string literal
    // would not fit.
    char optionClass[] = "option";
    if (RegCreateKeyExA(root, path, 0, optionClass, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      return 1;
    }
  }
  key_ = key;
  return 0;
}

// Nulling key_ makes a repeated call harmless to the handle, and it is how the open-key methods
// recognise that there is nothing to work on.
void CMyRegistory::CloseLocked() {
  valueNames_.clear();
  enumIndex_ = -1;
  if (key_ != nullptr) {
    RegCloseKey(key_);
    key_ = nullptr;
  }
}

int CMyRegistory::OpenRegKey(HKEY root, const char* path, REGSAM access) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return OpenLocked(root, path, access);
}

int CMyRegistory::CloseRegKey() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  CloseLocked();
  return 0;
}

// Asks for the size first, then for the bytes. If the value grows between the two queries, the
// second one fails and the read reports false; if it shrinks, the final resize drops the surplus.
bool CMyRegistory::ReadRaw(const char* name, DWORD* type, std::vector<uint8_t>* data) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (OpenLocked(root_, subKey_, KEY_READ) != 0) return false;
  DWORD size = 0;
  LONG rc = RegQueryValueExA(key_, name, nullptr, type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    data->assign(size, 0);
    rc = RegQueryValueExA(key_, name, nullptr, type, data->data(), &size);
    data->resize(size);
  }
  CloseLocked();
  return rc == ERROR_SUCCESS;
}

int CMyRegistory::WriteRaw(const char* name, DWORD type, const void* data, DWORD size) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (OpenLocked(root_, subKey_, KEY_WRITE) != 0) return 1;
  const LONG rc = RegSetValueExA(key_, name, 0, type, static_cast<const BYTE*>(data), size);
  CloseLocked();
  return rc == ERROR_SUCCESS ? 0 : 1;
}

// The fallback is stored before anything can fail, so *out is usable even with result 1, which
// covers a missing value as well as one of the wrong type or size.
int CMyRegistory::ReadRegDword(int32_t fallback, int32_t* out, const char* name) {
  *out = fallback;
  DWORD type = 0;
  std::vector<uint8_t> data;
  int32_t value = 0;
  if (!ReadRaw(name, &type, &data) || !DecodeDword(type, data.data(), data.size(), &value)) return 1;
  *out = value;
  return 0;
}

int CMyRegistory::WriteRegDword(const char* name, int32_t value) {
  const DWORD dword = static_cast<DWORD>(value);
  return WriteRaw(name, REG_DWORD, &dword, sizeof(dword));
}

int CMyRegistory::ReadRegString(const char* fallback, const char* name, std::string* out) {
  *out = fallback ? fallback : "";
  DWORD type = 0;
  std::vector<uint8_t> data;
  std::string text;
  if (!ReadRaw(name, &type, &data) || !DecodeString(type, data.data(), data.size(), &text)) return 1;
  *out = text;
  return 0;
}

int CMyRegistory::ReadRegStringBuf(const char* fallback, const char* name, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 1;
  std::string text;
  const int result = ReadRegString(fallback, name, &text);
  // One byte is kept for the terminator: a buffer of 4 receives "abc" from "abcdef". After a
  // failed read it is the fallback that is copied, and the result is still 1.
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return result;
}

int CMyRegistory::WriteRegString(const char* text, const char* name) {
  const std::string bytes = EncodeString(text ? text : "");
  return WriteRaw(name, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// There is no fallback here: a failed read leaves four zeros, because DecodeBinary32 writes to out
// only once all values have passed.
int CMyRegistory::ReadRegBinary(double out[4], const char* name) {
  std::memset(out, 0, 4 * sizeof(double));
  DWORD type = 0;
  std::vector<uint8_t> data;
  if (!ReadRaw(name, &type, &data) || !DecodeBinary32(type, data.data(), data.size(), out)) return 1;
  return 0;
}

int CMyRegistory::WriteRegBinary(const char* name, const double data[4]) {
  return WriteRaw(name, REG_BINARY, data, 4 * sizeof(double));
}

// Gives the stored size in bytes, including a terminator if one was stored, and only for REG_SZ;
// any other type counts as a failure with size 0.
int CMyRegistory::QueryValueSize(DWORD* size, const char* name) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  *size = 0;
  if (key_ == nullptr) return 1;
  DWORD type = 0;
  if (RegQueryValueExA(key_, name, nullptr, &type, nullptr, size) != ERROR_SUCCESS || type != REG_SZ) {
    *size = 0;
    return 1;
  }
  return 0;
}

int CMyRegistory::ReadOpenValue(void* buffer, const char* name, DWORD type, DWORD size) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (key_ == nullptr || buffer == nullptr) return 1;
  DWORD actualType = 0;
  DWORD actualSize = size;
  // A value larger than the buffer makes the query fail. The type is compared only after the copy,
  // so on a mismatch the buffer may already hold the other value's bytes.
  if (RegQueryValueExA(key_, name, nullptr, &actualType, static_cast<BYTE*>(buffer), &actualSize) != ERROR_SUCCESS ||
      actualType != type) {
    return 1;
  }
  // A text read whole but stored without its NUL still ends inside the buffer.
  if (type == REG_SZ) {
    // With a buffer of 8, the three bytes "abc" get their NUL at index 3; a text that fills all 8
    // bytes must bring its own, as no room is left to add one.
    if (actualSize < size) {
      static_cast<char*>(buffer)[actualSize] = '\0';
    } else if (size > 0 && static_cast<char*>(buffer)[size - 1] != '\0') {
      return 1;
    }
  }
  return 0;
}

int CMyRegistory::WriteOpenValue(DWORD size, const void* data, DWORD type, const char* name) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (key_ == nullptr) return 1;
  return RegSetValueExA(key_, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS ? 0 : 1;
}

// The interface methods from here on only forward; note that the argument order differs from the
// ReadReg and WriteReg methods.
int CMyRegistory::ReadDword(const char* name, int32_t fallback, int32_t* out) {
  return ReadRegDword(fallback, out, name);
}
int CMyRegistory::WriteDword(const char* name, int32_t value) { return WriteRegDword(name, value); }
int CMyRegistory::ReadString(const char* name, const std::string& fallback, std::string* out) {
  return ReadRegString(fallback.c_str(), name, out);
}
// Passing c_str() means a text with an embedded NUL is stored only up to it.
int CMyRegistory::WriteString(const char* name, const std::string& value) {
  return WriteRegString(value.c_str(), name);
}
int CMyRegistory::ReadBinary32(const char* name, double out[4]) { return ReadRegBinary(out, name); }
int CMyRegistory::WriteBinary32(const char* name, const double values[4]) { return WriteRegBinary(name, values); }

}  // namespace tanzelot
