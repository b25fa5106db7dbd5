// The OEM INF store under Wine's SetupAPI: the driver's INF is found among the system's
// INF files, and the INF named goes while one of a product whose name starts with the
// driver's and another maker's stay. (The match rule itself is tested natively.)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "uninstall/removal_win/system_removal_win.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

constexpr const char* kDriver = "NORVEL TASCOMI oeminf 7310";
constexpr const char* kMakerInf = "oem7320.inf";
constexpr const char* kOtherInfs[] = {"oem7321.inf", "oem7322.inf"};

std::string InfPath(const char* file) {
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  return std::string(windows) + "\\inf\\" + file;
}

bool Exists(const char* file) { return GetFileAttributesA(InfPath(file).c_str()) != INVALID_FILE_ATTRIBUTES; }

void PutInf(const char* file, const std::string& printerName1) {
  const std::string text = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\n"
                           "[Strings]\r\nPrinterName1=\"" + printerName1 + "\"\r\n";
  HANDLE handle = CreateFileA(InfPath(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(handle);
}

class OemInfStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PutInf(kMakerInf, kDriver);
    PutInf(kOtherInfs[0], std::string(kDriver) + "MF");
    PutInf(kOtherInfs[1], "Other Maker oeminf");
  }
  void TearDown() override {
    DeleteFileA(InfPath(kMakerInf).c_str());
    for (const char* file : kOtherInfs) DeleteFileA(InfPath(file).c_str());
  }
};

TEST_F(OemInfStoreTest, FindsTheInfThatNamesTheDriver) {
  SetupApiOemInfs infs;
  EXPECT_TRUE(TextsEqual(infs.FindForDriver(kDriver), kMakerInf)) << infs.FindForDriver(kDriver);
  EXPECT_EQ(infs.FindForDriver("NORVEL TASCOMI oeminf 7399"), "");
}

TEST_F(OemInfStoreTest, UninstallTakesOnlyTheNamedInf) {
  ASSERT_TRUE(Exists(kMakerInf));
  SetupApiOemInfs infs;
  infs.Uninstall(kMakerInf);
  EXPECT_FALSE(Exists(kMakerInf));
  for (const char* file : kOtherInfs) EXPECT_TRUE(Exists(file)) << file;
}

}  // namespace
}  // namespace uninstall
