#pragma once
// The port names of the Standard TCP/IP port monitor, read from the registry whole.
#include <windows.h>

#include <string>
#include <vector>

namespace faxinstall {

inline constexpr char kTcpIpPortsKey[] =
    "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports";

// The subkey names of root\path in enumeration order; empty when the key is missing.
std::vector<std::string> ReadPortNamesUnder(HKEY root, const char* path);

// The ports of the Standard TCP/IP port monitor (HKEY_LOCAL_MACHINE\kTcpIpPortsKey).
inline std::vector<std::string> ReadTcpIpPortNames() {
  return ReadPortNamesUnder(HKEY_LOCAL_MACHINE, kTcpIpPortsKey);
}

}  // namespace faxinstall
