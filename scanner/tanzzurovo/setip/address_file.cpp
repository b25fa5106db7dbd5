/*
 * Builds the address file's contents and names by text alone, touching no disk.
 */
#include "scanner/tanzzurovo/setip/address_file.h"

#include <cstdio>

namespace tanzzurovo {

std::string AddressFileBytes(const std::string& address, const std::string& mac) {
  return address + "\r\n" + mac + "\r\n";
}

std::string FolderOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// For "C:\x\a.dat", process 420 and attempt 0 the name is "C:\x\~a.dat.1a4-0.tmp": the process id
// is in hexadecimal, the attempt in decimal.
std::string TemporaryNameBeside(const std::string& target, unsigned long processId, unsigned attempt) {
  const std::string folder = FolderOf(target);
  char suffix[40];
  std::snprintf(suffix, sizeof(suffix), ".%lx-%u.tmp", processId, attempt);
  return folder + "~" + target.substr(folder.size()) + suffix;
}

}  // namespace tanzzurovo
