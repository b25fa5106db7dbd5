/*
 * Maps a version record to a platform family and a version code by fixed tables; an unlisted
 * version of a known family keeps the family and gets code 0.
 */
#include "uninstall/os/os_info.h"

namespace uninstall {
namespace {

int Win9xCode(std::uint32_t minor) {
  switch (minor) {
    case 0: return 2;    // 95
    case 10: return 3;   // 98
    case 90: return 7;   // Me
    default: return 0;
  }
}

int NtCode(std::uint32_t major, std::uint32_t minor) {
  if (major == 3) return 4;
  if (major == 4) return 5;
  // Codes do not rise with the version: 5.2 gives 6, but 5.1 gives 8.
  if (major == 5 && (minor == 0 || minor == 2)) return 6;
  if ((major == 5 && minor == 1) || major == 6) return 8;
  return 0;
}

}  // namespace

OsClass ClassifyOs(const OsVersionRecord& record) {
  switch (record.platformId) {
    case 0: return {osfamily::kWin32s, 1};
    case 1: return {osfamily::kWin9x, Win9xCode(record.minorVersion)};
    case 2: return {osfamily::kNT, NtCode(record.majorVersion, record.minorVersion)};
    default: return {};
  }
}

}  // namespace uninstall
