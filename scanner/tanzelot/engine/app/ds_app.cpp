#include "scanner/tanzelot/engine/app/ds_app.h"

#include "common/win/html_help.h"
#include "common/win/message_box.h"
#include "common/win/module_path.h"
#include "scanner/tanzelot/engine/app/device_model_record.h"
#include "scanner/tanzelot/engine/app/ds_shared_state.h"
#include "scanner/tanzelot/engine/app/identity.h"
#include "scanner/tanzelot/engine/app/model_table.h"
#include "scanner/tanzelot/engine/app/report_scan_error.h"
#include "scanner/tanzelot/engine/app/visual_style.h"
#include "scanner/tanzelot/engine/debugdump/file_scanner_tiff.h"
#include "scanner/tanzelot/engine/device/scanner_registry.h"
#include "scanner/tanzelot/engine/device/windows_device_site.h"
#include "scanner/tanzelot/engine/session/default_scan_callback.h"
#include "scanner/tanzelot/engine/session/host_message_pump_win.h"
#include "scanner/tanzelot/engine/transfer/temp_file_bands.h"
#include "scanner/tanzelot/engine/glue/ds_event_callback.h"
#include "scanner/tanzelot/engine/glue/main_dialog_events.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/engine/winshared/comctl_loaded.h"
#include "scanner/tanzelot/engine/winshared/named_mutex.h"
#include "scanner/tanzelot/engine/winshared/os_version.h"
#include "scanner/tanzelot/engine/winshared/os_version_code.h"

namespace tanzelot {
namespace {

// Boxes shown before the string table and the identity exist carry the module's name.
constexpr const char* kStartupCaption = "T7310TDS";

CTwainDSApp g_app;
DsSharedState g_shared;

// Themed drawing exists on XP, Server 2003 and Vista only.
bool ThemedVersion(int versionCode) {
  return versionCode == tanz::kOsWindowsXp || versionCode == tanz::kOsServer2003 || versionCode == tanz::kOsVista;
}

// Every common controls library of the process can draw styles, and a style is active.
bool ThemeUsable() { return tanz::IsComctl6Loaded() == 1 && VisualStyleActive(); }

}  // namespace

CTwainDSApp& TheApp() { return g_app; }
DsSharedState& SharedState() { return g_shared; }

CTwainDSApp::~CTwainDSApp() {
  tanz::ReleaseNamedMutex(&globalDeviceMutex);
  tanz::ReleaseNamedMutex(&localDeviceMutex);
}

// Runs at library load, under the loader lock: no thread is started or waited for here.
BOOL CTwainDSApp::InitInstance() {
  const std::string resourcePath = tanz::SystemDirectoryFile("T7310RES.dll");
  resources_ = resourcePath.empty() ? nullptr : LoadLibraryA(resourcePath.c_str());
  if (resources_ == nullptr) {
    tanz::ShowMessageBox(nullptr, "Can not find Resource.dll.", kStartupCaption, MB_OK);
    return FALSE;
  }
  setResourceHandle(resources_);

  const std::string tablePath = tanz::SystemDirectoryFile("T7310STR.tbl");
  if (tanz::TheStringTable().LoadStringTable(tablePath.c_str()) == 0) ReadDialogScales();

  if (!sockets_.Start()) {
    char text[512] = "";
    LoadStringA(resources_, 101, text, sizeof(text));
    tanz::ShowMessageBox(nullptr, text, kStartupCaption, MB_OK);
    return FALSE;
  }

  SetScannerSite(&TheDeviceSite());
  SetFileScannerFactory(&MakeFileScannerTiff);
  InstallWindowsMessagePump();
  InstallTempFileBands();
  int startup = facade_.CreateEngine();
  if (startup == status::kOk) startup = SetupIdentity();

  const int versionCode = tanz::GetOsVersionCode();
  if (versionCode == tanz::kOsVersionUnread || versionCode == tanz::kOsNotSupported) {
    startup = status::kOsNotSupported;
  }
  themed_ = ThemedVersion(versionCode) && ThemeUsable();

  if (startup != status::kOk) ReportScanError(nullptr, *this, startup, MB_ICONSTOP);

  tanz::CallHtmlHelp(nullptr, static_cast<const char*>(nullptr), tanz::kHelpInitialize, reinterpret_cast<uintptr_t>(&helpCookie_));
  return startup == status::kOk;
}

bool CTwainDSApp::RefreshThemedDrawing() {
  if (!ThemedVersion(tanz::GetOsVersionCode())) return false;
  themed_ = ThemeUsable();
  return true;
}

int CTwainDSApp::ExitInstance() {
  DeleteMainDialog();
  facade_.DeleteEngine();
  tanz::CallHtmlHelp(nullptr, static_cast<const char*>(nullptr), tanz::kHelpUninitialize, helpCookie_);
  helpCookie_ = 0;
  sockets_.Stop();
  if (resources_ != nullptr) {
    setResourceHandle(nullptr);
    FreeLibrary(resources_);
    resources_ = nullptr;
  }
  tanz::TheStringTable().Clear();
  return 0;
}

// The process ends with the library loaded, perhaps with a source open and its threads
// stopped by the system wherever they were. No close, no Windows Sockets clean-up, no
// unloading of the resource library: each may wait on a lock a stopped thread held. The
// engine, the scanners and what they use go with the process; the system closes the
// device's handles (the socket, the USB file, the device lock's mutexes).
void CTwainDSApp::AbandonAtProcessEnd() {
  AbandonMainDialog();
  facade_.AbandonEngine();
  AbandonInstances();
  sockets_.Abandon();
  resources_ = nullptr;
}

int CTwainDSApp::SetupIdentity() {
  DeVuvez* eng = engine();
  if (eng == nullptr) return status::kWrongState;
  eng->eventCallback = DsEventCallback;

  const std::string path = tanz::ModuleFileName(instanceHandle());
  const int model = path.empty() ? -1 : ModelFromModulePath(path);
  const ModelInfo* info = FindModel(model);
  if (info == nullptr) {
    productName_.clear();
    return status::kBadArgument;
  }
  modelIndex_ = model;
  productName_ = info->productName;
  SetDeviceSiteModel(DeviceModelRecord(model));

  twain::TW_IDENTITY identity;
  BuildIdentity(model, &identity);
  eng->sourceIdentity = identity;
  return status::kOk;
}

void CTwainDSApp::ReadDialogScales() {
  const tanz::StringTable& table = tanz::TheStringTable();
  mainScale_ = table.ReadDialogRatio("STR_RATIO_DLG_MAIN");
  versionScale_ = table.ReadDialogRatio("STR_RATIO_DLG_VERSION");
  progressScale_ = table.ReadDialogRatio("STR_RATIO_DLG_PROGRESS");
}

}  // namespace tanzelot
