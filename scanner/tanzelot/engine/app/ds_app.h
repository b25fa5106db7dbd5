#pragma once
// The data source's application object: start-up at library load (resources, string
// table, sockets, engine, identity, Windows version) and shut-down at unload.
#include <windows.h>

#include <string>

#include "common/framework/win_app.h"
#include "common/win/socket_startup.h"
#include "scanner/tanzelot/engine/settings/my_registory.h"
#include "scanner/tanzelot/engine/twain/facade.h"
#include "scanner/tanzelot/ui/gdiplus/my_gdiplus_win.h"

namespace tanzelot {

class CTwainDSApp : public tanz::CWinApp {
 public:
  CTwainDSApp() = default;
  ~CTwainDSApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  void AbandonAtProcessEnd() override;

  // Model from the install folder, then the identity into the engine. 0 or 2.
  int SetupIdentity();

  DeVuvezDS& facade() { return facade_; }
  DeVuvez* engine() { return facade_.engine(); }

  int modelIndex() const { return modelIndex_; }
  const std::string& productName() const { return productName_; }
  double mainDialogScale() const { return mainScale_; }
  double versionDialogScale() const { return versionScale_; }
  double progressDialogScale() const { return progressScale_; }
  bool themedDrawing() const { return themed_; }
  void setThemedDrawing(bool themed) { themed_ = themed; }
  // After a change of theme: the flag as the start works it out, on the versions that
  // draw themed at all (false, flag untouched, on the others).
  bool RefreshThemedDrawing();

  // The settings of the open model; its key is set when a source is opened.
  CMyRegistory& settings() { return settings_; }

  // GDI+ for the custom controls; the main dialog starts and stops it. Nothing of it
  // runs at load or unload (both under the loader lock).
  CMyGdiplus& gdiplus() { return gdiplus_; }

  // The device lock: held while a source is open.
  HANDLE localDeviceMutex = nullptr;
  HANDLE globalDeviceMutex = nullptr;

 private:
  void ReadDialogScales();

  HMODULE resources_ = nullptr;
  DeVuvezDS facade_;
  CMyRegistory settings_;
  CMyGdiplus gdiplus_;
  bool themed_ = false;
  double mainScale_ = 1.0;
  double versionScale_ = 1.0;
  double progressScale_ = 1.0;
  uintptr_t helpCookie_ = 0;
  int modelIndex_ = 0;
  std::string productName_;
  tanz::SocketStartup sockets_;
};

CTwainDSApp& TheApp();

}  // namespace tanzelot
