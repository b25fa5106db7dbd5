#include "fax/install/win/tcpip_ports_win.h"

#include "common/win/unique_handle.h"
#include "fax/install/core/port_names.h"

namespace faxinstall {

using tanz::UniqueRegistryKey;

std::vector<std::string> ReadPortNamesUnder(HKEY root, const char* path) {
  UniqueRegistryKey key;
  if (RegOpenKeyExA(root, path, 0, KEY_ENUMERATE_SUB_KEYS, key.put()) != ERROR_SUCCESS) return {};
  return ReadPortNames([&key](std::uint32_t index) {
    char name[256];  // the longest key name (255 characters) and its NUL
    DWORD length = sizeof name;
    const LONG rc =
        RegEnumKeyExA(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_SUCCESS) return PortKeyEntry{PortKeyStep::kName, std::string(name, length)};
    // A name too long for the buffer (a multi-byte ANSI form) is passed over, not the end.
    if (rc == ERROR_MORE_DATA) return PortKeyEntry{PortKeyStep::kSkip, {}};
    return PortKeyEntry{PortKeyStep::kEnd, {}};
  });
}

}  // namespace faxinstall
