// drvremove under Wine: its dialogs in this process (worked by the UI test driver, with
// pictures under screenshots/<test>/), and the program itself for the spooler-restart
// mode and the single-instance test. Stops and starts the prefix's Spooler: runs alone.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/wine/uninstall/uninstall_wine_support.h"
#include "common/win/message_box.h"
#include "testbed/uidriver/modal_run_win.h"
#include "testbed/uidriver/screenshot_win.h"
#include "uninstall/app/about_dlg_win.h"
#include "uninstall/app/companion_windows_win.h"
#include "uninstall/app/component_dlg_win.h"
#include "uninstall/app/product_system_win.h"
#include "uninstall/app/qa_debug_dlg_win.h"
#include "uninstall/app/prompts_win.h"
#include "uninstall/removal_win/system_removal_win.h"
#include "uninstall/app/dialog_base_win.h"
#include "uninstall/app/loading_dlg_win.h"
#include "uninstall/app/program_start_win.h"
#include "uninstall/app/remove_dlg_win.h"
#include "uninstall/app/select_dlg_win.h"
#include "uninstall/platform/spooler_service_win.h"
#include "uninstall/platform/unresolved_path_exception.h"
#include "uninstall/res/resource.h"

namespace uninstall {
namespace {

using testbed::UiDriver;

// Texts passed to RecordBox since the last SetUp, in call order. Tests compare them with resource
// strings to see which messages came up and how many.
std::vector<std::string> g_boxes;

// Stands in for a real message box: it keeps the text and answers IDOK at once, so a test run does
// not stop at a box that nobody clicks.
int RecordBox(HWND, const char* text, const char*, UINT) {
  g_boxes.push_back(text);
  return IDOK;
}

// A dialog object run modally from a template of this program, as the UI driver wants it.
struct Modal {
  // Held by reference, so the dialog object must outlive the run; the tests declare it before the
  // Modal.
  CDialogBase& object;
  UINT templateId;
  INT_PTR DoModal() {
    // The object's address travels as the init parameter and reaches StaticDialogProc as lParam of
    // WM_INITDIALOG. The call blocks until EndDialog and returns the value given there, or -1 when
    // the dialog cannot be created.
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), nullptr, StaticDialogProc,
                           reinterpret_cast<LPARAM>(&object));
  }
};

// Lets a test expect the wording held in the resources rather than a copy of it. The buffer starts
// zeroed, so an id without a string gives an empty result.
std::string Loaded(UINT id) {
  char text[512] = {};
  LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
  return text;
}

using test::SpoolerState;

class DrvremoveTest : public ::testing::Test {
 protected:
  // The control classes must be registered before a dialog template that uses them is opened, or
  // creating the dialog fails. The derived fixtures inherit this step, so it runs once for each of
  // their suites too.
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    RegisterMainWindowClass(GetModuleHandleA(nullptr));
  }
  // The derived fixtures call this first and then add their own settings.
  void SetUp() override {
    g_boxes.clear();
    tanz::SetMessageBoxHandler(RecordBox);
  }
  // Takes the recorder out again and starts the Spooler, so a test that ended early with the
  // service stopped does not affect the next one.
  void TearDown() override {
    tanz::SetMessageBoxHandler(nullptr);
    StartSpooler();
  }
};

TEST_F(DrvremoveTest, AboutShowsVersionPlatformAndMemory) {
  CAboutDlg about;
  Modal modal{about, IDD_ABOUT};
  std::vector<std::string> rows;
  std::string caption;
  // The controls exist only while the dialog is open, so the lambda copies what it reads into the
  // locals above and the checks on them follow after the run.
  const testbed::ModalRun run = testbed::RunModalWhileDriven(modal, [&](UiDriver& user) {
    char text[256] = {};
    GetWindowTextA(user.dialog(), text, sizeof text);
    caption = text;
    HWND list = user.Control(IDC_ABOUT_LIST);
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
      char cell[256] = {};
      // Subitems count from 0, so index 1 reads the second column of each row.
      ListView_GetItemText(list, i, 1, cell, sizeof cell);
      rows.push_back(cell);
    }
    EXPECT_TRUE(user.SavePicture("DrvremoveTest", "about"));
    user.Click(IDOK);
  });
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(caption, Loaded(165));
  // This has to be an ASSERT: the lines below index the rows directly and would read past the end
  // of a shorter vector.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], "1.00.00.00");
  EXPECT_EQ(rows[2], "WinNT");
  for (std::size_t i = 3; i < rows.size(); ++i) {
    // Never a negative count (a 64-bit address space overflows an int of kilobytes).
    EXPECT_NE(rows[i].find(" kb"), std::string::npos) << rows[i];
    EXPECT_NE(rows[i][0], '-') << rows[i];
  }
}

TEST_F(DrvremoveTest, ComponentDialogNamesTheProductAndKeepsThePrinterOnlyChoice) {
  // Built with 0, the dialog must keep IDC_COMPONENT_BOTH hidden, and pressing OK without touching
  // anything must leave Choice() at 0.
  CComponentDlg component(0);
  Modal modal{component, IDD_COMPONENT};
  std::string text;
  const testbed::ModalRun run = testbed::RunModalWhileDriven(modal, [&](UiDriver& user) {
    text = user.Text(IDC_COMPONENT_TEXT);
    EXPECT_FALSE(IsWindowVisible(user.Control(IDC_COMPONENT_BOTH)));
    EXPECT_TRUE(user.SavePicture("DrvremoveTest", "component"));
    user.Click(IDOK);
  });
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(text, Loaded(233) + "NORVEL TASCOMI tessaline 7310MF" + Loaded(234));
  EXPECT_EQ(component.Choice(), 0);
}

// The whole loading sequence against the prefix: no scripts (a warning), no printers
// (one retry), the Spooler running at the end.
TEST_F(DrvremoveTest, LoadingRunsToTheEndWithTheSpoolerRunning) {
  // Only the program name is given, so the sequence runs without any command-line options.
  const OptionList options = OptionList::Parse("drvremove.exe");
  UninstallDatabase database(OsInfo::OfRunningSystem());
  CLoadingDlg loading(options);
  // The dialog gets a pointer, so the database is declared before it and outlives it, and it is
  // handed over before the dialog runs.
  loading.SetDatabase(&database);
  Modal modal{loading, IDD_LOADING};
  std::string caption;
  const testbed::ModalRun run = testbed::RunModalWhileDriven(modal, [&](UiDriver& user) {
    char text[256] = {};
    GetWindowTextA(user.dialog(), text, sizeof text);
    caption = text;
    Sleep(1500);
    EXPECT_TRUE(user.SavePicture("DrvremoveTest", "loading"));
    // Waits at most 600 times 100 ms, one minute, and stops as soon as the window is destroyed or
    // hidden. The dialog has to close by itself, since nothing is clicked here.
    for (int i = 0; i < 600 && IsWindow(user.dialog()) && IsWindowVisible(user.dialog()); ++i) Sleep(100);
  });
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(caption, Loaded(164));
  // Searches the whole list because other boxes may have been recorded before or after this
  // warning.
  EXPECT_NE(std::find(g_boxes.begin(), g_boxes.end(), Loaded(158)), g_boxes.end());
  EXPECT_EQ(SpoolerState(), static_cast<DWORD>(SERVICE_RUNNING));
}

// Hosts one pane in the main template, as the main dialog does.
class PaneHost : public CDialogBase {
 public:
  // The pane is kept by reference and must outlive the host. The callback is where a test starts
  // the pane's work, once the pane exists and is in place.
  PaneHost(CDialogBase& pane, UINT paneTemplate, std::function<void()> afterCreate)
      : pane_(pane), paneTemplate_(paneTemplate), afterCreate_(std::move(afterCreate)) {}
  INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) override {
    switch (message) {
      case WM_INITDIALOG: {
        // Creates the pane modeless as a child of the host; its own WM_INITDIALOG has been handled
        // by the time the call returns. The handle is public so that a test can reach the pane's
        // controls.
        paneWindow = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(paneTemplate_), window,
                                        StaticDialogProc, reinterpret_cast<LPARAM>(&pane_));
        RECT place;
        GetWindowRect(GetDlgItem(window, IDC_PANE_PLACEHOLDER), &place);
        // GetWindowRect answers in screen coordinates, while a child is placed in its parent's
        // client coordinates; the count of 2 converts both corners. With the client area starting
        // at (100,100), a placeholder at (120,150)-(420,350) becomes (20,50)-(320,250), and the
        // pane gets 300 by 200.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
        ShowWindow(GetDlgItem(window, IDC_PANE_PLACEHOLDER), SW_HIDE);
        SetWindowPos(paneWindow, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_SHOWWINDOW);
        // Comes last because the callback works on the pane's controls. It still runs inside
        // WM_INITDIALOG, so a message the pane sends to the host from here enters DialogProc a
        // second time before this call returns.
        afterCreate_();
        return TRUE;
      }
      // Answering TRUE also keeps the default handling away, which would turn the close into
      // IDCANCEL; the WM_COMMAND case below would then end the host before removalDone is set.
      case WM_CLOSE:
        // The removal posts WM_CLOSE and then its end; the end closes the host.
        return TRUE;
      case WM_APP_ENABLE_UNINSTALL:
        uninstallEnabled = wParam != 0;
        EnableWindow(GetDlgItem(window, IDC_UNINSTALL), uninstallEnabled);
        return TRUE;
      case WM_APP_REMOVAL_DONE:
        // The tests poll this flag and stop waiting when it is set, but they read pictureSaved
        // only after the modal run has returned. The picture must be taken before EndDialog, while
        // the window is still there.
        removalDone = true;
        pictureSaved = testbed::SaveDialogPicture(window, "DrvremoveTest", "finished");
        EndDialog(window, IDOK);
        return TRUE;
      case WM_COMMAND:
        // IDC_EXIT is what the selection test posts to finish its run; OK and Cancel end the host
        // in the same way.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDC_EXIT) {
          EndDialog(window, IDOK);
        }
        return TRUE;
      default:
        return FALSE;
    }
  }
  HWND paneWindow = nullptr;
  // Starts as true, so a later false shows that the pane really asked for the button to be
  // disabled.
  bool uninstallEnabled = true;
  bool removalDone = false;
  bool pictureSaved = false;

 private:
  CDialogBase& pane_;
  UINT paneTemplate_;
  std::function<void()> afterCreate_;
};

// Builds a printer record with a fixed driver name and keep set to 1. A non-empty masked name
// makes isOurs 0: Printer("Masked", 0, "", "Office 7310") is not ours, while Printer("Foreign", 0,
// "", "", 1) has isOurs 1 and isForeign 1 together.
InstalledPrinter Printer(const char* name, int isDefault, const char* server, const char* masked, int foreign = 0) {
  InstalledPrinter p;
  p.name = name;
  p.driver = "NORVEL TASCOMI tessaline 7310MF";
  p.isOurs = masked[0] == '\0' ? 1 : 0;
  p.isDefault = isDefault;
  p.server = server;
  p.maskedName = masked;
  p.isForeign = foreign;
  p.keep = 1;
  return p;
}

TEST_F(DrvremoveTest, SelectionPaneListsTheMakersPrintersAndTakesTheSelection) {
  UninstallDatabase database(OsInfo::OfRunningSystem());
  // Five records cover the default printer, a foreign one, one on a server, a masked one, and one
  // whose name differs from the first only in case. The pane is expected to show four rows.
  database.printers = {Printer("Office 7310", 1, "", ""), Printer("Foreign", 0, "", "", 1),
                       Printer("Hall 7310", 0, "\\\\server", ""), Printer("Masked", 0, "", "Office 7310"),
                       Printer("office 7310", 0, "", "")};
  CSelectDlg select;
  select.SetDatabase(&database);
  // The list is filled from the callback because its control does not exist until the host has
  // created the pane.
  PaneHost host(select, IDD_SELECT, [&] {
    select.FillPrinterList();
  });
  Modal modal{host, IDD_MAIN_NOBMP};
  int rows = 0;
  bool enabledAfterFill = true;
  bool enabledAfterSelect = false;
  const testbed::ModalRun run = testbed::RunModalWhileDriven(modal, [&](UiDriver&, testbed::UiThreadWatch& watch) {
    // The pane comes up first, inside the main window's start; then the main window.
    HWND main = watch.WaitForDialog(testbed::kUiStepTimeoutMs);
    // A failed ASSERT here leaves only the lambda; the checks after the run are still carried out.
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(watch.Settle(main, testbed::kUiStepTimeoutMs));
    HWND list = GetDlgItem(host.paneWindow, IDC_PRINTER_LIST);
    rows = ListView_GetItemCount(list);
    // Read before anything is selected, so it shows the button state that filling the list alone
    // leads to.
    enabledAfterFill = host.uninstallEnabled;
    // Selects the second row as a user would. The following Settle gives the pane time to react
    // and tell the host before the flag is read again.
    ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    watch.Settle(main, testbed::kUiStepTimeoutMs);
    enabledAfterSelect = host.uninstallEnabled;
    ListView_SetView(list, LV_VIEW_DETAILS);
    EXPECT_TRUE(testbed::SaveDialogPicture(main, "DrvremoveTest", "selection"));
    // Posted rather than sent, so the lambda does not wait for the host; the host answers IDC_EXIT
    // with EndDialog, which ends the modal run.
    PostMessageA(main, WM_COMMAND, IDC_EXIT, 0);
  });
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(rows, 4);
  EXPECT_FALSE(enabledAfterFill);
  EXPECT_TRUE(enabledAfterSelect);
}

// The removal against the prefix with nothing to remove: every stage runs, the Spooler
// is stopped for the file stages and runs again at the end, and the checklist ends done.
TEST_F(DrvremoveTest, RemovalRunsEveryStageAndEndsWithTheSpoolerRunning) {
  UninstallDatabase database(OsInfo::OfRunningSystem());
  CRemoveDlg remove;
  remove.SetDatabase(&database);
  // StartRemoval is called once the pane is in place. From there the removal runs by itself and
  // ends the host through WM_APP_REMOVAL_DONE.
  PaneHost host(remove, IDD_REMOVE, [&] { remove.StartRemoval(); });
  Modal modal{host, IDD_MAIN_NOBMP};
  const testbed::ModalRun run = testbed::RunModalWhileDriven(modal, [&](UiDriver& user) {
    // Gives the removal up to a minute. The loop also ends when the window is gone, so removalDone
    // is checked afterwards to tell a finished removal from a timeout or an early close.
    for (int i = 0; i < 600 && user.IsOpen() && !host.removalDone; ++i) Sleep(100);
  });
  ASSERT_TRUE(run.opened);
  EXPECT_TRUE(host.removalDone);
  EXPECT_TRUE(host.pictureSaved);
  // Compares the whole list, so one missing or additional message fails the test.
  EXPECT_EQ(g_boxes, std::vector<std::string>{Loaded(199)});
  EXPECT_EQ(SpoolerState(), static_cast<DWORD>(SERVICE_RUNNING));
}

// True for files and folders alike, since both have attributes.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Has the same name as the API function, so inside this namespace the system's version is reached
// only with a leading "::". An existing file is emptied first.
void WriteFile(const std::string& path, const std::string& text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// A file that is missing or cannot be opened gives an empty string, so comparing the result with
// the expected content also proves that the file still exists.
std::string ReadFile(const std::string& path) {
  std::string text;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  char buffer[4096];
  DWORD read = 0;
  // Reads in pieces of up to 4096 bytes; a successful read of 0 bytes marks the end of the file.
  while (file != INVALID_HANDLE_VALUE && ::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    text.append(buffer, read);
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return text;
}

// A key that cannot be opened for reading counts as absent, whatever the reason.
bool KeyExists(HKEY root, const char* key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

// Creates missing parent keys on the way and leaves an existing key as it is: making
// "...\\Test\\Sub" also makes "Test".
void MakeKey(HKEY root, const char* key) {
  HKEY handle = nullptr;
  RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
  RegCloseKey(handle);
}

// The removal with scripts that name the maker's objects beside hostile entries: what
// belongs to the maker goes; the system's folders, keys, monitor, print processor and
// service, another program's files (also behind a link) and INI lines that merely share
// the key's prefix stay, and each refusal is left alone.
TEST_F(DrvremoveTest, RemovalTakesTheMakersObjectsAndLeavesTheCanaryAlone) {
  // CreateDirectoryA makes one level at a time, so parents come before their subfolders.
  CreateDirectoryA("C:\\Maker", nullptr);
  CreateDirectoryA("C:\\Maker\\App", nullptr);
  CreateDirectoryA("C:\\Maker\\App\\sub", nullptr);
  // Empty from the start and expected to stay, whereas "sub" becomes empty when its target.dll is
  // deleted and is expected to go with it.
  CreateDirectoryA("C:\\Maker\\App\\empty before", nullptr);
  WriteFile("C:\\Maker\\App\\target.dll", "maker");
  WriteFile("C:\\Maker\\App\\sub\\target.dll", "maker");
  CreateDirectoryA("C:\\Program Files\\Other", nullptr);
  CreateDirectoryA("C:\\Program Files\\Other\\empty", nullptr);
  // Bears the same name as the file on the delete list, so it would be lost if the "Hostile" path
  // below were searched like the maker's own folder.
  WriteFile("C:\\Program Files\\Other\\target.dll", "canary");
  // Only "Key=1" may go. "KeyLonger" merely begins with the key's name, ";Key=3" is a comment, and
  // "Other=Key=4" has the text in its value.
  WriteFile("C:\\windows\\drvremove_test.ini", "[Sec]\r\nKey=1\r\nKeyLonger=2\r\n;Key=3\r\nOther=Key=4\r\n");
  MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\Test\\Sub");
  MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other");
  MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\OEM0F\\OEMPaths");
  HKEY paths = nullptr;
  RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\OEM0F\\OEMPaths", 0, KEY_ALL_ACCESS, &paths);
  const char app[] = "C:\\Maker\\App";
  const char programFiles[] = "C:\\Program Files";
  // sizeof on the array includes the closing zero that a REG_SZ value should carry: 12 characters
  // and the zero make 13 bytes.
  RegSetValueExA(paths, "App", 0, REG_SZ, reinterpret_cast<const BYTE*>(app), sizeof app);
  RegSetValueExA(paths, "Hostile", 0, REG_SZ, reinterpret_cast<const BYTE*>(programFiles), sizeof programFiles);
  RegCloseKey(paths);

  UninstallDatabase database(OsInfo::OfRunningSystem());
  Profile all;
  all.name = "Everything";
  all.isCatchAll = 1;
  all.List(ListKind::Files) = {"target.dll"};
  // The first entry is the maker's own key and must go with its subkey. The other two name
  // HKCR\CLSID and the whole of HKLM\SOFTWARE, which must be refused.
  all.List(ListKind::RegistryKeys) = {"HKLM,\"SOFTWARE\\NORVEL TASCOMI\\Test\",\"\",1", "HKCR,CLSID,\"\",1",
                                      "HKLM,SOFTWARE,\"\",1"};
  // From here to the services, the lists name parts of Windows itself, which must survive even
  // though the script asks for their removal.
  all.List(ListKind::Monitors) = {"Local Port"};
  all.List(ListKind::PrintProcessors) = {"winprint"};
  all.List(ListKind::Services) = {"Spooler"};
  all.List(ListKind::DeleteIni) = {"drvremove_test.ini,Sec,Key"};
  // The relative path climbs two levels out of its starting folder to reach one named Windows.
  all.List(ListKind::Shortcuts) = {"..\\..\\Windows,,"};
  database.profiles = {all};
  // Called after the profiles are in place, since the combined set is built from them.
  database.BuildAllSet(database.allSet);

  CRemoveDlg remove;
  remove.SetDatabase(&database);
  PaneHost host(remove, IDD_REMOVE, [&] { remove.StartRemoval(); });
  Modal modal{host, IDD_MAIN_NOBMP};
  const testbed::ModalRun run = testbed::RunModalWhileDriven(modal, [&](UiDriver& user) {
    for (int i = 0; i < 600 && user.IsOpen() && !host.removalDone; ++i) Sleep(100);
  });
  ASSERT_TRUE(run.opened);
  // Stops here if the removal did not finish, because the checks below only mean something after
  // its last stage.
  ASSERT_TRUE(host.removalDone);

  // gone
  EXPECT_FALSE(Exists("C:\\Maker\\App\\target.dll"));
  EXPECT_FALSE(Exists("C:\\Maker\\App\\sub\\target.dll"));
  EXPECT_FALSE(Exists("C:\\Maker\\App\\sub"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\Test"));
  // stays
  EXPECT_TRUE(Exists("C:\\Maker\\App\\empty before"));
  EXPECT_EQ(ReadFile("C:\\Program Files\\Other\\target.dll"), "canary");
  EXPECT_TRUE(Exists("C:\\Program Files\\Other\\empty"));
  EXPECT_EQ(ReadFile("C:\\windows\\drvremove_test.ini"), "[Sec]\r\nKeyLonger=2\r\n;Key=3\r\nOther=Key=4\r\n");
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft"));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "CLSID"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Print\\Monitors\\Local Port"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\Spooler"));
  EXPECT_EQ(SpoolerState(), static_cast<DWORD>(SERVICE_RUNNING));

  // Files go before their folders, and inner folders before outer ones, because RemoveDirectoryA
  // fails on a folder that is not empty.
  DeleteFileA("C:\\Program Files\\Other\\target.dll");
  RemoveDirectoryA("C:\\Program Files\\Other\\empty");
  RemoveDirectoryA("C:\\Program Files\\Other");
  DeleteFileA("C:\\windows\\drvremove_test.ini");
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other");
}

// The diagnostic list shows the remove set by category, each entry's parts in columns.
TEST_F(DrvremoveTest, DiagnosticListShowsTheRemoveSetByCategory) {
  UninstallDatabase database(OsInfo::OfRunningSystem());
  Profile all;
  all.name = "Everything";
  // One entry whose commas separate file, section and key; the dialog is expected to spread these
  // over three columns.
  all.List(ListKind::DeleteIni) = {"win.ini,Devices,NORVEL 7310"};
  all.List(ListKind::RegistryKeys) = {"HKLM,\"SOFTWARE\\NORVEL TASCOMI\\Test\",\"\",1"};
  database.profiles = {all};
  database.BuildAllSet(database.allSet);
  CQaDebugDlg dialog(&database, 0);
  Modal modal{dialog, IDD_QADEBUG};
  std::vector<std::string> iniRow;
  std::string caption;
  int directoryRows = 0;
  const testbed::ModalRun run = testbed::RunModalWhileDriven(modal, [&](UiDriver& user) {
    HWND list = user.Control(IDC_QA_LIST);
    // Read before any button is clicked, so this also shows that the INI entries are what the list
    // holds when the dialog opens.
    for (int column = 0; column < 3; ++column) {
      char cell[256] = {};
      ListView_GetItemText(list, 0, column, cell, sizeof cell);
      iniRow.push_back(cell);
    }
    char text[256] = {};
    GetWindowTextA(user.dialog(), text, sizeof text);
    caption = text;
    user.Click(IDC_QA_DIRECTORIES);
    // The same list control now holds the directories. The profile names none, so the seven
    // expected rows do not come from its lists.
    directoryRows = ListView_GetItemCount(list);
    EXPECT_TRUE(user.SavePicture("DrvremoveTest", "diagnostics"));
    user.Click(IDOK);
  });
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(iniRow, (std::vector<std::string>{"win.ini", "Devices", "NORVEL 7310"}));
  EXPECT_EQ(caption, "Extra Info - Multiple Printers");
  EXPECT_EQ(directoryRows, 7);
}

// A path that cannot be resolved, thrown inside a dialog procedure, must not travel
// through the system's callbacks: the procedure catches it, every dialog up to the main
// window ends, and the program's exit code becomes the exception's.
class ThrowingDialog : public CDialogBase {
 public:
  INT_PTR DialogProc(HWND, UINT message, WPARAM wParam, LPARAM) override {
    // The exception leaves this method into StaticDialogProc, which called it. Its argument 1 is
    // the exit code that the test expects afterwards.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) throw CFileSpecException(1);
    return message == WM_INITDIALOG;
  }
};

// Owns the throwing dialog, as the main window owns the loading dialog.
class OwnerDialog : public CDialogBase {
 public:
  INT_PTR DialogProc(HWND window, UINT message, WPARAM, LPARAM) override {
    if (message != WM_INITDIALOG) return FALSE;
    // Queued before the inner dialog opens, so the inner dialog's message loop delivers it to the
    // owner while that dialog is up; DialogProc answers it with FALSE.
    PostMessageA(window, WM_APP + 1, 0, 0);
    // Blocks inside the owner's WM_INITDIALOG until the inner dialog ends, so two modal dialogs
    // are nested when the exception is thrown.
    innerResult = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUT), window, StaticDialogProc,
                                  reinterpret_cast<LPARAM>(&inner));
    return TRUE;
  }
  ThrowingDialog inner;
  // Starts at -1, which is also what DialogBoxParamA returns on failure, so a 0 afterwards shows
  // that the inner dialog was run and ended.
  INT_PTR innerResult = -1;
};

TEST_F(DrvremoveTest, AnUnresolvedPathInADialogEndsEveryDialogWithExitCode1) {
  // The exit code outlives the dialogs, so it is cleared before the run and again at the end to
  // keep it out of other tests.
  SetFatalExit(0);
  OwnerDialog owner;
  Modal modal{owner, IDD_MAIN_NOBMP};
  const testbed::ModalRun run = testbed::RunModalWhileDriven(modal, [&](UiDriver& user) {
    // The first dialog up is the inner one, run from the owner's start.
    PostMessageA(user.dialog(), WM_COMMAND, IDOK, 0);
    // Allows 5 seconds for the dialog to close. Nothing here closes the owner, so it has to end as
    // a result of the exception.
    for (int i = 0; i < 100 && user.IsOpen(); ++i) Sleep(50);
  });
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(FatalExitCode(), 1);
  EXPECT_EQ(owner.innerResult, 0);
  EXPECT_EQ(run.result, 0);
  SetFatalExit(0);
}

// A companion program whose window thread hangs: the close request gives up on it (the
// uninstaller goes on), while a responsive one answers.
TEST_F(DrvremoveTest, AHungCompanionWindowIsPassedOver) {
  struct Companion {
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
      return DefWindowProcA(window, message, wParam, lParam);
    }
  };
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = Companion::Proc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "JMsgPopClass0F";
  RegisterClassA(&windowClass);
  // Both events are manual-reset and start unset. Once set they stay set, so a wait that begins
  // after the signal still returns at once.
  HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The window's thread makes it, then waits without pumping messages: hung.
  std::thread hung([&] {
    HWND window = CreateWindowA("JMsgPopClass0F", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    SetEvent(created);
    // The limit of 60 seconds lets the thread end even if the release is never signalled. The
    // window is destroyed on this thread because only the creating thread may do so.
    WaitForSingleObject(release, 60000);
    DestroyWindow(window);
  });
  // The window must exist before the close request; otherwise SendClose would fail for want of a
  // window and the hung case would not be tested.
  ASSERT_EQ(WaitForSingleObject(created, 10000), static_cast<DWORD>(WAIT_OBJECT_0));

  SystemCompanionWindows windows;
  EXPECT_FALSE(windows.SendClose("JMsgPopClass0F", 0, kCompanionCloseTimeoutMs));
  // A class with no window gives false as well, so the result alone does not tell a hung companion
  // from an absent one.
  EXPECT_FALSE(windows.SendClose("NoSuchCompanionClass", 0, kCompanionCloseTimeoutMs));

  // The thread must be released before the join, or the join would last until the thread's own 60
  // seconds are over. The handles are closed only when the thread no longer uses them.
  SetEvent(release);
  hung.join();
  CloseHandle(created);
  CloseHandle(release);
}

// The stand-in program beside the test build's folder, and its log.
class StandInTest : public DrvremoveTest {
 protected:
  void SetUp() override {
    DrvremoveTest::SetUp();
    char program[MAX_PATH] = {};
    GetEnvironmentVariableA("TANZ_STANDIN", program, MAX_PATH);
    standIn_ = program;
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    log_ = std::string(folder) + "drvremove_standin.log";
    DeleteFileA(log_.c_str());
    SetEnvironmentVariableA("TANZ_STANDIN_LOG", log_.c_str());
    SetEnvironmentVariableA("TANZ_STANDIN_MS", "2000");
  }
  void TearDown() override {
    // A null value removes the variable, so programs started by later tests do not inherit it.
    SetEnvironmentVariableA("TANZ_STANDIN_LOG", nullptr);
    SetEnvironmentVariableA("TANZ_STANDIN_MS", nullptr);
    DrvremoveTest::TearDown();
  }
  std::string standIn_;
  std::string log_;
};

// The fax product registered only in the 32-bit view: found, started as registered and
// waited for until it has ended.
TEST_F(StandInTest, FaxUninstallerInThe32BitViewRunsToItsEnd) {
  const std::string key = std::string(kUninstallKey) + "\\{TANZ-FAX-TEST}";
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                            nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  // The path is quoted so that blanks in it do not split the command.
  const std::string command = "\"" + standIn_ + "\" /uninstall";
  RegSetValueExA(handle, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>(command.size() + 1));
  RegCloseKey(handle);
  HKEY native = nullptr;
  // Confirms that the 64-bit view lacks the key; otherwise the lookup could succeed there and say
  // nothing about the 32-bit one.
  EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &native), ERROR_SUCCESS);

  SystemProducts system;
  ResourceStrings strings;
  strings.SetModule(GetModuleHandleA(nullptr));
  MessageBoxPrompts prompts(strings, nullptr);
  EXPECT_EQ(RunProductUninstaller(ProductKind::kFax, "{TANZ-FAX-TEST}", system, prompts), 1);
  // Read directly after the call without any polling, so finding the end mark shows that the call
  // waited for the program to finish.
  const std::string log = ReadFile(log_);
  EXPECT_NE(log.find("/uninstall"), std::string::npos) << log;
  EXPECT_NE(log.find("\nend"), std::string::npos) << log;
  EXPECT_TRUE(g_boxes.empty());
  // Needs the same view flag as the creation, or the deletion could look in the other view and
  // leave the key behind.
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), KEY_WOW64_32KEY, 0);
}

// The masking product's program is found through its OEMPaths folder, started with
// " /d" and seen running until it ends.
TEST_F(StandInTest, MaskingProgramIsStartedWithDAndWatchedToItsEnd) {
  CreateDirectoryA("C:\\MaskApp", nullptr);
  ASSERT_TRUE(CopyFileA(standIn_.c_str(), "C:\\MaskApp\\TEMBRO32.EXE", FALSE));
  MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\OEM\\OEMPaths");
  HKEY paths = nullptr;
  RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\OEM\\OEMPaths", 0, KEY_ALL_ACCESS, &paths);
  const char folder[] = "C:\\MaskApp";
  RegSetValueExA(paths, "Mask", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder), sizeof folder);
  RegCloseKey(paths);

  // The folder is registered but holds no file of this name, so the lookup must come back empty.
  EXPECT_EQ(MaskingProgram::Find("TEMBROLX.EXE"), "");
  const std::string path = MaskingProgram::Find("TEMBRO32.EXE");
  EXPECT_EQ(path, "C:\\MaskApp\\TEMBRO32.EXE");
  MaskingProgram program;
  ASSERT_TRUE(program.Start(path));
  EXPECT_TRUE(program.Running());
  // Polls for up to 10 seconds; the check after the loop tells whether the program ended or the
  // time ran out.
  for (int i = 0; i < 200 && program.Running(); ++i) Sleep(50);
  EXPECT_FALSE(program.Running());
  program.Forget();
  const std::string log = ReadFile(log_);
  // The two blanks are intended: the argument itself begins with one.
  EXPECT_NE(log.find("start  /d"), std::string::npos) << log;
  EXPECT_NE(log.find("\nend"), std::string::npos) << log;
  // Possible only now that the program has ended, because Windows does not delete the file of a
  // running program.
  DeleteFileA("C:\\MaskApp\\TEMBRO32.EXE");
  RemoveDirectoryA("C:\\MaskApp");
}

// The program itself (its test build: message boxes recorded, not shown).
class DrvremoveProgramTest : public DrvremoveTest {
 protected:
  void SetUp() override {
    DrvremoveTest::SetUp();
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    boxLog_ = std::string(folder) + "drvremove_boxes.log";
    DeleteFileA(boxLog_.c_str());
    SetEnvironmentVariableA("TANZ_MSGBOX_LOG", boxLog_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("TANZ_MSGBOX_LOG", nullptr);
    DrvremoveTest::TearDown();
  }
  // Starts the program with the command tail; the process handle, or null.
  static HANDLE Start(const std::string& tail) {
    char program[MAX_PATH] = {};
    GetEnvironmentVariableA("TANZ_DRVREMOVE", program, MAX_PATH);
    // Quotes the program and appends the tail. The string is not const because CreateProcessA
    // takes a writable command line, which data() then supplies.
    std::string line = "\"" + std::string(program) + "\" " + tail;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      return nullptr;
    }
    // Only the process handle is passed on; the caller owns it and must close it.
    CloseHandle(process.hThread);
    return process.hProcess;
  }
  // The exit code, or STILL_ACTIVE when it did not end in time.
  static DWORD WaitForExit(HANDLE process, DWORD timeoutMs) {
    // The result of the wait is not needed: a process that is still running reports STILL_ACTIVE
    // (259) as its exit code, so a check for 0 fails on a timeout.
    WaitForSingleObject(process, timeoutMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process, &code);
    return code;
  }
  std::string boxLog_;
};

constexpr const char* kRunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

TEST_F(DrvremoveProgramTest, RestartSpoolerStartsTheSpoolerAndClearsItsRunOnceValue) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRunOnce, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char command[] = "drvremove.exe RestartSpooler";
  RegSetValueExA(key, "tessaline 7310MF", 0, REG_SZ, reinterpret_cast<const BYTE*>(command), sizeof command);
  // This name is the beginning of the other one, so a deletion that matched by prefix would take
  // it as well.
  RegSetValueExA(key, "tessaline 7310", 0, REG_SZ, reinterpret_cast<const BYTE*>(command), sizeof command);
  // The service must really be stopped first, or finding it running at the end would prove
  // nothing.
  ASSERT_TRUE(StopSpooler());

  // Written in lower case here and in mixed case in the registered command, so the mode has to be
  // recognised whatever the case.
  HANDLE process = Start("restartspooler");
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(WaitForExit(process, 60000), 0u);
  CloseHandle(process);

  EXPECT_EQ(SpoolerState(), static_cast<DWORD>(SERVICE_RUNNING));
  // With null for type, data and size, the query only asks whether the value exists.
  EXPECT_EQ(RegQueryValueExA(key, "tessaline 7310MF", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  // Only its own value goes.
  EXPECT_EQ(RegQueryValueExA(key, "tessaline 7310", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegDeleteValueA(key, "tessaline 7310");
  RegCloseKey(key);
}

TEST_F(DrvremoveProgramTest, ASecondStartBringsTheFirstForwardAndEnds) {
  HANDLE first = Start("");
  ASSERT_NE(first, nullptr);
  HWND window = nullptr;
  // Waits up to 20 seconds for the first instance's main window. The second start comes only after
  // that, when there is a window to bring forward.
  for (int i = 0; i < 200 && window == nullptr; ++i) {
    Sleep(100);
    window = FindWindowA(kMainWindowClass, nullptr);
  }
  ASSERT_NE(window, nullptr);

  HANDLE second = Start("");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(WaitForExit(second, 20000), 0u);
  CloseHandle(second);
  // A wait of 0 ms only asks for the state: WAIT_TIMEOUT means that the first instance is still
  // running.
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(IsWindowVisible(window));

  // Nobody works the first instance's window, so the process is ended by force. TerminateProcess
  // returns before the process is gone, hence the wait that follows.
  TerminateProcess(first, 0);
  WaitForSingleObject(first, 10000);
  CloseHandle(first);
}

}  // namespace
}  // namespace uninstall
