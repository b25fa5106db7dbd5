#pragma once
// Stand-ins around the main scan dialog for the tests that run it in this process: the
// data source's site (settings in memory, a record of what the dialog asks of the data
// source), scripted file dialogs, recorded message boxes and a temporary file.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <utility>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "scanner/tanzelot/ui/favorites/favorite_ui_win.h"
#include "scanner/tanzelot/ui/gdiplus/my_gdiplus_win.h"
#include "scanner/tanzelot/ui/main/dlg_ui_main_win.h"
#include "scanner/tanzelot/ui/progress/dlg_ui_progress_win.h"
#include "testbed/uidriver/ui_driver_win.h"
#include "tests/native/settings/memory_settings.h"
#include "tests/wine/ui_gdiplus/recording_gdiplus.h"

namespace tanzelot {

class StandInProgressSite : public ProgressDialogSite {
 public:
  HWND MainWindow() override { return nullptr; }
  void InvalidatePreviewImage() override {}
  HWND CentreReference() override { return nullptr; }
  double Scale() override { return 1.0; }
  void StoreWindowPosition(const char*) override {}
};

// The file the user "chooses" in Save and Load.
class ScriptedFileDialogs : public FileDialogs {
 public:
  std::optional<std::string> AskSave(HWND, const std::string&, const std::string&) override { return path; }
  std::optional<std::string> AskOpen(HWND, const std::string&, const std::string&) override { return path; }
  std::optional<std::string> path;
};

class StandInSite : public MainDialogSite {
 public:
  SettingsBackend& Settings() override { return settings; }
  std::string ProductName() override { return "tessaline 7310MF"; }
  std::string HostProductName() override { return hostName; }
  CMyGdiplus& Gdiplus() override { return gdiplus; }
  double MainRatio() override { return ratio; }
  HWND HostWindow() override { return hostWindow; }
  ScanSession* Session() override {
    // The preview's threads ask at the start of each scan or re-processing pass.
    if (GetCurrentThreadId() != ownerThread && onAskOffThread) onAskOffThread();
    return session;
  }
  CDlgUiProgress& Progress() override { return progress; }
  int QueryFeeder(bool* paper) override {
    NoteSessionUse();
    *paper = feederPaper;
    return feederStatus;
  }
  int BuildFinalParameters(BuilderInputs) override {
    NoteSessionUse();
    return 0;
  }
  void AnnounceTransfer() override {
    ++announced;
    transferAnnounced = true;
  }
  bool TransferAnnounced() override { return transferAnnounced; }
  void RequestClose() override { ++closeRequests; }
  int ReportError(HWND, int code, UINT) override {
    errors.push_back(code);
    return IDOK;
  }
  bool ChooseConnection(HWND) override {
    commandRunningInModal = commandRunning;
    ++connectionDialogs;
    return connectionAnswer;
  }
  void ShowAbout(HWND) override {
    commandRunningInModal = commandRunning;
    ++aboutBoxes;
  }
  std::string HelpFilePath() override { return helpFile; }
  UiStateStores StateStores() override {
    NoteSessionUse();
    if (dialog != nullptr) workerRanAtStateAccess.push_back(dialog->preview().reprocessRunning());
    UiStateStores stores;
    stores.settings = &settings;
    return stores;
  }
  void DeletePreviewCache() override {}
  void CommandRunning(bool running) override {
    commandRunning = running;
    if (running && onCommandStart) std::exchange(onCommandStart, nullptr)();
  }
  int ModelIndex() override { return modelIndex; }
  std::string DeviceName() override { return "7310MF"; }
  FileDialogs& FavoriteFileDialogs() override { return fileDialogs; }
  bool ThemedDrawing() override { return themed; }
  bool RefreshThemedDrawing() override {
    if (!themeVersion) return false;
    themed = themedAfterChange;
    return true;
  }

  void NoteSessionUse() {
    if (dialog != nullptr) passRanAtSessionUse.push_back(dialog->preview().reprocessPassRunning());
  }

  MemorySettings settings;
  ScriptedFileDialogs fileDialogs;
  int modelIndex = 3;
  testing::RecordingGdiplus library;
  CMyGdiplus gdiplus{library};
  StandInProgressSite progressSite;
  CDlgUiProgress progress{progressSite};
  std::string hostName = "tanzhost";
  double ratio = 1.0;
  bool feederPaper = false;
  int feederStatus = 0;
  std::string helpFile;
  bool connectionAnswer = false;
  bool commandRunning = false;
  bool commandRunningInModal = false;
  int announced = 0;
  std::atomic<bool> transferAnnounced{false};  // the engine's word: the host has pages to take
  int closeRequests = 0;
  int connectionDialogs = 0;
  int aboutBoxes = 0;
  std::vector<int> errors;
  std::vector<bool> workerRanAtStateAccess;
  // At each use of the scan session by a command (the feeder, the final parameters, the
  // kept preview): whether a re-processing pass was under way.
  std::vector<bool> passRanAtSessionUse;
  std::function<void()> onCommandStart;  // once, as the next command starts
  CDlgUiMain* dialog = nullptr;
  HWND hostWindow = nullptr;       // the window the host passed; none by default
  ScanSession* session = nullptr;  // none: the dialog works without a scanner
  const DWORD ownerThread = GetCurrentThreadId();  // the dialog's
  std::function<void()> onAskOffThread;  // set before the dialog starts
  bool themed = false;             // the application's themed-drawing flag
  bool themeVersion = true;        // a Windows version that draws themed at all
  bool themedAfterChange = false;  // what the flag becomes after a change of theme
};

struct RecordedBox {
  std::string text;
  std::string caption;
};
inline std::vector<RecordedBox> g_boxes;
inline int RecordBox(HWND, const char* text, const char* caption, UINT) {
  g_boxes.push_back({text ? text : "", caption ? caption : ""});
  return IDOK;
}


// A file in the test's own temporary folder, removed when the case ends.
class TempFile {
 public:
  explicit TempFile(const char* name) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    folder_ = std::string(folder) + "tanz_favourites_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder_.c_str(), nullptr);
    path_ = folder_ + "\\" + name;
    DeleteFileA(path_.c_str());
  }
  ~TempFile() {
    DeleteFileA(path_.c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_; }
  std::vector<uint8_t> Read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const uint8_t* data, size_t size) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  std::string folder_;
  std::string path_;
};

// A command as its button or tool sends it, run by the host's loop; returns once it ran.
inline void Press(testbed::UiDriver& user, testbed::UiThreadWatch& watch, int command) {
  PostMessageA(user.dialog(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
  watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
}

// Shows the dialog as the data source does and plays the host's loop (every message
// through PreTranslateDialogMessage) until the user, on a thread of its own, is done.
template <class User>
void RunMainDialogWhileDriven(CDlgUiMain& dialog, User&& user) {
  testbed::UiThreadWatch watch;
  ASSERT_TRUE(dialog.CreateForHost(nullptr, true));
  std::atomic<bool> done{false};
  const DWORD loopThread = GetCurrentThreadId();
  std::thread driver([&] {
    testbed::UiDriver driven(dialog.GetSafeHwnd(), &watch);
    user(driven, watch);
    done = true;
    PostThreadMessageA(loopThread, WM_NULL, 0, 0);
  });
  while (!done) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!dialog.PreTranslateDialogMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  driver.join();
}

}  // namespace tanzelot
