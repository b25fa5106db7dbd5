#pragma once
// Reads one value of an INI-form file. The program and the library read through the
// system's private-profile calls; tests give a map.
#include <string>
#include <string_view>

namespace fax {

class ProfileReader {
 public:
  virtual ~ProfileReader() = default;
  // The text of `key` in `section`, or `fallback` when there is none.
  virtual std::u16string String(std::string_view section, std::string_view key, std::u16string_view fallback) const = 0;
  // The number of `key` in `section`, or `fallback` when there is none.
  virtual int Int(std::string_view section, std::string_view key, int fallback) const = 0;
};

}  // namespace fax
