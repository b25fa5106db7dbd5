#pragma once
// The temporary files the INI's TmpDepFiles value lists, deleted from the source folder
// on uninstall. Only plain names qualify: a name with a path part or a cut name would
// delete some other file.
#include <string>
#include <string_view>
#include <vector>

namespace faxinstall {

inline constexpr std::size_t kMaxTempNames = 100;

// Splits at "," (consecutive commas count as one) and takes the first 100 names; of
// those keeps names of 1 to 19 characters without "\", "/" or ":" that are not "." or
// "..". A value that filled the 1023 characters of one INI read may end in a cut name,
// so its last name is dropped (unless the value ends with ",").
std::vector<std::string> DeletableTempNames(std::string_view value);

}  // namespace faxinstall
