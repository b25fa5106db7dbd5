// Stand-in for the network set-up utility, for tests: does what the user would have
// done in it, as the environment says, and ends.
//   TANZ_SETUP_KEY      the per-user key the utility writes (below HKEY_CURRENT_USER)
//   TANZ_SETUP_ADDRESS  the address stored as "IPAddress" (none: nothing stored)
//   TANZ_SETUP_ANSWER   the "IPDlgRet" written (none: the user closed it without an answer)
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string EnvValue(const char* name) {
  char value[512];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof(value));
  return (n == 0 || n >= sizeof(value)) ? std::string() : std::string(value, n);
}

}  // namespace

int main() {
  const std::string key = EnvValue("TANZ_SETUP_KEY");
  if (key.empty()) return 2;
  const std::string address = EnvValue("TANZ_SETUP_ADDRESS");
  if (!address.empty()) {
    RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "IPAddress", REG_SZ, address.c_str(),
                    static_cast<DWORD>(address.size() + 1));
  }
  const std::string answer = EnvValue("TANZ_SETUP_ANSWER");
  if (!answer.empty()) {
    const DWORD value = static_cast<DWORD>(std::strtoul(answer.c_str(), nullptr, 10));
    RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "IPDlgRet", REG_DWORD, &value, sizeof(value));
  }
  return 0;
}
