#pragma once
// The address file ZurOvo.dat in the install folder: two lines, the address and the
// MAC text as stored in the registry, each ended by CR LF. It is replaced whole: the
// new bytes go to a file of a unique name in the same folder, which then takes the
// target's place, so a reader sees the old file or the new one, never a part.
#include <string>

namespace tanzzurovo {

std::string AddressFileBytes(const std::string& address, const std::string& mac);

// The folder part of a path, with its final separator ("" for a bare name).
std::string FolderOf(const std::string& path);

// Name of the temporary file for one attempt: in the target's folder, beginning with
// '~' and the target's name, told apart by process id and attempt number.
std::string TemporaryNameBeside(const std::string& target, unsigned long processId, unsigned attempt);

}  // namespace tanzzurovo
