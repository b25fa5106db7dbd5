// Feeds arbitrary TmpDepFiles values to the uninstall's choice of files to delete and
// checks that it only ever names plain files of the value, at most 100 of them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fax/install/core/tmp_dep_files.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view value(reinterpret_cast<const char*>(data), size);
  const auto names = faxinstall::DeletableTempNames(value);
  CHECK(names.size() <= faxinstall::kMaxTempNames);
  for (const std::string& name : names) {
    CHECK(!name.empty() && name.size() <= 19);
    CHECK(name != "." && name != "..");
    CHECK(name.find_first_of("\\/:,") == std::string::npos);
    // Whole names of the value: delimited by commas or the value's ends.
    const std::string delimited = "," + name + ",";
    CHECK(("," + std::string(value) + ",").find(delimited) != std::string::npos);
  }
  return 0;
}
