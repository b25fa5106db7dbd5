#pragma once
// The main scan dialog's two tool bars: help and about (101) at the place of control
// 1009, the preview tools (102) beside control 1011 above the pane. Both share three
// image lists (normal, disabled, hot) of 22 x 22 pictures from the resource library;
// their tips are asked of the dialog (TTN_NEEDTEXT).
#include <windows.h>
#include <commctrl.h>

namespace tanzelot {

struct ToolbarState;

class MainToolbars {
 public:
  MainToolbars() = default;
  ~MainToolbars();
  MainToolbars(const MainToolbars&) = delete;
  MainToolbars& operator=(const MainToolbars&) = delete;

  // Makes both bars in `dialog` from the pictures of `resources`; false when the preview
  // bar could not be made (the dialog then works without it).
  bool Create(HWND dialog, HINSTANCE resources);
  // Enables, checks and pictures the preview tools.
  void Apply(const ToolbarState& state);
  // Destroys the bars and their image lists.
  void Destroy();

  HWND helpBar() const { return helpBar_; }
  HWND toolsBar() const { return toolsBar_; }

 private:
  HWND helpBar_ = nullptr;   // child of the dialog, destroyed with it or by Destroy
  HWND toolsBar_ = nullptr;  // likewise
  HIMAGELIST images_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace tanzelot
