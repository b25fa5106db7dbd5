/*
 * Runs the set-up utility from start-up to exit code. InitInstance calls StartUp, which settles
 * the options and the model, loads the resource library and the string table, and takes the
 * single-instance mutexes; the later steps use what the earlier ones stored in the members. It
 * then runs either the address dialog alone or RunSetup, which installs the device and picks a
 * dialog by run mode. The outcome is kept in exitCode_, which ExitInstance returns after releasing
 * the resource library and the sockets.
 */
#include "scanner/tanzzurovo/app/tanzzurovo_app_win.h"

#include <commctrl.h>

#include <string_view>

#include "common/text/checked_format.h"
#include "common/win/message_box.h"
#include "common/win/module_path.h"
#include "common/win/wait_cursor.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzzurovo/app/model_info.h"
#include "scanner/tanzzurovo/app/titles.h"
#include "scanner/tanzzurovo/install/network_scanner_installer_win.h"
#include "scanner/tanzzurovo/selconnect/sel_connect_dlg_win.h"
#include "scanner/tanzzurovo/setip/set_ip_dlg_win.h"

namespace tanzzurovo {
namespace {

bool StartSockets(tanz::SocketStartup& sockets) { return sockets.Start(); }
// StartUp calls through this pointer, which is never null: SetSocketStarterForTests puts
// StartSockets back when it is given null.
SocketStarter g_startSockets = StartSockets;

std::string TextOfKey(const char* key) {
  std::string text;
  tanz::TheStringTable().GetString(key, &text);
  return text;
}

std::string SystemDirectory() {
  char folder[MAX_PATH] = "";
  const UINT n = GetSystemDirectoryA(folder, sizeof(folder));
  // On success n is the length without the NUL, 19 for C:\Windows\system32; a buffer too small
  // gives the size needed instead, so both that case and 0 yield an empty string.
  return (n == 0 || n >= sizeof(folder)) ? std::string() : std::string(folder, n);
}

bool FileExists(const std::string& path) {
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace

void SetSocketStarterForTests(SocketStarter starter) { g_startSockets = starter ? starter : StartSockets; }

CTanzZurOvoApp::~CTanzZurOvoApp() = default;

void CTanzZurOvoApp::SetOptions(const CommandLineOptions& options) {
  runMode_ = options.runMode;
  quiet_ = options.quiet;
  maintenance_ = options.maintenance;
}

std::string CTanzZurOvoApp::ProgramName() const {
  const std::string path = tanz::ModuleFileName(nullptr);
  return std::string(ProgramBaseName(path));
}

void CTanzZurOvoApp::ShowStartupMessage(const char* text) const {
  tanz::ShowMessageBox(nullptr, text, ProgramName().c_str(), MB_OK);
}

std::string CTanzZurOvoApp::ModelText(int item) const { return GetModelInfoText(modelIndex_, item, environment_); }

int CTanzZurOvoApp::ModelProtocolSet() const { return GetModelProtocolSet(modelIndex_, environment_); }

bool CTanzZurOvoApp::LoadResourceLibrary(const std::string& folder) {
  const std::string name = ModelText(modelitem::kResourceLibrary);
  const std::string path = folder + "\\" + name;
  // An empty name is refused first, since the path would then be just the folder and a backslash.
  if (name.empty() || !FileExists(path)) {
    ShowStartupMessage(kMissingFileMessage);
    return false;
  }
  resourceModule_.reset(LoadLibraryA(path.c_str()));
  if (!resourceModule_) {
    ShowStartupMessage(kResourceLoadFailedMessage);
    return false;
  }
  setResourceHandle(resourceModule_.get());
  return true;
}

bool CTanzZurOvoApp::LoadStringTableFile(const std::string& folder) {
  const std::string name = ModelText(modelitem::kStringTableFile);
  const std::string path = folder + "\\" + name;
  if (name.empty() || !FileExists(path)) {
    ShowStartupMessage(kMissingFileMessage);
    return false;
  }
  // A file that cannot be read has shown the reader's own message.
  return tanz::TheStringTable().LoadStringTable(path.c_str()) == 0;
}

void CTanzZurOvoApp::MakeTitles() {
  deviceName_ = ModelText(modelitem::kDeviceName);
  deviceTitle_ = DeviceTitle(deviceName_);
  windowTitle_ = WindowTitle(deviceTitle_, TextOfKey("STR_S_UTIL_APPNAME"));
}

// Needs the string table and MakeTitles first, as the message takes its text and caption from
// them.
bool CTanzZurOvoApp::HoldSingleInstance() {
  if (singleInstance_.Acquire()) return true;
  const std::string text = TextOfKey("STR_ERR_NUTL_DUAL_BOOT");
  tanz::ShowMessageBox(nullptr, text.c_str(), windowTitle_.c_str(), MB_TOPMOST | MB_ICONERROR);
  return false;
}

bool CTanzZurOvoApp::StartUp() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);

  if (!g_startSockets(sockets_)) {
    char text[512] = "";
    // The text comes from the program's own module because the resource library is loaded only
    // later in the start-up.
    LoadStringA(instanceHandle(), kIdsSocketsFailed, text, sizeof(text));
    ShowStartupMessage(text);
    return false;
  }

  // The arguments only (WinMain's text): the program's own path, an installer's
  // temporary folder for instance, chooses neither the model nor the mode.
  const std::string commandLine = GetCommandLineA();
  const std::string_view arguments = ArgumentsOf(commandLine);
  SetOptions(ParseCommandLine(arguments));
  // Follows SetOptions because it reads runMode_, and precedes the ModelText calls below, which
  // look items up by modelIndex_.
  modelIndex_ = DetectModel(runMode_, arguments, tanz::ModuleFileName(nullptr));

  // Started by the data source, the files come from the system directory; started by
  // the installer, from the install folder.
  const std::string folder =
      runMode_ == runmode::kIpSelectOnly ? SystemDirectory() : ModelText(modelitem::kInstallFolder);
  if (!LoadResourceLibrary(folder)) return false;
  if (!LoadStringTableFile(folder)) return false;
  MakeTitles();
  return HoldSingleInstance();
}

BOOL CTanzZurOvoApp::InitInstance() {
  if (!StartUp()) {
    exitCode_ = exitcode::kStartupFailed;
    return FALSE;
  }
  if (runMode_ == runmode::kIpSelectOnly) {
    // exitCode_ keeps its initial kDone here, so a cancelled address dialog still ends the program
    // with 0.
    RunIPSelectOnly();
  } else {
    exitCode_ = RunSetup();
  }
  return FALSE;
}

int CTanzZurOvoApp::ExitInstance() {
  // The framework only borrows the handle that resourceModule_ owns, so it is cleared before the
  // module is let go.
  setResourceHandle(nullptr);
  resourceModule_.reset();
  sockets_.Stop();
  return exitCode_;
}

void CTanzZurOvoApp::RunIPSelectOnly() {
  CSetIPDlg dialog(*this);
  dialog.DoModal();
}

void CTanzZurOvoApp::RunNetworkSetting() {
  CSetIPDlg dialog(*this);
  if (dialog.DoModal() != IDCANCEL) return;
  const std::string text = TextOfKey("STR_M_UNFINISH_NETSETTING");
  tanz::ShowMessageBox(nullptr, text.c_str(), deviceTitle_.c_str(), MB_TOPMOST | MB_ICONWARNING);
}

void CTanzZurOvoApp::ShowUsbMessage() const {
  // The text comes from outside the program: only its one %s is filled.
  const std::string text = tanz::FormatChecked(TextOfKey("STR_DEVICE_CONNECT"), {deviceName_});
  tanz::ShowMessageBox(nullptr, text.c_str(), deviceTitle_.c_str(), MB_TOPMOST | MB_ICONINFORMATION);
}

// In maintenance mode the installed devices are searched by description first: a device found ends
// the step with 0, and any result other than kNotInstalled gives 11, both without installing.
// Outside that mode the installation runs straight away.
int CTanzZurOvoApp::InstallDevice() {
  const std::string hardwareId = ModelText(modelitem::kHardwareId);
  const std::string infPath = ModelText(modelitem::kInfFile);
  tanz::WaitCursor wait;
  if (maintenance_) {
    const int found = installer_->FindInstalledDevice(ModelText(modelitem::kDeviceDescription).c_str());
    if (found == findresult::kPresent) return exitcode::kDone;
    if (found != findresult::kNotInstalled) return exitcode::kInstalledDevicesUnknown;
  }
  return installer_->InstallNetworkScanner(infPath.c_str(), hardwareId.c_str());
}

// The dialogs follow even when the installation failed, and its result is kept for the return: a
// result of 5 in kNetwork mode still opens the address dialog and then answers 5.
int CTanzZurOvoApp::RunSetup() {
  const int installed = InstallDevice();
  // Quiet and maintenance runs drop only the USB message; the connection choice and the address
  // dialog still appear.
  const bool usbMessageWanted = !quiet_ && !maintenance_;
  switch (runMode_) {
    case runmode::kNoPortSelect: {
      CSelConnectDlg choice(*this);
      if (choice.DoModal() != IDOK) break;
      if (connectionChoice_ == 1) {
        RunNetworkSetting();
      } else if (usbMessageWanted) {
        ShowUsbMessage();
      }
      break;
    }
    case runmode::kUsb:
      if (usbMessageWanted) ShowUsbMessage();
      break;
    case runmode::kNetwork:
      RunNetworkSetting();
      break;
    default:
      break;
  }
  return installed;
}

}  // namespace tanzzurovo
