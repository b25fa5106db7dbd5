#include "scanner/tanzzurovo/app/tanzzurovo_app_win.h"

#include <commctrl.h>

#include <string_view>

#include "common/win/message_box.h"
#include "common/win/module_path.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzzurovo/app/command_line.h"
#include "scanner/tanzzurovo/app/model_info.h"
#include "scanner/tanzzurovo/app/titles.h"
#include "scanner/tanzzurovo/setip/set_ip_dlg_win.h"

namespace tanzzurovo {
namespace {

std::string SystemDirectory() {
  char folder[MAX_PATH] = "";
  const UINT n = GetSystemDirectoryA(folder, sizeof(folder));
  return (n == 0 || n >= sizeof(folder)) ? std::string() : std::string(folder, n);
}

bool FileExists(const std::string& path) {
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// The command line after the program's name, as WinMain receives it.
std::string_view ArgumentsOf(std::string_view commandLine) {
  size_t at = 0;
  if (!commandLine.empty() && commandLine[0] == '"') {
    const size_t close = commandLine.find('"', 1);
    at = close == std::string_view::npos ? commandLine.size() : close + 1;
  } else {
    while (at < commandLine.size() && commandLine[at] != ' ' && commandLine[at] != '\t') ++at;
  }
  while (at < commandLine.size() && (commandLine[at] == ' ' || commandLine[at] == '\t')) ++at;
  return commandLine.substr(at);
}

}  // namespace

CTanzZurOvoApp::~CTanzZurOvoApp() = default;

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
  std::string applicationName;
  tanz::TheStringTable().GetString("STR_S_UTIL_APPNAME", &applicationName);
  windowTitle_ = WindowTitle(deviceTitle_, applicationName);
}

BOOL CTanzZurOvoApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);

  if (!sockets_.Start()) {
    char text[512] = "";
    LoadStringA(instanceHandle(), kIdsSocketsFailed, text, sizeof(text));
    ShowStartupMessage(text);
    return FALSE;
  }

  const std::string commandLine = GetCommandLineA();
  const std::string_view arguments = ArgumentsOf(commandLine);
  const CommandLineOptions options = ParseCommandLine(arguments);
  runMode_ = options.runMode;
  quiet_ = options.quiet;
  maintenance_ = options.maintenance;
  modelIndex_ = DetectModel(runMode_, arguments, tanz::ModuleFileName(nullptr));

  // Started by the data source, the files come from the system directory; started by
  // the installer, from the install folder.
  const std::string folder =
      runMode_ == runmode::kIpSelectOnly ? SystemDirectory() : ModelText(modelitem::kInstallFolder);
  if (!LoadResourceLibrary(folder)) return FALSE;
  if (!LoadStringTableFile(folder)) return FALSE;
  MakeTitles();

  // The installer's flows (device installation, connection choice, USB message) are
  // not part of this program yet: only the data source's start runs a flow.
  if (runMode_ == runmode::kIpSelectOnly) RunIPSelectOnly();
  return FALSE;
}

int CTanzZurOvoApp::ExitInstance() {
  setResourceHandle(nullptr);
  resourceModule_.reset();
  sockets_.Stop();
  return 0;
}

void CTanzZurOvoApp::RunIPSelectOnly() {
  CSetIPDlg dialog(*this);
  dialog.DoModal();
}

}  // namespace tanzzurovo
