#pragma once
// Which source folders the helper works in. Every file it loads, reads, copies, starts or
// deletes is the folder + "\" + a name, so the folder must be absolute (a drive or a
// share): an empty one would mean the root of the current drive and a relative one the
// current folder or the library search path. And the longest of those paths must fit the
// 260-character path buffers uncut, or it would name another file.
#include <string>

namespace faxinstall {

inline constexpr std::size_t kMaxPathChars = 259;   // MAX_PATH without the terminating NUL
inline constexpr std::size_t kTempNameChars = 19;   // longest deletable TmpDepFiles name

// Drops one trailing "\" of the field's folder text.
std::string WithoutTrailingBackslash(std::string folder);

// "X:\name..." or "\\server\share...", whose paths folder + "\" + name fit 260 characters
// for every name the helper derives (at most 19 characters).
bool IsUsableSourceFolder(const std::string& folder);

// folder + "\" + name when it fits 260 characters, else empty (never cut).
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace faxinstall
