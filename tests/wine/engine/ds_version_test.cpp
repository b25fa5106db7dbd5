// The data source refuses Windows versions it does not support. Each case runs a copy
// of the probe host whose name carries a Wine per-program Windows version.
#include <gtest/gtest.h>

#include <string>

#include "scanner/tanzelot/engine/strings/string_table.h"
#include "tests/wine/engine/loaded_source.h"
#include "tests/wine/engine/message_log.h"

namespace {

// Keeps the trailing backslash, so callers append a bare file name. For a path without a backslash
// find_last_of gives npos, npos + 1 wraps to 0, and the result is empty.
std::string ProgramDir() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path);
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

std::string TableText(const char* key) {
  tanz::StringTable table;
  char dir[MAX_PATH];
  GetSystemDirectoryA(dir, MAX_PATH);
  table.LoadStringTable((std::string(dir) + "\\T7310STR.tbl").c_str());
  std::string text;
  table.FindString(key, &text);
  return text;
}

// HKCU\Software\Wine\AppDefaults\<exe>\Version for the lifetime of the object.
class WineVersionFor {
 public:
  // A null version writes nothing, so the program keeps Wine's default. The key must be in place
  // before the program starts, so the object is built ahead of RunProbe and kept until the probe
  // has ended.
  WineVersionFor(const std::string& exe, const char* version)
      : key_("Software\\Wine\\AppDefaults\\" + exe) {
    if (version == nullptr) return;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
      // The size counts the terminating zero, which a REG_SZ value has to include: "winxp" is
      // stored as 6 bytes.
      RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                     static_cast<DWORD>(strlen(version) + 1));
      RegCloseKey(key);
    }
  }
  // Runs for a null version too; deleting a key that was not created just fails, and the result is
  // ignored.
  ~WineVersionFor() { RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str()); }

 private:
  std::string key_;
};

// Runs the probe under its own name (with a theme to change to, or none); returns its
// exit code, or -1.
int RunProbe(const std::string& probe, const std::string& source, const char* themeChange = nullptr) {
  // Both paths are quoted so that a space in either does not split it; the probe accepts only one
  // or two arguments and exits with 2 otherwise.
  std::string command = "\"" + probe + "\" \"" + source + "\"";
  if (themeChange != nullptr) command += std::string(" ") + themeChange;
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  // The null environment argument makes the probe inherit this process's variables, which is how
  // the TANZ_TEST_ settings reach it. The command line is passed as a writable buffer because the
  // parameter is not const.
  if (!CreateProcessA(probe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  // All ones becomes -1 in the return, so a probe that outlives the 60 seconds reports -1. The 99
  // given to TerminateProcess is not read back.
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(pi.hProcess, &code);
  } else {
    TerminateProcess(pi.hProcess, 99);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

// One start of the probe: the first members describe the system it meets, while loads and themed
// give the expected outcome. The last three have defaults, so rows that are not about themes stop
// after loads.
struct Case {
  const char* label;
  const char* wineVersion;  // nullptr: Wine's default (6.1)
  bool manifestWin10;
  bool versionUnreadable;
  bool loads;
  const char* comctl = nullptr;  // major versions of the loaded common controls
  const char* theme = nullptr;   // "active" or "classic"; nullptr: Wine's (none)
  // Looked at only when loads is true; it then selects exit code 3 instead of 0.
  bool themed = false;
};

// A null value removes the variable, so a null member of a case leaves the probe nothing to
// inherit, and the same call cleans up afterwards.
void SetOrClear(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }

class WindowsVersion : public ::testing::TestWithParam<Case> {};

// Prepares file, registry and environment first, runs the probe once, then clears the environment
// and deletes the copy before the expectations, so that a failed check cannot skip that clean-up.
TEST_P(WindowsVersion, DecidesTheLoad) {
  const Case& c = GetParam();
  // The label makes the file name unique for each case, and the same bare name, without its
  // directory, is the registry key that WineVersionFor writes.
  const std::string exe = std::string("dsprobe_") + c.label + ".exe";
  const std::string probe = ProgramDir() + exe;
  const std::string original = ProgramDir() + (c.manifestWin10 ? "dsprobe_win10.exe" : "dsprobe.exe");
  // FALSE lets the copy replace one left behind by an interrupted run.
  ASSERT_TRUE(CopyFileA(original.c_str(), probe.c_str(), FALSE));
  WineVersionFor version(exe, c.wineVersion);
  MessageLog log("ds-version");
  SetOrClear("TANZ_TEST_OSVERSION", c.versionUnreadable ? "fail" : nullptr);
  SetOrClear("TANZ_TEST_COMCTL", c.comctl);
  SetOrClear("TANZ_TEST_THEME", c.theme);

  const int code = RunProbe(probe, TestBuildSource("ts7310mf"));

  // These variables belong to the whole test process; left set, they would be inherited by the
  // probes of later cases.
  SetOrClear("TANZ_TEST_OSVERSION", nullptr);
  SetOrClear("TANZ_TEST_COMCTL", nullptr);
  SetOrClear("TANZ_TEST_THEME", nullptr);
  DeleteFileA(probe.c_str());
  // Refused gives 1, loaded gives 0, loaded with themed drawing gives 3: "nt40" expects 1, "winxp"
  // 0 and "xptheme" 3. A probe that did not start or timed out returns -1 and matches none of
  // them.
  EXPECT_EQ(code, !c.loads ? 1 : c.themed ? 3 : 0);
  const auto boxes = log.Read();
  if (c.loads) {
    EXPECT_TRUE(boxes.empty());
  } else {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, static_cast<unsigned>(MB_ICONSTOP));
    EXPECT_EQ(boxes[0].caption, "NORVEL TASCOMI ts7310MF TWAIN");
    const std::string device = TableText("STR_S_DEVNAME_7310MF");
    // An empty device name would be found at position 0 of any text, so the search below would
    // prove nothing without this check.
    ASSERT_FALSE(device.empty());
    EXPECT_NE(boxes[0].text.find(device), std::string::npos) << boxes[0].text;
  }
}

// "win10plain" and "win10manifest" share a Wine version and differ only in the probe copied, which
// turns the expected exit code from 0 to 1. "xpmixedcomctl" differs from "xptheme" only in its
// second, older copy of the controls, and that alone takes the expected code from 3 to 0.
INSTANTIATE_TEST_SUITE_P(Versions, WindowsVersion,
                         ::testing::Values(Case{"win2k", "win2k", false, false, true},
                                           Case{"winxp", "winxp", false, false, true},
                                           Case{"winxp64", "winxp64", false, false, true},
                                           Case{"win2003", "win2003", false, false, true},
                                           Case{"vista", "vista", false, false, true},
                                           Case{"win7", "win7", false, false, true},
                                           // without a manifest Windows 10 reports 6.2
                                           Case{"win10plain", "win10", false, false, true},
                                           Case{"nt40", "nt40", false, false, false},
                                           Case{"win10manifest", "win10", true, false, false},
                                           Case{"unreadable", nullptr, false, true, false},
                                           // visual styles: XP and later, every common controls copy
                                           // of version 6 or later, and an active style
                                           Case{"xptheme", "winxp", false, false, true, "6", "active", true},
                                           Case{"xpclassic", "winxp", false, false, true, "6", "classic", false},
                                           Case{"xpmixedcomctl", "winxp", false, false, true, "6,5", "active", false},
                                           Case{"xpnocomctl", "winxp", false, false, true, "", "active", false},
                                           Case{"w2ktheme", "win2k", false, false, true, "6", "active", false},
                                           Case{"w2003theme", "win2003", false, false, true, "6", "active", true},
                                           Case{"vistatheme", "vista", false, false, true, "6", "active", true},
                                           Case{"win7theme", "win7", false, false, true, "6,6", "active", true}),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.label); });

// A change of theme while the source is loaded, as the main dialog hears of it: the
// versions that draw themed work the flag out again by the start-up rule; the others
// keep theirs.
struct ThemeChangeCase {
  const char* label;
  const char* wineVersion;
  // Reaches the probe through the environment, while themeAfter is passed as its last argument.
  const char* themeAtStart;
  const char* themeAfter;
  // Bit 0 of the probe's answer; themedAfter is bit 1.
  bool reacts;
  bool themedAfter;
};

class ThemeChange : public ::testing::TestWithParam<ThemeChangeCase> {};

TEST_P(ThemeChange, WorksTheFlagOutAgainWhereThemesExist) {
  const ThemeChangeCase& c = GetParam();
  const std::string exe = std::string("dsprobe_change_") + c.label + ".exe";
  const std::string probe = ProgramDir() + exe;
  ASSERT_TRUE(CopyFileA((ProgramDir() + "dsprobe.exe").c_str(), probe.c_str(), FALSE));
  WineVersionFor version(exe, c.wineVersion);
  SetOrClear("TANZ_TEST_COMCTL", "6");
  SetOrClear("TANZ_TEST_THEME", c.themeAtStart);

  const int code = RunProbe(probe, TestBuildSource("ts7310mf"), c.themeAfter);

  SetOrClear("TANZ_TEST_COMCTL", nullptr);
  SetOrClear("TANZ_TEST_THEME", nullptr);
  DeleteFileA(probe.c_str());
  // "xpon" expects 10 + 1 + 2 = 13, "xpoff" 10 + 1 = 11 and "w2kon" plain 10. A failed load (1) or
  // a missing export (2) stays below 10, so neither can pass for an answer.
  EXPECT_EQ(code, 10 + (c.reacts ? 1 : 0) + (c.themedAfter ? 2 : 0));
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeChange,
                         ::testing::Values(ThemeChangeCase{"xpon", "winxp", "classic", "active", true, true},
                                           ThemeChangeCase{"xpoff", "winxp", "active", "classic", true, false},
                                           ThemeChangeCase{"vistaon", "vista", "classic", "active", true, true},
                                           ThemeChangeCase{"w2kon", "win2k", "classic", "active", false, false}),
                         [](const testing::TestParamInfo<ThemeChangeCase>& p) { return std::string(p.param.label); });

}  // namespace
