#pragma once
// The platform family and version code of the running Windows, from its version record.
// The record is read on the Windows side (through tanz::QueryOsVersion); the table that
// turns it into family and code is portable.
#include <cstdint>

namespace uninstall {

// The fields of the system's version record that matter here.
struct OsVersionRecord {
  std::uint32_t platformId = 0;  // 0 Win32s, 1 Windows 9x, 2 NT
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
};

namespace osfamily {
constexpr int kUnknown = 0;
constexpr int kWin32s = 1;
constexpr int kWin9x = 2;
constexpr int kNT = 3;
}  // namespace osfamily

struct OsClass {
  int family = osfamily::kUnknown;
  int versionCode = 0;
};

OsClass ClassifyOs(const OsVersionRecord& record);

class OsInfo {
 public:
  // A failed version query: family and code stay 0.
  OsInfo() = default;
  explicit OsInfo(const OsVersionRecord& record) : record_(record), class_(ClassifyOs(record)), known_(true) {}

  // Reads the running system's record (Windows side only).
  static OsInfo OfRunningSystem();

  int Family() const { return class_.family; }
  int VersionCode() const { return class_.versionCode; }
  bool IsWin32s() const { return class_.family == osfamily::kWin32s; }
  bool IsWin9x() const { return class_.family == osfamily::kWin9x; }
  bool IsNT() const { return class_.family == osfamily::kNT; }
  bool IsKnown() const { return known_; }
  std::uint32_t MajorVersion() const { return record_.majorVersion; }

  // True on families other than NT; on NT when the process's effective token is a
  // member of the Administrators alias, deny-only memberships not counting (Windows side).
  bool IsAdministrator() const;

 private:
  OsVersionRecord record_;
  OsClass class_;
  bool known_ = false;
};

}  // namespace uninstall
