// The model table over the running system: the processor architecture and Program
// Files folders Wine reports, and the device name from the string table file.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzzurovo/app/model_environment_win.h"
#include "scanner/tanzzurovo/app/model_info.h"

namespace tanzzurovo {
namespace {

// A failed lookup gives an empty string, so a caller must check for that before using the result
// as a path prefix.
std::string ShellFolder(int csidl) {
  char folder[MAX_PATH] = "";
  return SUCCEEDED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder)) ? folder : "";
}

// Keeps the last backslash: "C:\t\a.exe" becomes "C:\t\" plus the name. Without a backslash, npos
// + 1 wraps to 0 and the name is returned alone.
std::string BesideProgram(const char* name) {
  char path[MAX_PATH] = "";
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

TEST(WindowsModelEnvironment, SixtyFourBitProgramOnASixtyFourBitSystem) {
  // A 32-bit build would be given other folders and fail the comparisons below, so it skips the
  // test.
  if (sizeof(void*) != 8) GTEST_SKIP() << "the utility is a 64-bit program";
  const WindowsModelEnvironment environment;
  EXPECT_EQ(environment.ProcessorArchitecture(), cpuarch::kAmd64);
  const std::string x86 = ShellFolder(CSIDL_PROGRAM_FILESX86);
  ASSERT_FALSE(x86.empty());
  EXPECT_EQ(environment.ProgramFilesFolder(true), x86);
  // The two folders must differ here, which shows that the flag really selects between them.
  EXPECT_NE(environment.ProgramFilesFolder(false), x86);
  EXPECT_EQ(GetModelInfoText(0, modelitem::kResourceLibrary, environment), "T7310RS6.dll");
  EXPECT_EQ(GetModelInfoText(0, modelitem::kInstallFolder, environment),
            x86 + "\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner");
  EXPECT_EQ(GetModelInfoText(0, modelitem::kInfFile, environment),
            x86 + "\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner\\Network\\T7310N64.inf");
  // This item is read as a number through a sized buffer. Only the status is checked, not the
  // value.
  int32_t set = 0;
  EXPECT_EQ(GetModelInfo(0, modelitem::kProtocolSet, environment, &set, sizeof(set)), kModelInfoOk);
}

TEST(WindowsModelEnvironment, DeviceNameComesFromTheStringTable) {
  ASSERT_EQ(tanz::TheStringTable().LoadStringTable(BesideProgram("T7310STR.tbl").c_str()), 0);
  const WindowsModelEnvironment environment;
  // These checks are EXPECT and not ASSERT, so a mismatch still reaches the Clear() that empties
  // the table shared by the whole process.
  EXPECT_EQ(GetModelInfoText(0, modelitem::kDeviceName, environment), "tessaline 7310MF");
  EXPECT_EQ(GetModelInfoText(2, modelitem::kDeviceName, environment), "corvan X30");
  EXPECT_EQ(environment.LookUpString("STR_S_UTIL_APPNAME"), "Network Setup");
  tanz::TheStringTable().Clear();
}

}  // namespace
}  // namespace tanzzurovo
