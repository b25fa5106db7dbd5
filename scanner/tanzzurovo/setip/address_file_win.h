#pragma once
#include <string>

namespace tanzzurovo {

// Writes the address file (see address_file.h) at `target`. False when the folder
// cannot take the temporary file, a write fails or the temporary file cannot replace
// the target; the temporary file is then removed and an earlier target stays as it
// was. The folder is not created.
bool WriteAddressFile(const std::string& target, const std::string& address, const std::string& mac);

}  // namespace tanzzurovo
