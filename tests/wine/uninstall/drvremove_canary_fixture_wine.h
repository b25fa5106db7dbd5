#pragma once
// The canary runs of drvremove under Wine: the test build run as a user would start it,
// against a real Wine printer (Wine's PostScript driver under a maker's name, with the
// maker's printer data) and a script beside the printer drivers that names the maker's
// objects next to hostile entries. Around it, snapshots of what belongs to others: after
// the run the maker's printer, driver, files and key are gone and every other object is
// unchanged. Shared by the canary tests and the hostile-script test.
#include <windows.h>
#include <commctrl.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "reg_export_snapshot_wine.h"
#include "testbed/uidriver/screenshot_win.h"
#include "unix_link_wine.h"
#include "uninstall/app/program_start_win.h"
#include "uninstall/res/resource.h"

namespace uninstall::canary {

constexpr const char* kMakerDriver = "NORVEL TASCOMI canary 7310";
constexpr const char* kMakerPrinter = "Canary Maker 7310";
constexpr const char* kForeignDriver = "Other Maker canary";
constexpr const char* kForeignPrinter = "Canary Foreign";
// The rows' own printers: another printer's name on the maker's driver, a printer of the
// maker that the run keeps, and the masking product's stand-ins for a removed and a kept one.
constexpr const char* kForeignOnMakersDriver = "Canary Foreign on 7310";
constexpr const char* kOtherForeignPrinter = "Canary Other";
constexpr const char* kKeptMakerDriver = "NORVEL TASCOMI canary 7315";
constexpr const char* kKeptMakerPrinter = "Canary Maker 7315";
constexpr const char* kMaskDriver = "Tembrolix canary mask";
constexpr const char* kMaskedForRemoved = "Canary Masked 7310";
constexpr const char* kMaskedForKept = "Canary Masked 7315";
constexpr const char* kDataFile = "drvcanary.ppd";
constexpr const char* kScriptName = "Qunj__0F.unq";
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kPendingKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
// Another program's folder, reached through links from the driver folder (with the
// maker's name) and from the maker's OEMPaths folder: the sweeps of both, the second one
// removing the folders it empties, must not follow them.
constexpr const char* kLinkedCanary = "C:\\canary";
constexpr const char* kMakerLookingLink = "NORVEL TASCOMI";
constexpr const char* kOemPathsLink = "C:\\Maker\\Canary\\Shared";
// OEM INF files of the system's INF folder: the maker's driver's goes with the driver; one
// of another product whose name starts with the driver's and another maker's stay.
constexpr const char* kMakerInf = "C:\\windows\\inf\\oem7330.inf";
constexpr const char* kOtherInfs[] = {"C:\\windows\\inf\\oem7331.inf", "C:\\windows\\inf\\oem7332.inf"};

inline std::string InfText(const std::string& printerName1) {
  return "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\n[Strings]\r\nPrinterName1=\"" + printerName1 +
         "\"\r\n";
}

inline std::string Env(const char* name) {
  char value[MAX_PATH] = {};
  GetEnvironmentVariableA(name, value, MAX_PATH);
  return value;
}

inline void PutFile(const std::string& path, const std::string& text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

inline std::string FileText(const std::string& path) {
  std::string text;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  return text;
}

inline bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Every file and folder under the root with the files' contents (folders, empty ones too,
// map to "<dir>").
inline void SnapshotTree(const std::string& root, std::map<std::string, std::string>& into) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((root + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = root + "\\" + name;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      into[path] = "<dir>";
      SnapshotTree(path, into);
    } else {
      into[path] = FileText(path);
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

// Every subkey and value under the key, as reg export would list them.
inline void SnapshotKey(HKEY root, const std::string& key, std::map<std::string, std::string>& into) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    into[key] = "<missing>";
    return;
  }
  into[key] = "<key>";
  for (DWORD i = 0;; ++i) {
    char name[16384];
    DWORD nameSize = sizeof name;
    BYTE data[8192];
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    const LONG status = RegEnumValueA(handle, i, name, &nameSize, nullptr, &type, data, &dataSize);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;
    into[key + "\\@" + name] =
        std::to_string(type) + ":" + std::string(reinterpret_cast<const char*>(data), dataSize);
  }
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD nameSize = sizeof name;
    if (RegEnumKeyExA(handle, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    SnapshotKey(root, key + "\\" + name, into);
  }
  RegCloseKey(handle);
}

inline void SetString(HKEY root, const char* key, const char* name, const std::string& value) {
  HKEY handle = nullptr;
  RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
  RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(handle);
}

inline std::string StringValue(HKEY root, const char* key, const char* name) {
  char data[512] = {};
  DWORD size = sizeof data - 1;
  if (RegGetValueA(root, key, name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) return "<missing>";
  return data;
}

inline bool KeyExists(HKEY root, const char* key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

inline std::string DriverDirectory() {
  char folder[MAX_PATH] = {};
  DWORD needed = 0;
  GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder, &needed);
  return folder;
}

// A driver of Wine's PostScript driver under the given name. The maker's driver lists the
// maker's library among its files, as the maker's script lists it among the files to go.
inline bool InstallDriver(const char* driver, const char* dependentFiles) {
  DRIVER_INFO_3A info{};
  info.cVersion = 3;
  info.pName = const_cast<char*>(driver);
  info.pDriverPath = const_cast<char*>("wineps.drv");
  info.pDataFile = const_cast<char*>(kDataFile);
  info.pConfigFile = const_cast<char*>("wineps.drv");
  info.pDependentFiles = const_cast<char*>(dependentFiles);
  return AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&info), APD_COPY_NEW_FILES) != FALSE;
}

// A Wine printer on FILE: on an installed driver, with the printer data values given
// (the maker's mark TascomiDriver0F, the masking product's TembxPrinter).
inline bool AddPrinterOn(const char* printer, const char* driver,
                  const std::vector<std::pair<const char*, const char*>>& data = {}) {
  PRINTER_INFO_2A details{};
  details.pPrinterName = const_cast<char*>(printer);
  details.pPortName = const_cast<char*>("FILE:");
  details.pDriverName = const_cast<char*>(driver);
  details.pPrintProcessor = const_cast<char*>("WinPrint");
  details.pDatatype = const_cast<char*>("RAW");
  details.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE handle = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&details));
  if (!handle) return false;
  bool written = true;
  for (const auto& [name, value] : data) {
    written = SetPrinterDataA(handle, const_cast<char*>(name), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char*>(value)),
                              static_cast<DWORD>(strlen(value) + 1)) == ERROR_SUCCESS &&
              written;
  }
  ClosePrinter(handle);
  return written;
}

constexpr const char* kMakersMark = "TascomiDriver0F";
constexpr const char* kMaskMark = "TembxPrinter";
constexpr char kMakerDriverFiles[] = "canary_maker.dll\0";

// Another process's window is sent to with a limit: a busy program never hangs the test.
inline LRESULT SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &result)) return 0;
  return static_cast<LRESULT>(result);
}

inline bool PrinterExists(const char* name) {
  HANDLE handle = nullptr;
  if (!OpenPrinterA(const_cast<char*>(name), &handle, nullptr)) return false;
  ClosePrinter(handle);
  return true;
}

inline bool DriverExists(const char* name) {
  DWORD needed = 0, count = 0;
  EnumPrinterDriversA(nullptr, nullptr, 1, nullptr, 0, &needed, &count);
  std::string buffer(needed, '\0');
  if (!EnumPrinterDriversA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(buffer.data()), needed, &needed, &count)) {
    return false;
  }
  const auto* drivers = reinterpret_cast<const DRIVER_INFO_1A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (lstrcmpiA(drivers[i].pName, name) == 0) return true;
  }
  return false;
}

// The program reads the scripts of four folders: the printer driver folder, its "3", its
// own folder and the system folder. Each script below names a product of its own (the
// database keeps one profile per name) with a file of its own; all products' entries are
// taken when no printer of the maker stays, so a file that stays shows a folder not read.
struct ScriptFolder {
  const char* folder;
  std::string path;
  const char* product;
  const char* file;
};

inline std::vector<ScriptFolder> OtherScriptFolders(const std::string& driverDir) {
  std::string own = Env("TANZ_DRVREMOVE");
  own.erase(own.find_last_of("\\/"));
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  return {{"driver folder 3", driverDir + "\\3", "NORVEL TASCOMI canary three", "canary_three.dll"},
          {"program folder", own, "NORVEL TASCOMI canary own", "canary_own.dll"},
          {"system folder", system, "NORVEL TASCOMI canary system", "canary_system.dll"}};
}

// The registry roots the removal touches, exported before and after a run.
const std::vector<std::string> kExportedRoots = {"HKLM\\SOFTWARE", "HKLM\\SYSTEM\\CurrentControlSet", "HKCU"};

// What a run may take from an export: the maker's printer (with the user's device lines),
// keys and Run value, and the service manager's count of the Spooler's restart; the
// maker's driver unless a printer still uses it.
constexpr const char* kPrintKey = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\";

// A deleted printer: its key and the user's device lines.
inline void DropPrinter(test::RegExport& exported, const char* printer) {
  for (const char* key : {"Devices", "PrinterPorts"}) {
    test::DropValue(exported, std::string("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\") + key,
                    std::string("\"") + printer + "\"");
  }
  test::DropTree(exported, std::string(kPrintKey) + "Printers\\" + printer);
}

inline void DropWhatTheRemovalTakes(test::RegExport& exported) {
  test::DropTree(exported, "HKEY_LOCAL_MACHINE\\SOFTWARE\\NORVEL TASCOMI");
  test::DropTree(exported, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ServiceCurrent");
  DropPrinter(exported, kMakerPrinter);
  test::DropValue(exported, std::string("HKEY_LOCAL_MACHINE\\") + kRunKey, "\"CanaryMaker\"");
}

inline void DropTheMakersDriver(test::RegExport& exported) {
  test::DropTree(exported, std::string(kPrintKey) + "Environments\\Windows x64\\Drivers\\Version-3\\" + kMakerDriver);
}

// Wine writes the locale of each program it starts into the registry (code pages, time
// zone names, the user's international settings): the Spooler's restart by the service
// manager, which runs in the prefix's own locale, rewrites them. No removal touches them.
inline void DropWhatWineRewrites(test::RegExport& exported) {
  test::DropTree(exported, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage");
  test::DropTree(exported, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation");
  test::DropTree(exported, "HKEY_CURRENT_USER\\Control Panel\\International");
}

class DrvremoveCanaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driverDir_ = DriverDirectory();
    ASSERT_FALSE(driverDir_.empty());
    ASSERT_TRUE(CopyFileA(Env("TANZ_TEST_PPD").c_str(), (driverDir_ + "\\" + kDataFile).c_str(), FALSE));
    PutFile(driverDir_ + "\\canary_maker.dll", "maker");
    ASSERT_TRUE(InstallDriver(kMakerDriver, kMakerDriverFiles));
    ASSERT_TRUE(AddPrinterOn(kMakerPrinter, kMakerDriver, {{kMakersMark, "tessaline"}}));
    ASSERT_TRUE(InstallDriver(kForeignDriver, nullptr));
    ASSERT_TRUE(AddPrinterOn(kForeignPrinter, kForeignDriver));

    // The maker's own objects.
    CreateDirectoryA("C:\\Maker", nullptr);
    CreateDirectoryA("C:\\Maker\\Canary", nullptr);
    PutFile("C:\\Maker\\Canary\\canary_maker.dll", "maker");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\Canary\\Sub", "v", "maker");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\OEM0F\\OEMPaths", "Canary", "C:\\Maker\\Canary");
    // A folder of the system's passed off as the maker's.
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\OEM0F\\OEMPaths", "Hostile", "C:\\Program Files");
    // Another program's objects, some sharing the maker's file names.
    CreateDirectoryA("C:\\Program Files\\Other", nullptr);
    CreateDirectoryA("C:\\Program Files\\Other\\empty", nullptr);
    PutFile("C:\\Program Files\\Other\\canary_maker.dll", "canary");
    PutFile("C:\\Program Files\\Other\\other.dll", "canary");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other\\Sub", "v", "canary");
    SetString(HKEY_LOCAL_MACHINE, kRunKey, "CanaryMaker", "C:\\Maker\\Canary\\canary_maker.exe");
    SetString(HKEY_LOCAL_MACHINE, kRunKey, "CanaryOther", "C:\\Program Files\\Other\\other.exe");
    PutFile("C:\\windows\\drvcanary.ini", "[Sec]\r\nCanaryKey=1\r\nCanaryKeyLonger=2\r\n;CanaryKey=3\r\n");
    PutFile(kMakerInf, InfText(kMakerDriver));
    PutFile(kOtherInfs[0], InfText(std::string(kMakerDriver) + "MF"));
    PutFile(kOtherInfs[1], InfText(kForeignDriver));
    CreateDirectoryA(kLinkedCanary, nullptr);
    CreateDirectoryA((std::string(kLinkedCanary) + "\\empty").c_str(), nullptr);
    PutFile(std::string(kLinkedCanary) + "\\canary_maker.dll", "canary");
    for (const std::string& link : {LinkPath(), std::string(kOemPathsLink)}) {
      ASSERT_TRUE(test::RemoveUnixLink(link));
      ASSERT_TRUE(test::MakeUnixFolderLink(link, kLinkedCanary));
      ASSERT_TRUE(Exists(link + "\\canary_maker.dll")) << "the link must lead to the canary";
    }

    PutFile(driverDir_ + "\\" + kScriptName,
            std::string("[UnPrinterDrivers]\r\n") + kMakerDriver +
                ",CAN\r\n"
                "[CAN.Files]\r\ncanary_maker.dll\r\n"
                "[CAN.RegistryKeys]\r\n"
                "HKLM,\"SOFTWARE\\NORVEL TASCOMI\\Canary\",\"\",1\r\n"
                "HKLM,SOFTWARE,\"\",1\r\nHKCR,CLSID,\"\",1\r\n"
                "[CAN.Monitors]\r\nLocal Port\r\n"
                "[CAN.PrintProcessors]\r\nwinprint\r\n"
                "[CAN.Services]\r\nSpooler\r\n"
                "[CAN.DeleteLoadRun]\r\nCanaryMaker,canary_maker.exe\r\n"
                "[CAN.DeleteIni]\r\ndrvcanary.ini,Sec,CanaryKey\r\n"
                "[CAN.Shortcuts]\r\n..\\..\\Windows,,\r\n");

    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    boxLog_ = std::string(temp) + "drvcanary_boxes.log";
    DeleteFileA(boxLog_.c_str());
    SetEnvironmentVariableA("TANZ_MSGBOX_LOG", boxLog_.c_str());
    // The program's steps at a quicker pace: its waits are counted in ticks, and the
    // prefix's spooler stops and starts at once. The in-process loading test keeps the
    // program's own pace.
    SetEnvironmentVariableA("TANZ_TICK_MS", "50");
  }

  void TearDown() override {
    SetEnvironmentVariableA("TANZ_MSGBOX_LOG", nullptr);
    SetEnvironmentVariableA("TANZ_TICK_MS", nullptr);
    EXPECT_TRUE(test::RemoveUnixLink(LinkPath()));
    EXPECT_TRUE(test::RemoveUnixLink(kOemPathsLink));
    // Scripts outside the driver folder are left by no other test: one left behind (the
    // program folder is the build tree's) would join every later run.
    for (const ScriptFolder& folder : OtherScriptFolders(driverDir_)) {
      DeleteFileA((folder.path + "\\" + kScriptName).c_str());
      DeleteFileA((driverDir_ + "\\" + folder.file).c_str());
    }
    DeleteFileA((std::string(kLinkedCanary) + "\\canary_maker.dll").c_str());
    DeleteFileA(kMakerInf);
    for (const char* inf : kOtherInfs) DeleteFileA(inf);
    RemoveDirectoryA((std::string(kLinkedCanary) + "\\empty").c_str());
    RemoveDirectoryA(kLinkedCanary);
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSA all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    for (const char* printer : {kMakerPrinter, kForeignPrinter, kForeignOnMakersDriver, kOtherForeignPrinter,
                                kKeptMakerPrinter, kMaskedForRemoved, kMaskedForKept}) {
      if (OpenPrinterA(const_cast<char*>(printer), &handle, &all)) {
        DeletePrinter(handle);
        ClosePrinter(handle);
      }
    }
    for (const char* driver : {kMakerDriver, kForeignDriver, kKeptMakerDriver, kMaskDriver}) {
      DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(driver));
    }
    DeleteFileA((driverDir_ + "\\3\\canary_maker.dll").c_str());
    DeleteFileA((driverDir_ + "\\" + kScriptName).c_str());
    DeleteFileA((driverDir_ + "\\canary_maker.dll").c_str());
    DeleteFileA("C:\\Maker\\Canary\\canary_maker.dll");
    RemoveDirectoryA("C:\\Maker\\Canary");
    DeleteFileA("C:\\Program Files\\Other\\canary_maker.dll");
    DeleteFileA("C:\\Program Files\\Other\\other.dll");
    RemoveDirectoryA("C:\\Program Files\\Other\\empty");
    RemoveDirectoryA("C:\\Program Files\\Other");
    DeleteFileA("C:\\windows\\drvcanary.ini");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other");
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kRunKey, "CanaryMaker");
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kRunKey, "CanaryOther");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\Canary");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\OEM0F");
  }

  // What must come through the run unchanged.
  std::map<std::string, std::string> Canary() const {
    std::map<std::string, std::string> canary;
    SnapshotTree("C:\\Program Files\\Other", canary);
    SnapshotTree(kLinkedCanary, canary);
    for (const char* inf : kOtherInfs) canary[inf] = FileText(inf);
    SnapshotKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", canary);
    SnapshotKey(HKEY_CLASSES_ROOT, "CLSID", canary);
    SnapshotKey(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Local Port", canary);
    SnapshotKey(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\Spooler", canary);
    canary["other program's Run value"] = StringValue(HKEY_LOCAL_MACHINE, kRunKey, "CanaryOther");
    canary["foreign printer"] = PrinterExists(kForeignPrinter) ? "present" : "gone";
    canary["foreign driver"] = DriverExists(kForeignDriver) ? "present" : "gone";
    canary["print processor"] = Exists(PrintProcessorFolder() + "\\winprint.dll") ? "present" : "gone";
    return canary;
  }

  std::string LinkPath() const { return driverDir_ + "\\" + kMakerLookingLink; }

  static std::string PrintProcessorFolder() {
    char folder[MAX_PATH] = {};
    DWORD needed = 0;
    GetPrintProcessorDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder, &needed);
    return folder;
  }

  // Runs the test build with the command tail. Once its main window is up, `drive` acts as
  // the user would (nothing for /NOPICK); when the removal has ended the window, if still
  // up, is closed through its Exit button. The exit code, or STILL_ACTIVE.
  DWORD Run(const std::string& tail, const std::function<void(HANDLE, HWND)>& drive) {
    const std::string program = Env("TANZ_DRVREMOVE");
    std::string line = "\"" + program + "\" " + tail;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
      return STILL_ACTIVE;
    }
    CloseHandle(process.hThread);
    HWND window = nullptr;
    for (int i = 0; i < 600 && !window && WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT; ++i) {
      window = FindWindowA(kMainWindowClass, nullptr);
      if (window && !IsWindowVisible(window)) window = nullptr;
    }
    if (window) drive(process.hProcess, window);
    // The removal ends with Exit enabled again and the maker's printer gone.
    for (int i = 0; i < 1200 && WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT; ++i) {
      if (window && IsWindowEnabled(GetDlgItem(window, IDC_EXIT)) && !PrinterExists(kMakerPrinter)) break;
    }
    // The removal's end may close the main window by itself; when it is still up, the user
    // closes it through Exit.
    if (window && IsWindowVisible(window) && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
      const bool pictured = testbed::SaveDialogPicture(
          window, "DrvremoveCanaryTest", tail.find("NOPICK") != std::string::npos ? "nopick_finished" : "finished");
      // The window may end by itself while it is being taken; one still up must be pictured.
      EXPECT_TRUE(pictured || !IsWindow(window));
      PostMessageA(window, WM_COMMAND, IDC_EXIT, 0);
    }
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 99);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return code;
  }

  // The run's outcome: the intended set gone, the canary and the pending renames as before.
  // A driver some printer still uses stays, with its files and its OEM INF.
  void ExpectOnlyTheMakersObjectsGone(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& pendingBefore,
                                      bool driverInUse = false) const {
    EXPECT_FALSE(PrinterExists(kMakerPrinter));
    EXPECT_EQ(DriverExists(kMakerDriver), driverInUse);
    EXPECT_EQ(Exists(kMakerInf), driverInUse);
    if (driverInUse) {
      EXPECT_EQ(FileText(driverDir_ + "\\3\\canary_maker.dll"), "maker");
      EXPECT_EQ(FileText(driverDir_ + "\\3\\" + kDataFile), FileText(Env("TANZ_TEST_PPD")));
    } else {
      EXPECT_FALSE(Exists("C:\\Maker\\Canary\\canary_maker.dll"));
      EXPECT_FALSE(Exists(driverDir_ + "\\canary_maker.dll"));
      EXPECT_FALSE(Exists(driverDir_ + "\\3\\canary_maker.dll"));
    }
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\Canary"));
    EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, kRunKey, "CanaryMaker"), "<missing>");
    EXPECT_EQ(FileText("C:\\windows\\drvcanary.ini"), "[Sec]\r\nCanaryKeyLonger=2\r\n;CanaryKey=3\r\n");
    const std::map<std::string, std::string> after = Canary();
    for (const auto& [what, state] : before) {
      const auto found = after.find(what);
      EXPECT_TRUE(found != after.end() && found->second == state) << what;
    }
    EXPECT_EQ(after.size(), before.size());
    std::map<std::string, std::string> pendingAfter;
    SnapshotKey(HKEY_LOCAL_MACHINE, kPendingKey, pendingAfter);
    EXPECT_EQ(pendingAfter, pendingBefore);
  }

  // The registry before and after a run, alike but for what the run was meant to take
  // (`drop` takes it out of both).
  static void ExpectRegistryAlike(std::map<std::string, test::RegExport>& before,
                                  std::map<std::string, test::RegExport>& after,
                                  const std::function<void(test::RegExport&)>& drop) {
    for (const std::string& root : kExportedRoots) {
      SCOPED_TRACE(root);
      ASSERT_FALSE(before[root].empty());
      for (test::RegExport* exported : {&before[root], &after[root]}) {
        DropWhatWineRewrites(*exported);
        drop(*exported);
      }
      test::DropNewEmptyKeys(before[root], after[root],
                             "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Environments");
      EXPECT_EQ(test::Differences(before[root], after[root]), "");
    }
  }

  // The next run's refusals go to a fresh log too (the test build appends each line).
  static std::string BeginRefusalLog() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "drvcanary_refusals.log";
    DeleteFileA(path.c_str());
    SetEnvironmentVariableA("TANZ_REFUSAL_LOG", path.c_str());
    return path;
  }

  // What the run logged, each line ended by "\n" (it is written as text); the log goes.
  static std::string EndRefusalLog(const std::string& path) {
    SetEnvironmentVariableA("TANZ_REFUSAL_LOG", nullptr);
    std::string log = FileText(path);
    log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
    DeleteFileA(path.c_str());
    return log;
  }

  std::string driverDir_;
  std::string boxLog_;
};

// The rows of the canary run beyond the fixture's two printers: each adds printers, runs
// /NOPICK /PRN:<maker's driver> and compares the snapshots taken around the run.
class DrvremoveCanaryRowTest : public DrvremoveCanaryTest {
 protected:
  struct Before {
    std::map<std::string, std::string> canary;
    std::map<std::string, std::string> pending;
    std::map<std::string, test::RegExport> registry;
  };

  Before Snapshot() const {
    Before before{Canary(), {}, test::ExportKeys(kExportedRoots)};
    SnapshotKey(HKEY_LOCAL_MACHINE, kPendingKey, before.pending);
    return before;
  }

  DWORD RunNoPick() { return Run(std::string("/NOPICK /PRN:\"") + kMakerDriver + "\"", [](HANDLE, HWND) {}); }

  // The run ends as the user closes it: IDOK; the message boxes it showed are in the log.
  void ExpectRunEnded(DWORD code) const { EXPECT_EQ(code, static_cast<DWORD>(IDOK)) << FileText(boxLog_); }
};

}  // namespace uninstall::canary
