#pragma once
// What the main scan dialog needs of the data source around it: the settings, the
// application's texts and scale, the host, the scanner of the open session and the
// messages to the host. The data source answers from its application object and the
// engine; tests answer from a stand-in.
#include <windows.h>

#include <string>

#include "scanner/tanzelot/engine/settings/scan_parameter_builder.h"
#include "scanner/tanzelot/engine/uistate/ui_state.h"

namespace tanzelot {

class CDlgUiProgress;
class FileDialogs;
class CMyGdiplus;
class SettingsBackend;
struct ScanSession;

class MainDialogSite {
 public:
  virtual ~MainDialogSite() = default;
  // The settings store of the open model (not owned).
  virtual SettingsBackend& Settings() = 0;
  // The caption and the title of the dialog's message boxes.
  virtual std::string ProductName() = 0;
  // The product name of the host's identity, as the host wrote it.
  virtual std::string HostProductName() = 0;
  // The holder the dialog starts GDI+ in (not owned).
  virtual CMyGdiplus& Gdiplus() = 0;
  // "STR_RATIO_DLG_MAIN", read once when the data source loaded.
  virtual double MainRatio() = 0;
  // The window the host passed when enabling; the dialog is centred on it.
  virtual HWND HostWindow() = 0;
  // The open scan session; null when none.
  virtual ScanSession* Session() = 0;
  // The progress dialog the preview scans run behind (not owned).
  virtual CDlgUiProgress& Progress() = 0;

  // Paper in the feeder, asked under the scanner access lock: 0 and *paper, or the
  // query's failure code (2 with no scanner).
  virtual int QueryFeeder(bool* paper) = 0;
  // The parameters of the next transfer from the stored settings and the dialog's crop,
  // pane and preview in `in` (the site adds the settings and the scanner); 0 or a
  // failure code.
  virtual int BuildFinalParameters(BuilderInputs in) = 0;
  // Resets the page counter and tells the host that pages are ready.
  virtual void AnnounceTransfer() = 0;
  // Whether the host was told of pages that it has neither taken nor given up yet. The
  // engine knows: each way an attempt ends (the last end of transfer, a reset of the
  // pending transfers, a disable, a close, a message the source manager refused)
  // clears it, whether or not the dialog was hidden for a page.
  virtual bool TransferAnnounced() = 0;
  // Asks the host to close the source (nothing when it cannot be asked).
  virtual void RequestClose() = 0;
  // The message of a status code, owned by `owner`; the box's answer.
  virtual int ReportError(HWND owner, int code, UINT style) = 0;
  // The connection dialog, modal over `owner`; true when it ended with OK.
  virtual bool ChooseConnection(HWND owner) = 0;
  // The about box, modal over `owner`.
  virtual void ShowAbout(HWND owner) = 0;
  // The HTML help file beside the data source; empty when the path cannot be made.
  virtual std::string HelpFilePath() = 0;
  // Where the dialog's state is kept between openings.
  virtual UiStateStores StateStores() = 0;
  // Removes the kept whole-area preview of a zoom.
  virtual void DeletePreviewCache() = 0;
  // A dialog command (with its modal loops) starts / ends: while one runs the host
  // cannot disable or close the source under it.
  virtual void CommandRunning(bool running) = 0;
  // The running model's index, which binds a favourites file to it, and its device
  // name, which names the default favourites folder.
  virtual int ModelIndex() = 0;
  virtual std::string DeviceName() = 0;
  // The file dialogs of the favourites' Save and Load (not owned).
  virtual FileDialogs& FavoriteFileDialogs() = 0;
  // The application's themed-drawing flag: the adjustment panel's backgrounds follow it.
  virtual bool ThemedDrawing() = 0;
  // After a change of theme: works the flag out again as at the start of the data
  // source; false when this Windows version keeps its flag (nothing to redraw then).
  virtual bool RefreshThemedDrawing() = 0;
};

}  // namespace tanzelot
