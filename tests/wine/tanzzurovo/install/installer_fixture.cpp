/*
 * Gives each installer test names of its own and undoes what the test leaves in the system. SetUp
 * derives the hardware id, the description and the folder from one tag, then takes the count of
 * image devices that tests compare with afterwards. WriteInf fills the INF template with those
 * names, and RegisterDeviceWithoutDriver puts a bare device in place through the Setup API.
 * TearDown removes devices by the ids collected in ids_, then the folder.
 */
#include "tests/wine/tanzzurovo/install/installer_fixture.h"

#include <setupapi.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "testbed/imagedevices/image_devices.h"

namespace tanzzurovo::test {
namespace {

const GUID kImageClass = {0x6BDD1FC6, 0x810F, 0x11D0, {0xBE, 0xC7, 0x08, 0x00, 0x2B, 0xE2, 0x09, 0x2F}};

// Deletes files only: RemoveDirectoryA needs an empty folder, so a subfolder would keep it in
// place. The search handle is closed first because an open one can hold the directory.
void RemoveFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") DeleteFileA((folder + "\\" + name).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again without end.
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

}  // namespace

std::string UpperCase(std::string text) {
  // The unsigned char parameter matters: toupper is undefined for a negative char other than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

void InstallerFixture::SetUp() {
  static int counter = 0;
  // The process id separates concurrent runs, the counter the tests within one process: the second
  // test of process 120 gets "120_2".
  const std::string tag = std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
  hardwareId_ = "TANZ_TEST_NETWORK_SCANNER_" + tag;
  description_ = "Tanz Test Network Scanner " + tag;
  ids_.push_back(hardwareId_);

  char temp[MAX_PATH];
  const DWORD n = GetTempPathA(sizeof(temp), temp);
  ASSERT_TRUE(n > 0 && n < sizeof(temp));
  folder_ = std::string(temp) + "tanz-install-" + tag;
  ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr)) << folder_;

  imageDevicesBefore_ = testbed::CountImageClassDevices();
  ASSERT_GE(imageDevicesBefore_, 0);
}

void InstallerFixture::TearDown() {
  for (const std::string& id : ids_) testbed::RemoveDevices(id);
  RemoveFolder(folder_);
}

std::string InstallerFixture::WriteInf(const std::string& fileName, InfKind kind, const std::string& hardwareId) {
  std::ifstream in(TANZ_TEST_INF_TEMPLATE, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << TANZ_TEST_INF_TEMPLATE;
  const std::string id = hardwareId.empty() ? hardwareId_ : hardwareId;
  std::string inf;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Has to come before the replacement, which would remove the marker that identifies these
    // lines.
    if (kind == InfKind::kWithoutHardwareId && line.find("@HWID@") != std::string::npos) continue;
    ReplaceAll(&line, "@HWID@", id);
    ReplaceAll(&line, "@DESCRIPTION@", description_);
    inf += line + "\r\n";
  }
  const std::string path = folder_ + "\\" + fileName;
  std::ofstream out(path, std::ios::binary);
  out << inf;
  EXPECT_TRUE(out.good()) << "cannot write " << path;
  return path;
}

std::string InstallerFixture::RegisterDeviceWithoutDriver() {
  const HDEVINFO set = SetupDiCreateDeviceInfoList(&kImageClass, nullptr);
  if (set == INVALID_HANDLE_VALUE) return "SetupDiCreateDeviceInfoList failed";
  std::string failed;
  SP_DEVINFO_DATA device;
  device.cbSize = sizeof(device);
  std::string idList = hardwareId_;
  // A hardware id is stored as a list of strings: one zero ends the string, the second the list.
  // Both count in the size passed below, so 30 characters give 32 bytes.
  idList.append(2, '\0');
  if (!SetupDiCreateDeviceInfoA(set, "Image", &kImageClass, nullptr, nullptr, DICD_GENERATE_ID, &device)) {
    failed = "SetupDiCreateDeviceInfoA failed";
  } else if (!SetupDiSetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID,
                                                reinterpret_cast<const BYTE*>(idList.data()),
                                                static_cast<DWORD>(idList.size()))) {
    failed = "setting the hardware id failed";
  } else if (!SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set, &device)) {
    failed = "DIF_REGISTERDEVICE failed";
  }
  // Frees only the set in memory; a device that was registered stays until TearDown removes it by
  // its id.
  SetupDiDestroyDeviceInfoList(set);
  return failed;
}

}  // namespace tanzzurovo::test
