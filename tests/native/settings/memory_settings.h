/*
 * Stores each setting as a type code with its raw bytes and runs the engine's own encoders and
 * decoders over them, so a planted value meets the same checks as a written one. Reads go through
 * Find and writes through Put; both answer 0 for success and 1 for failure. Tests may also edit
 * the map directly, which bypasses the write count and the refusals.
 */
#pragma once
// A settings store in memory that keeps raw typed values as the registry does, so
// values of the wrong type or size can be planted.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/settings/registry_values.h"
#include "scanner/tanzelot/engine/settings/settings_backend.h"

class MemorySettings : public tanzelot::SettingsBackend {
 public:
  struct Raw {
    uint32_t type;
    std::string bytes;
  };

  int ReadDword(const char* name, int32_t fallback, int32_t* out) override {
    *out = fallback;
    const Raw* raw = Find(name);
    int32_t v;
    // A missing name and an undecodable value end alike: the caller keeps the fallback set above.
    if (!raw || !tanzelot::DecodeDword(raw->type, Bytes(*raw), raw->bytes.size(), &v)) return 1;
    *out = v;
    return 0;
  }
  int WriteDword(const char* name, int32_t value) override {
    std::string b(4, '\0');
    std::memcpy(&b[0], &value, 4);
    return Put(name, {tanzelot::regtype::kDword, b});
  }
  int ReadString(const char* name, const std::string& fallback, std::string* out) override {
    *out = fallback;
    const Raw* raw = Find(name);
    std::string v;
    if (!raw || !tanzelot::DecodeString(raw->type, Bytes(*raw), raw->bytes.size(), &v)) return 1;
    *out = v;
    return 0;
  }
  int WriteString(const char* name, const std::string& value) override {
    return Put(name, {tanzelot::regtype::kString, tanzelot::EncodeString(value)});
  }
  int ReadBinary32(const char* name, double out[4]) override {
    // There is no fallback here, so a missing or rejected value reads as four zeros.
    std::memset(out, 0, 4 * sizeof(double));
    const Raw* raw = Find(name);
    if (!raw || !tanzelot::DecodeBinary32(raw->type, Bytes(*raw), raw->bytes.size(), out)) return 1;
    return 0;
  }
  int WriteBinary32(const char* name, const double crop[4]) override {
    return Put(name, {tanzelot::regtype::kBinary, std::string(reinterpret_cast<const char*>(crop), 32)});
  }

  // Gives -999999 for a missing or undecodable value, so tests should not store that number.
  int32_t Dword(const std::string& name) {
    int32_t v = -999999;
    ReadDword(name.c_str(), -999999, &v);
    return v;
  }
  std::string Text(const std::string& name) {
    std::string v = "<missing>";
    ReadString(name.c_str(), "<missing>", &v);
    return v;
  }

  std::map<std::string, Raw> values;
  std::set<std::string> refuseWrites;  // names whose writes fail
  int writes = 0;

 private:
  static const uint8_t* Bytes(const Raw& raw) { return reinterpret_cast<const uint8_t*>(raw.bytes.data()); }
  const Raw* Find(const char* name) const {
    auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
  }
  int Put(const char* name, Raw raw) {
    // Refused attempts are counted too. The name "*" refuses every write, and a refused write
    // leaves the old value in place.
    ++writes;
    if (refuseWrites.count(name) || refuseWrites.count("*")) return 1;
    values[name] = std::move(raw);
    return 0;
  }
};
