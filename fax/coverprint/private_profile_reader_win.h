#pragma once
// The template file read with the system's private-profile calls.
#include <string>

#include "fax/coverprint/profile_reader.h"

namespace fax {

class PrivateProfileReader : public ProfileReader {
 public:
  explicit PrivateProfileReader(std::wstring path) : path_(std::move(path)) {}
  std::u16string String(std::string_view section, std::string_view key, std::u16string_view fallback) const override;
  int Int(std::string_view section, std::string_view key, int fallback) const override;

 private:
  std::wstring path_;
};

}  // namespace fax
