// Events 5, 6, 7 and 9: the main scan dialog over the application object and the engine.
#include <windows.h>

#include <cstring>
#include <string>

#include "common/win/module_path.h"
#include "scanner/tanzelot/engine/app/app_strings.h"
#include "scanner/tanzelot/engine/app/app_strings_win.h"
#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/ds_shared_state.h"
#include "scanner/tanzelot/engine/app/preview_temp_file.h"
#include "scanner/tanzelot/engine/app/report_scan_error.h"
#include "scanner/tanzelot/engine/glue/connection_dialog.h"
#include "scanner/tanzelot/engine/glue/glue_common.h"
#include "scanner/tanzelot/engine/glue/main_dialog_events.h"
#include "scanner/tanzelot/engine/glue/progress_events.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/feeder_check.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "scanner/tanzelot/ui/about/dlg_ui_about_win.h"
#include "scanner/tanzelot/ui/favorites/favorite_ui_win.h"
#include "scanner/tanzelot/ui/main/dlg_ui_main_win.h"
#include "scanner/tanzelot/ui/progress/dlg_ui_progress_win.h"

namespace tanzelot {
namespace {

// Lives only on the stack of ShowAbout below, for the length of one modal about box; both answers
// are fetched from the application object when asked, so it keeps no state.
class AppAboutSite : public AboutBoxSite {
 public:
  std::string DeviceName() override { return GetAppCString(appstr::kDeviceName); }
  double Scale() override { return TheApp().versionDialogScale(); }
};

// The data source around its main dialog: the application object, the shared state and
// the engine.
class AppMainDialogSite : public MainDialogSite {
 public:
  SettingsBackend& Settings() override { return TheApp().settings(); }
  std::string ProductName() override { return TheApp().productName(); }
  std::string HostProductName() override {
    const DeVuvez* engine = TheApp().engine();
    if (engine == nullptr) return std::string();
    const char* name = engine->appIdentity.ProductName;
    // The length is bounded by the field's size, so a name that fills the whole array without a
    // terminating zero is not read past its end.
    return std::string(name, strnlen(name, sizeof(engine->appIdentity.ProductName)));
  }
  CMyGdiplus& Gdiplus() override { return TheApp().gdiplus(); }
  double MainRatio() override { return TheApp().mainDialogScale(); }
  HWND HostWindow() override { return SharedState().hostWindow; }
  ScanSession* Session() override { return SharedState().scanSession; }
  CDlgUiProgress& Progress() override { return TheProgressDialog(); }

  // Gives two answers: the return value says whether the feeder could be asked, and `paper`
  // becomes true only if that worked, the feeder is usable and it holds paper. With no session
  // scanner it returns before writing `paper`, so the caller's value stays.
  int QueryFeeder(bool* paper) override {
    WqScanner_BaseScanner* scanner = SessionScanner();
    if (scanner == nullptr) return status::kBadArgument;
    HostScannerHold hold;
    const FeederAnswer answer = AskFeeder(scanner);
    *paper = answer.status == status::kOk && answer.usable && answer.paper;
    return answer.status;
  }
  // `in` is a copy: the dialog's other choices pass through, while the store, the scanner and the
  // feeder question are replaced by those of the session. The result goes to the shared current
  // parameters, which OnScanParameters hands out for the pages while the user interface is shown.
  int BuildFinalParameters(BuilderInputs in) override {
    const BuilderInputs scanner = FinalScanInputs(TheApp().settings());
    in.settings = scanner.settings;
    in.scanner = scanner.scanner;
    // This callable only captures the scanner and takes no lock itself, so it has to run while the
    // hold below is in force.
    in.askFeeder = scanner.askFeeder;
    // The builder asks the scanner for its defaults and its feeder.
    HostScannerHold hold;
    return BuildScanParameters(&SharedState().currentParameters, request::kFinalScan, in);
  }
  void AnnounceTransfer() override {
    // Must be zero before the transfer is announced: OnScanParameters takes an odd count for a
    // back side. A leftover 1 would make the first page of a duplex job count as one and could
    // turn it upside down.
    SharedState().pageCounter = 0;
    if (DeVuvez* engine = TheApp().engine()) engine->SendXferReady();
  }
  bool TransferAnnounced() override {
    const DeVuvez* engine = TheApp().engine();
    return engine != nullptr && engine->transferReady;
  }
  void RequestClose() override { TheApp().facade().SendCloseDsRequest(); }
  int ReportError(HWND owner, int code, UINT style) override { return ReportScanError(owner, TheApp(), code, style); }
  bool ChooseConnection(HWND owner) override { return AskConnectionOver(owner) == status::kOk; }
  void ShowAbout(HWND owner) override {
    // Declared before the dialog that refers to it, so it is destroyed after it.
    AppAboutSite site;
    CDlgUiAbout about(site);
    about.SetOwnerWindow(owner);
    about.DoModal();
  }
  std::string HelpFilePath() override {
    // The help file sits beside the data source under the help file's own name.
    const std::string module = tanz::ModuleFileName(TheApp().instanceHandle());
    // Both separators count. For "C:\dir\a.ds" the last one is at 6, so the first 7 characters,
    // "C:\dir\", are kept and the file name is appended. A path without a separator gives an empty
    // result.
    const size_t slash = module.find_last_of("\\/");
    if (module.empty() || slash == std::string::npos) return std::string();
    return module.substr(0, slash + 1) + "T7310THP.chm";
  }
  UiStateStores StateStores() override {
    // The returned structure carries bare pointers into these two members, since local strings
    // would be gone on return. They hold until the next call assigns the members again, so a
    // caller should not keep them longer.
    uiInfoPath_ = GetAppCString(appstr::kDialogStateFile);
    previewCachePath_ = GetAppCString(appstr::kPreviewCacheFile);
    UiStateStores stores;
    stores.settings = &TheApp().settings();
    stores.session = SharedState().scanSession;
    stores.uiInfoPath = uiInfoPath_.c_str();
    stores.previewCachePath = previewCachePath_.c_str();
    return stores;
  }
  void DeletePreviewCache() override { DeletePreviewTempFile(); }
  void CommandRunning(bool running) override {
    if (DeVuvez* engine = TheApp().engine()) engine->uiCommandRunning = running;
  }
  int ModelIndex() override { return TheApp().modelIndex(); }
  std::string DeviceName() override { return GetAppCString(appstr::kDeviceName); }
  FileDialogs& FavoriteFileDialogs() override { return fileDialogs_; }
  bool ThemedDrawing() override { return TheApp().themedDrawing(); }
  bool RefreshThemedDrawing() override { return TheApp().RefreshThemedDrawing(); }

 private:
  CommonFileDialogs fileDialogs_;
  std::string uiInfoPath_;
  std::string previewCachePath_;
};

// Made on first use, on the host's thread, never while the library loads; deleted when
// the library is unloaded (by then no source is open, so it has no window or thread).
CDlgUiMain* g_mainDialog = nullptr;

// Only OnEnableWithDialog comes through here. The other handlers read the pointer directly, so an
// event arriving before the first enable finds null and does not create a dialog. The one static
// site serves a dialog made after DeleteMainDialog as well.
CDlgUiMain& TheMainDialog() {
  static AppMainDialogSite site;
  if (g_mainDialog == nullptr) g_mainDialog = new CDlgUiMain(site);
  return *g_mainDialog;
}

}  // namespace

void DeleteMainDialog() {
  delete g_mainDialog;
  g_mainDialog = nullptr;
}

// Drops the pointer without running the destructor; a DeleteMainDialog that follows then deletes
// null, which does nothing.
void AbandonMainDialog() { g_mainDialog = nullptr; }

int OnEnableWithDialog(DeVuvez& engine, CallbackRecord* record) {
  if (record == nullptr || record->data == nullptr) return status::kBadArgument;
  const auto* ui = static_cast<const twain::TW_USERINTERFACE*>(record->data);
  DsSharedState& shared = SharedState();
  shared.hostWindow = static_cast<HWND>(ui->hParent);
  shared.userInterfaceShown = ui->ShowUI != 0;
  shared.pageCounter = 0;
  (void)engine;

  CDlgUiMain& dialog = TheMainDialog();
  // The shared state above is already set when the window is created. If creation fails for a host
  // without the user interface, the event still succeeds and the main window handle is not set
  // here, so later handlers must cope with a dialog that has no window.
  if (!dialog.CreateForHost(shared.hostWindow, shared.userInterfaceShown)) {
    // A host that scans without the user interface does not need the window.
    return shared.userInterfaceShown ? status::kWrongState : status::kOk;
  }
  shared.mainWindow = dialog.GetSafeHwnd();
  TheApp().setMainWindow(shared.mainWindow);
  return status::kOk;
}

// Can run twice or without an enable before it, because the close event calls it too. Only the
// window is destroyed; the dialog object stays for the next enable.
int OnDisableDialog() {
  DsSharedState& shared = SharedState();
  if (CDlgUiMain* dialog = g_mainDialog) {
    if (dialog->GetSafeHwnd() != nullptr) dialog->DestroyWindow();
  }
  shared.mainWindow = nullptr;
  shared.userInterfaceShown = false;
  TheApp().setMainWindow(nullptr);
  return status::kOk;
}

int OnHostMessage(CallbackRecord* record) {
  if (record == nullptr || record->output == nullptr) return status::kBadArgument;
  int* consumed = static_cast<int*>(record->output);
  *consumed = 0;
  DeVuvez* engine = TheApp().engine();
  // For these hosts the dialog is not brought back by a passing message but only by
  // OnTransfersEnded. Without an engine the test is false and the message does bring it back.
  const bool reshowAtEnd = engine != nullptr && (engine->IsHostProduct("PaperPort Scan Manager") ||
                                                 engine->IsHostProduct("Nuance TWAIN") ||
                                                 engine->IsHostProduct("OmniPage") || engine->IsHostProduct("OMRON OMM"));
  // Comes before the event data is looked at, so even a call without a message shows the dialog
  // again.
  if (SharedState().userInterfaceShown && !reshowAtEnd) ReshowMainDialog();
  const auto* ev = static_cast<const twain::TW_EVENT*>(record->data);
  CDlgUiMain* dialog = g_mainDialog;
  if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr) return status::kOk;
  // Whichever way the host ended the transfers, the session is the preview's again.
  if (engine == nullptr || !engine->transferReady) dialog->preview().ReleaseWorker();
  // Checked only after the worker's release above, which must not depend on there being a message
  // to translate.
  if (ev == nullptr || ev->pEvent == nullptr) return status::kOk;
  MSG* msg = static_cast<MSG*>(ev->pEvent);
  *consumed = dialog->PreTranslateDialogMessage(msg) ? 1 : 0;
  return status::kOk;
}

int OnTransfersEnded() {
  if (SharedState().userInterfaceShown) ReshowMainDialog();
  return status::kOk;
}

// Counterpart of the ReleaseWorker call in OnHostMessage, which is skipped while the engine still
// has a transfer ready.
void HoldPreviewForTransfer() {
  CDlgUiMain* dialog = g_mainDialog;
  if (dialog != nullptr && dialog->GetSafeHwnd() != nullptr) dialog->preview().HoldWorker();
}

int ReshowMainDialog() {
  // A progress window means a page is under way, and the main dialog was hidden for it.
  // OnPageEndsProgress destroys that window first and then posts the message that leads here.
  if (TheProgressDialog().GetSafeHwnd() != nullptr) return status::kOk;
  CDlgUiMain* dialog = g_mainDialog;
  // OnHostMessage may call this for each message, so a dialog already visible is left alone.
  if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr || dialog->IsWindowVisible()) return status::kOk;
  dialog->Reshow();
  return status::kOk;
}

}  // namespace tanzelot
