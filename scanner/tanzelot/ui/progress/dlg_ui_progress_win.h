#pragma once
// How far a scan has come, as a bar and a percentage, with a Cancel button (template
// 2003). One object serves the whole life of the data source; its window comes and goes:
// modeless for each page of a transfer, modal while a preview scan thread runs.
//
// Cancel, Escape and the close box only set the cancel flag and disable the button: the
// dialog is closed by its owner (the transfer destroys the modeless window; the preview
// ends the modal one).
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "common/framework/dialog.h"
#include "common/win/unique_handle.h"

namespace tanzelot {

// Control ids of template 2003.
namespace progress_ids {
constexpr UINT kTemplate = 2003;
constexpr int kBar = 2019;
constexpr int kCancel = 2020;
constexpr int kPercent = 2021;
}  // namespace progress_ids

// Progress report posted to the dialog: wParam kProgressPercent with the percentage in
// lParam, or kProgressEnd to end the modal dialog.
constexpr UINT kProgressMessage = WM_USER + 1000;
constexpr WPARAM kProgressPercent = 0;
constexpr WPARAM kProgressEnd = 2;

// What the dialog needs of the windows around it; the data source answers from its
// shared state, tests from a stand-in.
class ProgressDialogSite {
 public:
  virtual ~ProgressDialogSite() = default;
  // The main dialog's window; null when it has none.
  virtual HWND MainWindow() = 0;
  // Repaints the preview image of the main dialog (without erasing).
  virtual void InvalidatePreviewImage() = 0;
  // The window the dialog is centred over; null: the screen.
  virtual HWND CentreReference() = 0;
  // The factor the dialog and its controls are scaled by.
  virtual double Scale() = 0;
  // Stores the offset text of "ProgWindowPos".
  virtual void StoreWindowPosition(const char* text) = 0;
};

// "%3i %%": the number right-aligned in three places, a blank and a percent sign.
std::string ProgressPercentText(int percent);
// The string table key of the caption for a scanner pixel format; null for none.
const char* ProgressTitleKey(int pixelFormat);
// The whole caption: the pixel format's text, then the feeder's when it is in use (4).
std::string ProgressTitle(int pixelFormat, int feederState);

class CDlgUiProgress : public tanz::CDialog {
 public:
  // site: not owned, outlives the object.
  explicit CDlgUiProgress(ProgressDialogSite& site);

  // Caption by the page's pixel format and feeder.
  void SetProgressTitle(int pixelFormat, int feederState);
  // Shows a percentage; the same one again changes nothing. 100 is shown at once and
  // kept in sight for 100 ms before this returns.
  void SetProgressPercent(int percent);

  // Set on the dialog's thread by Cancel, Escape or the close box; read by the transfer
  // and by the preview scan thread. Cleared when a window is made.
  bool cancelled() const { return cancelled_.load(); }

  // The modeless window of a transfer's page, hidden until the caller shows it.
  BOOL CreateForPage(HWND parent);

  // Modal run for a preview scan: startThread gets the dialog's window as soon as it
  // exists and returns the scan thread's handle (taken over), or null when the thread
  // could not start. The dialog ends by kProgressEnd or when the thread has ended,
  // whichever comes first, so a lost end message cannot keep it up.
  enum class PreviewRun { kEnded, kThreadNotStarted, kNoWindow };
  PreviewRun RunForPreview(HWND owner, const std::function<HANDLE(HWND dialog)>& startThread);

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  INT_PTR OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void MarkCancelled();
  void StoreWindowPosition();

  ProgressDialogSite& site_;
  int lastPercent_ = -1;
  std::atomic<bool> cancelled_{false};
  const std::function<HANDLE(HWND)>* startThread_ = nullptr;
  tanz::UniqueKernelHandle scanThread_;
  bool threadNotStarted_ = false;
};

}  // namespace tanzelot
