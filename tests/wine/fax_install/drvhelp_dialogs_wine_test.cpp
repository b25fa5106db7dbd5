// The installation helper's dialogs, shown by its install export in this process and
// worked by a user thread with the UI driver: the connection and port questions and
// what reaches the installation library's record, the port list and the port wizard
// stand-ins, the language the thread locale picks, and the USB wait on a real Wine
// printer, after which the helper is freed at once and must leave nothing running.
#include <windows.h>
#include <tlhelp32.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/win/module_path.h"
#include "fax/install/core/printer_setup_record.h"
#include "testbed/uidriver/ui_driver_win.h"

namespace faxinstall {
namespace {

using testbed::UiDriver;
using testbed::UiThreadWatch;

constexpr char kPortsKey[] = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports";
constexpr char kMonitorKey[] = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port";
constexpr char kPrinterName[] = "NORVEL TASCOMI ts7310MF (FAX)";
constexpr char kTestDriver[] = "NORVEL TASCOMI ts7310MF FAX test driver";
constexpr wchar_t kCaption[] = L"NORVEL TASCOMI ts7310MF (FAX)";
constexpr char kShots[] = "DrvhelpDialogs";

// Control ids of the helper's dialogs.
constexpr int kUsb = 1000, kTcpIp = 1001, kExisting = 1002, kNewPort = 1003, kPortList = 1004;
constexpr int kSetDefault = 1005, kPortPrompt = 1006, kUsbPrompt = 1008;

std::string BinFolder() {
  std::string path = tanz::ModuleFileName(nullptr);
  return path.erase(path.find_last_of('\\') + 1);
}

std::string ReadWholeFile(const std::string& path) {
  std::string data;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.append(chunk, n);
    std::fclose(f);
  }
  return data;
}

void WriteWholeFile(const std::string& path, const std::string& data) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
}

// Cancels a dialog still up and counts it into the std::atomic<int> behind `count`. A named
// callback: on i686 a lambda does not convert to the stdcall WNDENUMPROC.
BOOL CALLBACK CancelVisibleWindow(HWND window, LPARAM count) {
  if (IsWindowVisible(window)) {
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    ++*reinterpret_cast<std::atomic<int>*>(count);
  }
  return TRUE;
}

std::wstring WindowTextW(HWND window) {
  wchar_t text[512] = L"";
  const int length = GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

// The modal loop shows a dialog once its queue is idle, a moment after the dialog has
// been initialised; a check of "still shown" needs it shown first.
bool WaitUntilShown(HWND dialog) {
  for (int tick = 0; dialog && tick < 1000; ++tick) {
    if (IsWindowVisible(dialog)) return true;
    Sleep(10);
  }
  return false;
}

// Which of the three dialogs a window is, by the control only it has.
int DialogIdOf(HWND dialog) {
  if (GetDlgItem(dialog, kUsb)) return 101;
  if (GetDlgItem(dialog, kPortList)) return 102;
  if (GetDlgItem(dialog, kUsbPrompt)) return 103;
  return 0;
}

// What the installation library stand-in got, call by call.
struct LoggedCall {
  std::string name;
  PrinterSetupRecord record;
};

std::vector<LoggedCall> ReadCalls(const std::string& path) {
  const std::string data = ReadWholeFile(path);
  constexpr std::size_t kEntry = 32 + sizeof(PrinterSetupRecord);
  std::vector<LoggedCall> calls;
  for (std::size_t at = 0; at + kEntry <= data.size(); at += kEntry) {
    LoggedCall call;
    call.name = FieldText(data.data() + at, 32);
    std::memcpy(&call.record, data.data() + at + 32, sizeof call.record);
    calls.push_back(call);
  }
  return calls;
}

// The thread ids of this process now.
std::set<DWORD> ThreadsOfThisProcess() {
  std::set<DWORD> ids;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
  return ids;
}

class ThreadLocaleScope {
 public:
  explicit ThreadLocaleScope(LANGID language) : saved_(GetThreadLocale()) {
    SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
  }
  ThreadLocaleScope(const ThreadLocaleScope&) = delete;
  ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;
  ~ThreadLocaleScope() { SetThreadLocale(saved_); }

 private:
  LCID saved_;
};

// The user's part of one install call; runs on its own thread with the watch of the
// thread that runs the export.
using User = std::function<void(UiThreadWatch&)>;

struct InstallRun {
  int result = 0;
  int dialogsLeftOpen = 0;    // cancelled by the watchdog: a failure
  int dialogsUnattended = 0;  // dialogs shown that the user never took
  std::set<DWORD> threadsBefore;  // this process's threads before the call
  std::set<DWORD> threadsLeft;    // threads started during the call, still there after it
};

// Threads started since the call began that are still there now.
std::set<DWORD> ThreadsStartedSince(const InstallRun& run) {
  const std::set<DWORD> now = ThreadsOfThisProcess();
  std::set<DWORD> started;
  std::set_difference(now.begin(), now.end(), run.threadsBefore.begin(), run.threadsBefore.end(),
                      std::inserter(started, started.end()));
  return started;
}

class DrvhelpDialogs : public testing::Test {
 protected:
  void SetUp() override {
    HKEY monitor = nullptr;
    monitorKeyExisted_ = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMonitorKey, 0, KEY_READ, &monitor) == ERROR_SUCCESS;
    if (monitor) RegCloseKey(monitor);
    Reset();
  }

  // A fresh package, logs, settings, port key and program folder (for each row).
  void Reset() {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    // A folder of its own for each row: a program that still holds a file of the last
    // one (the helper program it started) cannot spoil the next.
    static int row = 0;
    if (!work_.empty()) RemoveWork();
    work_ = std::string(temp) + "drvhelp_dialogs_test_" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++row);
    source_ = work_ + "\\pkg";
    ASSERT_TRUE(CreateDirectoryA(work_.c_str(), nullptr)) << GetLastError();
    ASSERT_TRUE(CreateDirectoryA(source_.c_str(), nullptr)) << GetLastError();
    const std::string standins = BinFolder() + "faxstandins\\";
    ASSERT_TRUE(CopyFileA((standins + "full\\spoolwright.dll").c_str(), (source_ + "\\spoolwright.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((standins + "drvhelp.exe").c_str(), (source_ + "\\drvhelp.exe").c_str(), FALSE));
    WriteWholeFile(source_ + "\\spoolwright.ini",
                   std::string("[PRINTER_") + kPrinterName + "]\r\nPrintName=" + kPrinterName +
                       "\r\nIDS_USBString=USB001\r\n");
    WriteWholeFile(source_ + "\\a.txt", "one\n");
    SetEnv("TANZ_SPOOLWRIGHT_LOG", work_ + "\\calls.bin");
    SetEnv("TANZ_SPOOLWRIGHT_CONTROL", work_ + "\\control.txt");
    SetEnv("TANZ_HELPER_PROGRAM_LOG", work_ + "\\helper.log");
    SetEnv("TANZ_TEST_CM_LOG", work_ + "\\cm.log");
    SetEnv("TANZ_TEST_PORT_WIZARD_LOG", work_ + "\\wizard.log");
    SetEnv("TANZ_TEST_HELPER_WAIT_MS", "0");
    SetEnv("TANZ_TEST_PRINTER_POLL_MS", "100");
    SetEnvironmentVariableA("TANZ_TEST_PORT_WIZARD", nullptr);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kPortsKey);
    RemoveFaxFolder();
  }

  void TearDown() override {
    RemoveWork();
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kPortsKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kPortsKey);
    if (!monitorKeyExisted_) RegDeleteKeyA(HKEY_LOCAL_MACHINE, kMonitorKey);
    RemoveFaxFolder();
  }

  static void SetEnv(const char* name, const std::string& value) { SetEnvironmentVariableA(name, value.c_str()); }

  static void AddPorts(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      HKEY key = nullptr;
      const std::string path = std::string(kPortsKey) + "\\" + name;
      ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                ERROR_SUCCESS)
          << name;
      RegCloseKey(key);
    }
  }

  // The port key's subkeys in the registry's own order, read here independently.
  static std::vector<std::string> EnumeratedPorts() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPortsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
      char name[256];
      DWORD length = sizeof name;
      if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
  }

  // Loads the test build of the helper, calls drvhelpMain with "xxxxx<source>" and the
  // given fields while the user works the dialogs, and frees the helper as soon as the
  // call returns, as the installer does. A dialog the user leaves open is cancelled
  // after a while so that the call always ends (and counted).
  InstallRun Install(const std::string& fields, const User& user, HWND owner = nullptr) {
    InstallRun run;
    run.threadsBefore = ThreadsOfThisProcess();
    const HMODULE helper = LoadLibraryA((BinFolder() + "testvariant\\drvhelp.dll").c_str());
    EXPECT_NE(helper, nullptr) << GetLastError();
    if (!helper) return run;
    using Export = int(WINAPI*)(HWND, DWORD, const char*);
    const auto call = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(helper, "drvhelpMain")));
    EXPECT_NE(call, nullptr);
    if (!call) {
      FreeLibrary(helper);
      return run;
    }
    const DWORD installThread = GetCurrentThreadId();
    std::atomic<bool> returned{false};
    std::atomic<int> leftOpen{0};
    UiThreadWatch watch;
    std::thread userThread([&] {
      user(watch);
      // Watchdog: every step of the users below ends a dialog; one still up is a fault.
      for (int tick = 0; !returned && tick < 3000; ++tick) {
        if (tick >= 1500 && tick % 100 == 0) {
          EnumThreadWindows(installThread, CancelVisibleWindow, reinterpret_cast<LPARAM>(&leftOpen));
        }
        Sleep(10);
      }
    });
    const std::string text = "xxxxx" + source_ + fields;
    run.result = call(owner, 0, text.c_str());
    returned = true;
    FreeLibrary(helper);
    userThread.join();
    run.dialogsLeftOpen = leftOpen;
    while (watch.WaitForDialog(0)) ++run.dialogsUnattended;
    run.threadsLeft = ThreadsStartedSince(run);
    return run;
  }

  std::vector<LoggedCall> Calls() const { return ReadCalls(work_ + "\\calls.bin"); }
  std::string WizardLog() const { return ReadWholeFile(work_ + "\\wizard.log"); }
  std::string HelperLog() const { return ReadWholeFile(work_ + "\\helper.log"); }
  void ControlLibrary(const std::string& lines) const { WriteWholeFile(work_ + "\\control.txt", lines); }

  static std::string FaxFolder() {
    char programs[MAX_PATH] = {};
    GetEnvironmentVariableA("ProgramFiles", programs, sizeof programs);
    return std::string(programs) + "\\NORVEL TASCOMI\\tessaline 7310MF\\Fax";
  }
  static bool FaxFolderHasFiles() {
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA((FaxFolder() + "\\*.txt").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
  }

 private:
  static void RemoveFilesIn(const std::string& folder) {
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const std::string path = folder + "\\" + found.cFileName;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  // Only the fax folder is ours; its parents go only while they are empty.
  static void RemoveFaxFolder() {
    std::string folder = FaxFolder();
    RemoveFilesIn(folder);
    for (int level = 0; level < 3; ++level) {
      RemoveDirectoryA(folder.c_str());
      folder.erase(folder.find_last_of('\\'));
    }
  }
  void RemoveWork() const {
    RemoveFilesIn(source_);
    RemoveDirectoryA(source_.c_str());
    RemoveFilesIn(work_);
    RemoveDirectoryA(work_.c_str());
  }

  std::string work_;
  std::string source_;
  bool monitorKeyExisted_ = false;
};

// ---------------------------------------------------------------------------------------
// The questions: which dialogs come, what each click leads to, what is recorded.

struct DialogStep {
  int dialog;              // the dialog expected next (101, 102, 103)
  std::vector<int> clicks; // controls clicked in order; the last one ends it
};

struct PathCase {
  const char* name;
  const char* fields;
  std::vector<DialogStep> steps;
  int result;
  bool installs;  // the library was called (and the files copied)
  const char* port;
  int connection;
  int setAsDefault;
};

const PathCase kPathCases[] = {
    // asked: field 1 is neither "USB" nor "NET" (compared case-sensitively)
    {"ask_usb", "/usb/OFF", {{101, {IDOK}}}, 0, true, "", 0, 0},
    {"ask_tcpip_file_default", "/ask", {{101, {kTcpIp, IDOK}}, {102, {kSetDefault, IDOK}}}, 0, true, "FILE:", 1, 1},
    {"ask_cancel", "/usb", {{101, {IDCANCEL}}}, -1, false, "", 0, 0},
    {"ask_tcpip_then_usb_ok", "/x/OFF", {{101, {kTcpIp, kUsb, IDOK}}}, 0, true, "", 0, 0},
    {"ask_tcpip_cancel_port", "/x", {{101, {kTcpIp, IDOK}}, {102, {IDCANCEL}}}, -1, false, "", 0, 0},
    // the network: the port question only
    {"net_file", "//NET", {{102, {IDOK}}}, 0, true, "FILE:", 1, 0},
    {"net_cancel", "/NET", {{102, {IDCANCEL}}}, -1, false, "", 0, 0},
};

TEST_F(DrvhelpDialogs, EachPathAsksItsDialogsAndRecordsTheAnswers) {
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(c.name);
    Reset();
    std::vector<int> seen;
    std::vector<std::wstring> captions;
    const InstallRun run = Install(c.fields, [&](UiThreadWatch& watch) {
      for (const DialogStep& step : c.steps) {
        UiDriver user(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
        seen.push_back(WaitUntilShown(user.dialog()) ? DialogIdOf(user.dialog()) : 0);
        if (!user.dialog() || seen.back() != step.dialog) return;
        captions.push_back(WindowTextW(user.dialog()));
        for (const int id : step.clicks) user.Click(id);
      }
    });
    std::vector<int> expectedSeen;
    for (const DialogStep& step : c.steps) expectedSeen.push_back(step.dialog);
    EXPECT_EQ(seen, expectedSeen);
    for (const std::wstring& caption : captions) EXPECT_EQ(caption, kCaption);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.dialogsLeftOpen, 0);
    const std::vector<LoggedCall> calls = Calls();
    if (!c.installs && c.result == -1) {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(HelperLog(), "");
      EXPECT_FALSE(FaxFolderHasFiles());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    const PrinterSetupRecord& record = calls[0].record;
    EXPECT_EQ(FieldText(record.PortName, sizeof record.PortName), c.port);
    EXPECT_EQ(record.Connection, c.connection);
    EXPECT_EQ(record.SetAsDefault, c.setAsDefault);
    EXPECT_TRUE(FaxFolderHasFiles());
  }
}

// ---------------------------------------------------------------------------------------
// The port list and the port wizard.

std::vector<std::string> FortyPorts() {
  std::vector<std::string> names;
  for (int n = 1; n <= 40; ++n) names.push_back("IP_127.0.0." + std::to_string(n));
  return names;
}

TEST_F(DrvhelpDialogs, PortListHoldsFileAndEveryPortWithTheLastEnumeratedSelected) {
  AddPorts(FortyPorts());
  const std::vector<std::string> enumerated = EnumeratedPorts();
  ASSERT_EQ(enumerated.size(), 40u);
  std::multiset<std::string> listed;
  std::string selected;
  bool existingChecked = false;
  const InstallRun run = Install("/NET", [&](UiThreadWatch& watch) {
    UiDriver user(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
    if (!WaitUntilShown(user.dialog())) return;
    for (int i = 0; i < user.ItemCount(kPortList); ++i) listed.insert(user.ItemText(kPortList, i));
    selected = user.Text(kPortList);
    existingChecked = IsDlgButtonChecked(user.dialog(), kExisting) == BST_CHECKED;
    EXPECT_TRUE(user.SavePicture(kShots, "102_port_40_ports_en"));
    user.Click(IDOK);
  });
  std::multiset<std::string> expected(enumerated.begin(), enumerated.end());
  expected.insert("FILE:");
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(selected, enumerated.back());
  EXPECT_TRUE(existingChecked);
  EXPECT_EQ(run.result, 0);
  const std::vector<LoggedCall> calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(FieldText(calls[0].record.PortName, sizeof calls[0].record.PortName), enumerated.back());
}

struct WizardCase {
  const char* name;
  const char* standIn;  // TANZ_TEST_PORT_WIZARD; empty: Wine's own AddPortA
  bool dialogEnds;
  const char* port;     // recorded when the dialog ends
};

const WizardCase kWizardCases[] = {
    {"makes_a_port", "adds", true, "IP_127.0.0.41"},
    {"cancelled", "cancelled", false, ""},
    {"success_without_new_port", "no-new-key", false, ""},
    {"wine_add_port_fails", "", false, ""},
};

TEST_F(DrvhelpDialogs, PortWizardEndsTheDialogOnlyWithANewPort) {
  for (const WizardCase& c : kWizardCases) {
    SCOPED_TRACE(c.name);
    Reset();
    AddPorts(FortyPorts());
    if (*c.standIn) SetEnv("TANZ_TEST_PORT_WIZARD", c.standIn);
    bool stayedOpen = false, newPortStillChecked = false;
    HWND dialog = nullptr;
    const InstallRun run = Install("/NET", [&](UiThreadWatch& watch) {
      UiDriver user(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
      dialog = user.dialog();
      if (!WaitUntilShown(dialog)) return;
      user.Click(kNewPort);
      user.Click(IDOK);  // the wizard runs inside this click
      stayedOpen = IsWindowVisible(dialog) != FALSE;  // EndDialog hides at once
      newPortStillChecked = IsDlgButtonChecked(dialog, kNewPort) == BST_CHECKED;
      if (stayedOpen) user.Click(IDCANCEL);
    });
    EXPECT_EQ(run.dialogsLeftOpen, 0);
    if (*c.standIn) {
      char owner[32];
      std::snprintf(owner, sizeof owner, "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(dialog)));
      EXPECT_EQ(WizardLog(), std::string("(null)|") + owner + "|Standard TCP/IP Port\n");
    }
    const std::vector<LoggedCall> calls = Calls();
    if (c.dialogEnds) {
      EXPECT_FALSE(stayedOpen);
      EXPECT_EQ(run.result, 0);
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(FieldText(calls[0].record.PortName, sizeof calls[0].record.PortName), c.port);
      EXPECT_EQ(calls[0].record.Connection, 1);
    } else {
      EXPECT_TRUE(stayedOpen);
      EXPECT_TRUE(newPortStillChecked);
      EXPECT_EQ(run.result, -1);  // cancelled afterwards: nothing stored or installed
      EXPECT_TRUE(calls.empty());
    }
  }
}

// ---------------------------------------------------------------------------------------
// Languages: the test build tags each language's texts; UTF-16 keeps the Cyrillic tag.

TEST_F(DrvhelpDialogs, ThreadLocalePicksTheDialogLanguage) {
  ASSERT_EQ(GetACP(), 1252u);  // the Cyrillic tag cannot survive an ANSI round trip here
  const struct {
    LANGID locale;
    const wchar_t* prompt;
  } cases[] = {
      {0x0807, L"[2055] Please select the appropriate setting."},
      {0x0419, L"[1049 \x041F\x0440\x043E\x0431\x0430] Please select the appropriate setting."},
      {0x0409, L"Please select the appropriate setting."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    Reset();
    std::wstring prompt, caption;
    const ThreadLocaleScope locale(c.locale);
    const InstallRun run = Install("/NET", [&](UiThreadWatch& watch) {
      UiDriver user(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
      if (!user.dialog()) return;
      prompt = WindowTextW(user.Control(kPortPrompt));
      caption = WindowTextW(user.dialog());
      user.Click(IDCANCEL);
    });
    EXPECT_EQ(prompt, c.prompt);
    EXPECT_EQ(caption, kCaption);
    EXPECT_EQ(run.result, -1);
  }
}

// Over the installer's window when it passes one, else over the screen's middle.
TEST_F(DrvhelpDialogs, DialogsCentreOverTheirOwner) {
  const HWND installer = CreateWindowExA(0, "STATIC", "installer", WS_POPUP | WS_VISIBLE, 40, 60, 700, 500,
                                         nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(installer, nullptr);
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT installerRect{};
  GetWindowRect(installer, &installerRect);
  const struct {
    const char* name;
    HWND owner;
    RECT around;
  } cases[] = {{"installer window", installer, installerRect}, {"no owner", nullptr, screen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    RECT box{};
    const InstallRun run = Install("/NET", [&](UiThreadWatch& watch) {
      UiDriver user(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
      if (!WaitUntilShown(user.dialog())) return;
      GetWindowRect(user.dialog(), &box);
      user.Click(IDCANCEL);
    }, c.owner);
    EXPECT_EQ(run.result, -1);
    EXPECT_NEAR((box.left + box.right) / 2, (c.around.left + c.around.right) / 2, 1);
    EXPECT_NEAR((box.top + box.bottom) / 2, (c.around.top + c.around.bottom) / 2, 1);
  }
  DestroyWindow(installer);
}

// Pictures of the three dialogs in English and in the tagged German.
TEST_F(DrvhelpDialogs, PicturesOfTheDialogsInEnglishAndGerman) {
  AddPorts(FortyPorts());
  for (const auto& [locale, suffix] : {std::pair<LANGID, const char*>{0x0409, "en"}, {0x0807, "de_tagged"}}) {
    SCOPED_TRACE(suffix);
    Reset();
    AddPorts(FortyPorts());
    const ThreadLocaleScope scope(locale);
    const std::string tag(suffix);
    Install("/ask", [&](UiThreadWatch& watch) {
      UiDriver connection(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
      if (!WaitUntilShown(connection.dialog())) return;
      EXPECT_TRUE(connection.SavePicture(kShots, "101_connection_" + tag));
      connection.Click(kTcpIp);
      connection.Click(IDOK);
      UiDriver port(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
      if (!WaitUntilShown(port.dialog())) return;
      EXPECT_TRUE(port.SavePicture(kShots, "102_port_40_ports_" + tag));
      port.Click(IDCANCEL);
    });
    Reset();
    Install("/USB", [&](UiThreadWatch& watch) {
      UiDriver wait(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
      if (!WaitUntilShown(wait.dialog())) return;
      EXPECT_TRUE(wait.SavePicture(kShots, "103_usb_wait_" + tag));
      wait.Click(IDCANCEL);
    });
  }
}

// ---------------------------------------------------------------------------------------
// The USB wait.

// A real printer of the prefix by the fax printer's name, on FILE:, with Wine's
// PostScript driver and the test description; removed again at the end.
class ScopedTestPrinter {
 public:
  ScopedTestPrinter() = default;
  ScopedTestPrinter(const ScopedTestPrinter&) = delete;
  ScopedTestPrinter& operator=(const ScopedTestPrinter&) = delete;
  ~ScopedTestPrinter() { Remove(); }

  bool Add() {
    char driverDir[MAX_PATH] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(driverDir), sizeof driverDir, &needed)) {
      return false;
    }
    const std::string ppd = std::string(driverDir) + "\\faxtest.ppd";
    if (!CopyFileA((BinFolder() + "faxstandins\\faxtest.ppd").c_str(), ppd.c_str(), FALSE)) return false;
    DRIVER_INFO_3A driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<char*>(kTestDriver);
    driver.pDriverPath = const_cast<char*>("wineps.drv");
    driver.pDataFile = const_cast<char*>("faxtest.ppd");
    driver.pConfigFile = const_cast<char*>("wineps.drv");
    if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES)) return false;
    PRINTER_INFO_2A info{};
    info.pPrinterName = const_cast<char*>(kPrinterName);
    info.pPortName = const_cast<char*>("FILE:");
    info.pDriverName = const_cast<char*>(kTestDriver);
    info.pPrintProcessor = const_cast<char*>("WinPrint");
    info.pDatatype = const_cast<char*>("RAW");
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    const HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!printer) return false;
    ClosePrinter(printer);
    return true;
  }

  static void Remove() {
    PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    if (OpenPrinterA(const_cast<char*>(kPrinterName), &printer, &defaults)) {
      DeletePrinter(printer);
      ClosePrinter(printer);
    }
    DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(kTestDriver));
  }
};

TEST_F(DrvhelpDialogs, UsbWaitEndsWhenThePrinterAppearsAndLeavesNothingRunning) {
  ScopedTestPrinter printer;
  ScopedTestPrinter::Remove();
  bool added = false, stillWaitingBeforeAdd = false;
  std::wstring prompt;
  const InstallRun run = Install("/USB", [&](UiThreadWatch& watch) {
    UiDriver user(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
    if (!user.dialog() || DialogIdOf(user.dialog()) != 103) return;
    prompt = WindowTextW(user.Control(kUsbPrompt));
    // The printer is missing for three seconds (thirty polls), then appears.
    Sleep(3000);
    stillWaitingBeforeAdd = IsWindowVisible(user.dialog()) != FALSE;
    added = printer.Add();
  });
  // The host freed the helper as soon as the call returned: a thread left in it would
  // fault the process within the next poll.
  Sleep(3000);
  EXPECT_TRUE(added);
  EXPECT_TRUE(stillWaitingBeforeAdd);
  EXPECT_EQ(prompt, L"Please make sure the printer is connected to the USB port and powered on.");
  EXPECT_EQ(run.result, -2);
  EXPECT_EQ(run.dialogsLeftOpen, 0);
  EXPECT_TRUE(run.threadsLeft.empty()) << run.threadsLeft.size() << " threads left";
}

TEST_F(DrvhelpDialogs, UsbWaitCancelledWithoutPrinterLeavesNothingRunning) {
  ScopedTestPrinter::Remove();
  const InstallRun run = Install("/USB", [&](UiThreadWatch& watch) {
    UiDriver user(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
    if (!user.dialog() || DialogIdOf(user.dialog()) != 103) return;
    Sleep(300);  // a few polls, so the thread is in its loop when the user cancels
    user.Click(IDCANCEL);
  });
  Sleep(3000);
  EXPECT_EQ(run.result, -2);
  EXPECT_EQ(run.dialogsLeftOpen, 0);
  EXPECT_TRUE(run.threadsLeft.empty()) << run.threadsLeft.size() << " threads left";
}

// The installer frees the helper the moment the export returns. A wait thread caught
// inside a slow printer open then is either waited for (within the join time) or keeps
// the helper loaded through its own reference until it has finished: the process must
// live on without a fault and, soon after, without the thread.
TEST_F(DrvhelpDialogs, UsbWaitThreadInsideASlowOpenOutlivesNoneOfTheHelper) {
  ScopedTestPrinter::Remove();
  const struct {
    const char* name;
    const char* joinMs;
    bool endedByReturn;  // the join covers the open: gone when the export returns
  } cases[] = {
      {"joined", "", true},
      {"join_time_too_short", "200", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    SetEnv("TANZ_TEST_PRINTER_OPEN_DELAY_MS", "1500");
    if (*c.joinMs) SetEnv("TANZ_TEST_WAIT_JOIN_MS", c.joinMs);
    const InstallRun run = Install("/USB", [&](UiThreadWatch& watch) {
      UiDriver user(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
      if (!WaitUntilShown(user.dialog())) return;
      Sleep(300);  // past the first poll: the thread sits in the slow open
      user.Click(IDCANCEL);
    });
    SetEnvironmentVariableA("TANZ_TEST_PRINTER_OPEN_DELAY_MS", nullptr);
    SetEnvironmentVariableA("TANZ_TEST_WAIT_JOIN_MS", nullptr);
    EXPECT_EQ(run.result, -2);
    EXPECT_EQ(run.dialogsLeftOpen, 0);
    if (c.endedByReturn) {
      EXPECT_TRUE(run.threadsLeft.empty()) << run.threadsLeft.size() << " threads left";
    }
    Sleep(3000);  // the helper is freed: a thread still in its code would fault by now
    EXPECT_TRUE(ThreadsStartedSince(run).empty());
  }
}

TEST_F(DrvhelpDialogs, NoUsbWaitWhenTheLibrarySaysSoOrTheTextSaysOff) {
  const struct {
    const char* name;
    const char* fields;
    const char* control;
  } cases[] = {
      {"library_answers_2", "/USB", "InstallPrinter=2\n"},
      {"off", "/USB/OFF", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    ControlLibrary(c.control);
    const InstallRun run = Install(c.fields, [](UiThreadWatch&) {});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.dialogsLeftOpen, 0);
    EXPECT_EQ(run.dialogsUnattended, 0);
    EXPECT_EQ(Calls().size(), 1u);
  }
}

}  // namespace
}  // namespace faxinstall
