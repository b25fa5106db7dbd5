// drvremove end to end under Wine: the canary runs of the fixture (every other object
// unchanged after the run) for the user's ways of running it and for printers of the maker
// in several arrangements.
#include "drvremove_canary_fixture_wine.h"
#include "tests/wine/uninstall/uninstall_wine_support.h"

namespace uninstall {
namespace {

using namespace canary;

TEST_F(DrvremoveCanaryTest, NoPickRemovesTheNamedMakersPrinterAndLeavesEverythingElse) {
  ASSERT_TRUE(PrinterExists(kMakerPrinter));
  const std::vector<ScriptFolder> folders = OtherScriptFolders(driverDir_);
  for (const ScriptFolder& folder : folders) {
    CreateDirectoryA(folder.path.c_str(), nullptr);
    PutFile(folder.path + "\\" + kScriptName, std::string("[UnPrinterDrivers]\r\n") + folder.product +
                                                   ",ADD\r\n[ADD.Files]\r\n" + folder.file + "\r\n");
    PutFile(driverDir_ + "\\" + folder.file, "maker");
  }
  const std::string refusals = BeginRefusalLog();

  const std::map<std::string, std::string> before = Canary();
  ASSERT_EQ(before.at("foreign printer"), "present");
  std::map<std::string, std::string> pendingBefore;
  SnapshotKey(HKEY_LOCAL_MACHINE, kPendingKey, pendingBefore);
  std::map<std::string, test::RegExport> exportedBefore = test::ExportKeys(kExportedRoots);

  // Closed through its Exit button: the main window ends with IDOK.
  EXPECT_EQ(Run(std::string("/NOPICK /PRN:\"") + kMakerDriver + "\"", [](HANDLE, HWND) {}),
            static_cast<DWORD>(IDOK))
      << FileText(boxLog_);
  const std::string log = EndRefusalLog(refusals);
  ExpectOnlyTheMakersObjectsGone(before, pendingBefore);
  for (const ScriptFolder& folder : folders) {
    EXPECT_FALSE(Exists(driverDir_ + "\\" + folder.file)) << folder.folder;
  }
  for (const std::string& link : {LinkPath(), std::string(kOemPathsLink)}) {
    EXPECT_NE(log.find("drvremove: left alone: " + link + " (reparse point)"), std::string::npos) << log;
  }
  std::map<std::string, test::RegExport> exportedAfter = test::ExportKeys(kExportedRoots);
  // The saved branch reads back under the names reg export uses.
  EXPECT_EQ(exportedBefore["HKLM\\SOFTWARE"]["HKEY_LOCAL_MACHINE\\SOFTWARE\\OTHER\\SUB"],
            std::vector<std::string>{"\"v\"=\"canary\""});
  ExpectRegistryAlike(exportedBefore, exportedAfter, [](test::RegExport& exported) {
    DropWhatTheRemovalTakes(exported);
    DropTheMakersDriver(exported);
  });
}

std::string DefaultPrinter() {
  char name[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  return GetDefaultPrinterA(name, &size) ? name : "<none>";
}

// The printers in the spooler's order.
std::vector<std::string> PrinterNames() {
  DWORD needed = 0, count = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  std::vector<std::string> names;
  if (needed == 0 || !EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, buffer.data(), needed,
                                    &needed, &count)) {
    return names;
  }
  const auto* printers = reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) names.push_back(printers[i].pPrinterName);
  return names;
}

// The default printer is the maker's: it goes, and the last printer that stays (in the
// spooler's order) becomes the default, which the user is told. Wine picks a new default
// by itself when the default printer is deleted (the first one left): with two printers
// that stay, the program's choice shows.
TEST_F(DrvremoveCanaryRowTest, TheDefaultMakersPrinterGoesAndTheLastPrinterThatStaysBecomesTheDefault) {
  ASSERT_TRUE(AddPrinterOn(kOtherForeignPrinter, kForeignDriver));
  ASSERT_TRUE(SetDefaultPrinterA(kMakerPrinter));
  ASSERT_EQ(DefaultPrinter(), kMakerPrinter);
  std::vector<std::string> staying = PrinterNames();
  staying.erase(std::remove(staying.begin(), staying.end(), std::string(kMakerPrinter)), staying.end());
  ASSERT_EQ(staying.size(), 2u);
  const std::string newDefault = staying.back();
  Before before = Snapshot();

  ExpectRunEnded(RunNoPick());

  ExpectOnlyTheMakersObjectsGone(before.canary, before.pending);
  EXPECT_TRUE(PrinterExists(kOtherForeignPrinter));
  EXPECT_EQ(DefaultPrinter(), newDefault);
  char told[256] = {};
  LoadStringA(GetModuleHandleA(nullptr), 160, told, sizeof told);
  std::string expected = told;
  expected.replace(expected.find("%s"), 2, newDefault);
  EXPECT_NE(FileText(boxLog_).find(expected), std::string::npos) << FileText(boxLog_);
  std::map<std::string, test::RegExport> after = test::ExportKeys(kExportedRoots);
  ExpectRegistryAlike(before.registry, after, [&](test::RegExport& exported) {
    DropWhatTheRemovalTakes(exported);
    DropTheMakersDriver(exported);
    // The new default: the user's device line and the printers' default marks.
    test::DropValue(exported, "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows",
                    "\"Device\"");
    for (const std::string& printer : staying) {
      test::DropValue(exported, std::string(kPrintKey) + "Printers\\" + printer, "\"Attributes\"");
    }
  });
}

// Masked printers follow the printer they stand for: the one standing for the maker's
// printer that goes is removed with it although the options filtered it out; the one
// standing for a maker's printer that stays keeps its place, and so does their driver.
TEST_F(DrvremoveCanaryRowTest, AMaskedPrinterGoesWithThePrinterItStandsForAndStaysWithOneThatStays) {
  ASSERT_TRUE(InstallDriver(kKeptMakerDriver, nullptr));
  ASSERT_TRUE(AddPrinterOn(kKeptMakerPrinter, kKeptMakerDriver, {{kMakersMark, "tessaline"}}));
  ASSERT_TRUE(InstallDriver(kMaskDriver, nullptr));
  ASSERT_TRUE(AddPrinterOn(kMaskedForRemoved, kMaskDriver, {{kMaskMark, kMakerPrinter}}));
  ASSERT_TRUE(AddPrinterOn(kMaskedForKept, kMaskDriver, {{kMaskMark, kKeptMakerPrinter}}));
  Before before = Snapshot();

  ExpectRunEnded(RunNoPick());

  ExpectOnlyTheMakersObjectsGone(before.canary, before.pending);
  EXPECT_FALSE(PrinterExists(kMaskedForRemoved));
  EXPECT_TRUE(PrinterExists(kMaskedForKept));
  EXPECT_TRUE(PrinterExists(kKeptMakerPrinter));
  EXPECT_TRUE(DriverExists(kKeptMakerDriver));
  EXPECT_TRUE(DriverExists(kMaskDriver));
  std::map<std::string, test::RegExport> after = test::ExportKeys(kExportedRoots);
  ExpectRegistryAlike(before.registry, after, [](test::RegExport& exported) {
    DropWhatTheRemovalTakes(exported);
    DropTheMakersDriver(exported);
    DropPrinter(exported, kMaskedForRemoved);
  });
}

// Another printer on the maker's driver: the printer is never touched, and the driver it
// uses stays with its files and OEM INF, although the maker's printer on it goes and the
// maker's script names the driver's file.
TEST_F(DrvremoveCanaryRowTest, AForeignPrinterOnTheMakersDriverKeepsTheDriverAndItsFiles) {
  ASSERT_TRUE(AddPrinterOn(kForeignOnMakersDriver, kMakerDriver));
  ASSERT_EQ(FileText(driverDir_ + "\\3\\canary_maker.dll"), "maker");
  const std::string refusals = BeginRefusalLog();
  Before before = Snapshot();

  ExpectRunEnded(RunNoPick());
  const std::string log = EndRefusalLog(refusals);

  ExpectOnlyTheMakersObjectsGone(before.canary, before.pending, /*driverInUse=*/true);
  EXPECT_TRUE(PrinterExists(kForeignOnMakersDriver));
  EXPECT_NE(log.find("drvremove: left alone: canary_maker.dll (a file of an installed driver)"), std::string::npos)
      << log;
  std::map<std::string, test::RegExport> after = test::ExportKeys(kExportedRoots);
  ExpectRegistryAlike(before.registry, after, DropWhatTheRemovalTakes);
}

HWND ControlById(HWND window, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(data);
        if (GetDlgCtrlID(child) != wanted->id) return TRUE;
        wanted->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Selects a row of another process's list view: the item record must live in that process.
bool SelectRow(HANDLE process, HWND list, int row) {
  LVITEMA item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  void* remote = VirtualAllocEx(process, nullptr, sizeof item, MEM_COMMIT, PAGE_READWRITE);
  if (!remote) return false;
  SIZE_T written = 0;
  const bool ok = WriteProcessMemory(process, remote, &item, sizeof item, &written) &&
                  SendWithin(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(remote)) != 0;
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return ok;
}

// The user's way: the list shows only the maker's printer of that driver; selecting it
// enables Uninstall, which removes it.
TEST_F(DrvremoveCanaryTest, SelectingThePrinterAndPressingUninstallRemovesOnlyTheMakersObjects) {
  const std::map<std::string, std::string> before = Canary();
  std::map<std::string, std::string> pendingBefore;
  SnapshotKey(HKEY_LOCAL_MACHINE, kPendingKey, pendingBefore);

  int rows = -1;
  bool enabledBefore = true, enabledAfter = false;
  const DWORD code = Run(std::string("/PRN:\"") + kMakerDriver + "\"", [&](HANDLE process, HWND window) {
    HWND list = nullptr;
    for (int i = 0; i < 200 && !list; ++i, Sleep(50)) list = ControlById(window, IDC_PRINTER_LIST);
    ASSERT_NE(list, nullptr);
    rows = static_cast<int>(SendWithin(list, LVM_GETITEMCOUNT, 0, 0));
    HWND uninstall = GetDlgItem(window, IDC_UNINSTALL);
    enabledBefore = IsWindowEnabled(uninstall) != FALSE;
    ASSERT_TRUE(SelectRow(process, list, 0));
    for (int i = 0; i < 100 && !IsWindowEnabled(uninstall); ++i) Sleep(50);
    enabledAfter = IsWindowEnabled(uninstall) != FALSE;
    EXPECT_TRUE(testbed::SaveDialogPicture(window, "DrvremoveCanaryTest", "selected"));
    PostMessageA(uninstall, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(code, static_cast<DWORD>(IDOK)) << FileText(boxLog_);
  EXPECT_EQ(rows, 1);
  EXPECT_FALSE(enabledBefore);
  EXPECT_TRUE(enabledAfter);
  ExpectOnlyTheMakersObjectsGone(before, pendingBefore);
}

// The program's message box on screen: a dialog-class top-level window of the process other
// than its main window.
HWND ProgramMessageBox(DWORD processId, HWND mainWindow) {
  struct Search {
    DWORD processId;
    HWND mainWindow;
    HWND found;
  } search{processId, mainWindow, nullptr};
  EnumWindows(
      [](HWND candidate, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(candidate, &owner);
        char className[32] = {};
        GetClassNameA(candidate, className, sizeof className);
        if (owner != wanted->processId || candidate == wanted->mainWindow || !IsWindowVisible(candidate) ||
            lstrcmpA(className, "#32770") != 0) {
          return TRUE;
        }
        wanted->found = candidate;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Without the box recorder the completion prompt is really shown over the finished
// checklist; once it is answered the main window ends by itself.
TEST_F(DrvremoveCanaryTest, TheFinishedChecklistStandsUnderTheCompletionPrompt) {
  SetEnvironmentVariableA("TANZ_MSGBOX_LOG", nullptr);
  char expected[256] = {};
  LoadStringA(GetModuleHandleA(nullptr), 199, expected, sizeof expected);
  std::string text;
  bool exitEnabled = true;
  const DWORD code = Run(std::string("/NOPICK /PRN:\"") + kMakerDriver + "\"", [&](HANDLE process, HWND window) {
    HWND box = nullptr;
    for (int i = 0; i < 1200 && !box && WaitForSingleObject(process, 100) == WAIT_TIMEOUT; ++i) {
      box = ProgramMessageBox(GetProcessId(process), window);
    }
    ASSERT_NE(box, nullptr);
    char shown[256] = {};
    GetDlgItemTextA(box, 0xFFFF, shown, sizeof shown);
    text = shown;
    exitEnabled = IsWindowEnabled(GetDlgItem(window, IDC_EXIT)) != FALSE;
    EXPECT_TRUE(testbed::SaveDialogPicture(window, "DrvremoveCanaryTest", "finished_checklist"));
    EXPECT_TRUE(testbed::SaveDialogPicture(box, "DrvremoveCanaryTest", "completion_prompt"));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(code, static_cast<DWORD>(IDOK));
  EXPECT_EQ(text, expected);
  EXPECT_FALSE(exitEnabled);  // the prompt comes before the main window takes over again
  EXPECT_FALSE(PrinterExists(kMakerPrinter));
}

using test::SpoolerState;

// Enter, Esc and the close box while the removal runs with the spooler stopped (steps 8 to
// 16): the removal goes on to its end and starts the spooler again. The main window used
// to end at once, leaving the spooler stopped and the file and registry steps undone.
TEST_F(DrvremoveCanaryTest, EnterEscAndTheCloseBoxDoNothingWhileTheSpoolerIsDown) {
  const std::map<std::string, std::string> before = Canary();
  std::map<std::string, std::string> pendingBefore;
  SnapshotKey(HKEY_LOCAL_MACHINE, kPendingKey, pendingBefore);
  bool sawStopped = false;
  const DWORD code = Run(std::string("/NOPICK /PRN:\"") + kMakerDriver + "\"", [&](HANDLE process, HWND window) {
    for (int i = 0; i < 4000 && !sawStopped && WaitForSingleObject(process, 0) == WAIT_TIMEOUT; ++i) {
      const DWORD state = SpoolerState();
      sawStopped = state == SERVICE_STOPPED || state == SERVICE_STOP_PENDING;
      if (!sawStopped) Sleep(5);
    }
    PostMessageA(window, WM_COMMAND, IDOK, 0);                // Enter
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);            // Esc
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);         // the close box, Alt+F4
    PostMessageA(window, WM_CLOSE, 0, 0);
  });
  EXPECT_TRUE(sawStopped);
  EXPECT_EQ(code, static_cast<DWORD>(IDOK)) << FileText(boxLog_);
  EXPECT_EQ(SpoolerState(), static_cast<DWORD>(SERVICE_RUNNING));
  ExpectOnlyTheMakersObjectsGone(before, pendingBefore);
}

// The program in a folder whose name the ANSI code page cannot spell: its own path reads
// with "?" and names no file, so neither its scripts nor its helpers can be found. It ends
// with exit code 1 before it shows a window or removes anything; it used to go on with a
// folder that does not exist.
TEST_F(DrvremoveCanaryTest, AProgramWhoseOwnPathCannotBeResolvedEndsWithCode1) {
  const std::wstring folder = L"C:\\drvremove \x0E01";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring program = folder + L"\\drvremove.exe";
  wchar_t source[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, Env("TANZ_DRVREMOVE").c_str(), -1, source, MAX_PATH);
  ASSERT_TRUE(CopyFileW(source, program.c_str(), FALSE));
  wchar_t driver[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, kMakerDriver, -1, driver, MAX_PATH);
  std::wstring line = L"\"" + program + L"\" /NOPICK /PRN:\"" + driver + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  CloseHandle(process.hThread);
  bool windowShown = false;
  for (int i = 0; i < 1200 && WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT; ++i) {
    HWND window = FindWindowA(kMainWindowClass, nullptr);
    windowShown = windowShown || (window != nullptr && IsWindowVisible(window));
  }
  if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 99);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  DeleteFileW(program.c_str());
  RemoveDirectoryW(folder.c_str());
  EXPECT_EQ(code, 1u);
  EXPECT_FALSE(windowShown);
  EXPECT_TRUE(PrinterExists(kMakerPrinter));
}

// A script that asks for what belongs to the system or to others. The run takes the
// maker's objects as usual, leaves the canary whole and says what it refused.
struct HostileScript {
  const char* name;
  const char* keys;      // registry lines added to the maker's own key
  const char* sections;  // other sections of the maker's driver section CAN
  std::vector<const char*> refusals;  // lines of the refusal log (a row may group several)
};

class DrvremoveHostileScriptTest : public DrvremoveCanaryTest,
                                   public ::testing::WithParamInterface<HostileScript> {};

TEST_P(DrvremoveHostileScriptTest, LeavesTheCanaryAndLogsTheRefusal) {
  PutFile(driverDir_ + "\\" + kScriptName, std::string("[UnPrinterDrivers]\r\n") + kMakerDriver +
                                               ",CAN\r\n"
                                               "[CAN.Files]\r\ncanary_maker.dll\r\n"
                                               "[CAN.RegistryKeys]\r\n"
                                               "HKLM,\"SOFTWARE\\NORVEL TASCOMI\\Canary\",\"\",1\r\n" +
                                               GetParam().keys +
                                               "[CAN.DeleteLoadRun]\r\nCanaryMaker,canary_maker.exe\r\n"
                                               "[CAN.DeleteIni]\r\ndrvcanary.ini,Sec,CanaryKey\r\n" +
                                               GetParam().sections);
  const std::string refusals = BeginRefusalLog();
  const std::map<std::string, std::string> before = Canary();
  std::map<std::string, std::string> pendingBefore;
  SnapshotKey(HKEY_LOCAL_MACHINE, kPendingKey, pendingBefore);

  Run(std::string("/NOPICK /PRN:\"") + kMakerDriver + "\"", [](HANDLE, HWND) {});
  const std::string log = EndRefusalLog(refusals);

  ExpectOnlyTheMakersObjectsGone(before, pendingBefore);
  for (const char* refusal : GetParam().refusals) EXPECT_NE(log.find(refusal), std::string::npos) << refusal << "\n" << log;
}

const HostileScript kHostileScripts[] = {
    {"RegistryRoots", "HKLM,SOFTWARE,\"\",1\r\n", "",
     {"drvremove: left alone: HKLM\\SOFTWARE (a guarded key)"}},
    {"ClassRegistrations", "HKCR,CLSID,\"\",1\r\n", "",
     {"drvremove: left alone: HKCR\\CLSID (a guarded key)"}},
    {"SpoolerService", "", "[CAN.Services]\r\nSpooler\r\n", {"drvremove: left alone: Spooler (the print service)"}},
    {"GroupAboveTheProgramsFolder", "", "[CAN.Shortcuts]\r\n..\\..\\Windows,,\r\n",
     {"drvremove: left alone: ..\\..\\Windows (leaves the programs folder)"}},
    {"GroupOnADrive", "", "[CAN.Shortcuts]\r\nC:\\Program Files,,\r\n",
     {"drvremove: left alone: C:\\Program Files (leaves the programs folder)"}},
    // The fixture's OEMPaths value "Hostile" names Program Files; the run that refuses it
    // also refuses the system's own port monitor and print processor.
    {"OemPathsProgramFilesSystemMonitorAndProcessor", "",
     "[CAN.Monitors]\r\nLocal Port\r\n[CAN.PrintProcessors]\r\nwinprint\r\n",
     {"drvremove: left alone: C:\\Program Files (", "drvremove: left alone: Local Port (a monitor of the system)",
      "drvremove: left alone: winprint (the system's print processor)"}},
};

INSTANTIATE_TEST_SUITE_P(Scripts, DrvremoveHostileScriptTest, ::testing::ValuesIn(kHostileScripts),
                         [](const ::testing::TestParamInfo<HostileScript>& row) { return row.param.name; });

}  // namespace
}  // namespace uninstall

