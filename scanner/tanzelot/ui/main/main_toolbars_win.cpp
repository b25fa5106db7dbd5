/*
 * Builds two flat tool bars over hidden placeholder controls of the dialog, which supply their
 * positions. Create loads one set of image lists, gives it to both bars, then places the help bar
 * and, between its slot and the pane, the preview tools. Apply later pushes the dialog's state
 * into the preview tools by command id. Destroy undoes everything and also runs at the start of
 * Create and from the destructor.
 */
#include "scanner/tanzelot/ui/main/main_toolbars_win.h"

#include <commctrl.h>

#include "scanner/tanzelot/ui/main/toolbar_state.h"

namespace tanzelot {
namespace {

constexpr int kHelpBarId = 101;
constexpr int kToolsBarId = 102;
constexpr int kPictureSize = 22;
constexpr int kHelpSlot = 1009;
constexpr int kToolsSlot = 1011;
constexpr int kPane = 1005;
constexpr int kScanButton = 1003;
constexpr int kZoom = 1001;
constexpr int kClear = 1002;
constexpr int kMirror = 1007;
constexpr int kReverse = 1006;
constexpr int kPictureIds[3] = {8033, 8034, 8035};  // normal, disabled, hot

// Gives the control's rectangle in the dialog's client coordinates, the ones SetWindowPos needs
// for a child; a missing control gives an empty rectangle at 0, 0.
RECT ChildRect(HWND dialog, int id) {
  RECT rect{};
  HWND child = GetDlgItem(dialog, id);
  if (child == nullptr) return rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TBBUTTON Button(int image, int command) {
  TBBUTTON button{};
  button.iBitmap = image;
  button.idCommand = command;
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = BTNS_BUTTON;
  return button;
}

TBBUTTON Separator() {
  TBBUTTON button{};
  button.fsStyle = BTNS_SEP;
  return button;
}

// CCS_NORESIZE and CCS_NOPARENTALIGN stop the bar from docking itself at the parent's top edge, so
// it starts with no size and Create must place it.
HWND MakeBar(HWND dialog, int id, const HIMAGELIST (&images)[3]) {
  HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                             WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NODIVIDER |
                                 CCS_NOPARENTALIGN,
                             0, 0, 0, 0, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleA(nullptr), nullptr);
  if (bar == nullptr) return nullptr;
  // The control must know the structure's size before any button is added.
  SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(kPictureSize, kPictureSize));
  SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images[0]));
  SendMessageA(bar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(images[1]));
  SendMessageA(bar, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(images[2]));
  return bar;
}

// The buttons grow to the slot control's size only when they are smaller both ways.
void FitButtonsTo(HWND bar, const RECT& slot) {
  const DWORD size = static_cast<DWORD>(SendMessageA(bar, TB_GETBUTTONSIZE, 0, 0));
  const int width = slot.right - slot.left;
  const int height = slot.bottom - slot.top;
  if (LOWORD(size) < width && HIWORD(size) < height) {
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(width, height));
  }
}

int ButtonHeight(HWND bar) { return HIWORD(static_cast<DWORD>(SendMessageA(bar, TB_GETBUTTONSIZE, 0, 0))); }

}  // namespace

MainToolbars::~MainToolbars() { Destroy(); }

bool MainToolbars::Create(HWND dialog, HINSTANCE resources) {
  // A repeated Create must drop the earlier bars and lists, or their handles would be overwritten
  // and leak.
  Destroy();
  for (int i = 0; i < 3; ++i) {
    images_[i] = ImageList_Create(kPictureSize, kPictureSize, ILC_COLOR24 | ILC_MASK, 8, 8);
    HBITMAP picture = static_cast<HBITMAP>(
        LoadImageA(resources, MAKEINTRESOURCEA(kPictureIds[i]), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // Magenta pixels become the transparent mask. The list keeps its own copy, so the bitmap can
    // be deleted right after; a picture that fails to load leaves its list empty.
    if (images_[i] != nullptr && picture != nullptr) ImageList_AddMasked(images_[i], picture, RGB(255, 0, 255));
    if (picture != nullptr) DeleteObject(picture);
  }
  RECT client{};
  GetClientRect(dialog, &client);

  helpBar_ = MakeBar(dialog, kHelpBarId, images_);
  if (helpBar_ != nullptr) {
    const TBBUTTON buttons[] = {Button(3, kHelpSlot), Button(0, 1010)};
    SendMessageA(helpBar_, TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons));
    const RECT slot = ChildRect(dialog, kHelpSlot);
    FitButtonsTo(helpBar_, slot);
    // The bar goes directly behind the Scan button in the z-order, which is also the dialog's tab
    // order, and runs to 2 pixels short of the client's right edge.
    SetWindowPos(helpBar_, GetDlgItem(dialog, kScanButton), slot.left, slot.top, client.right - 2 - slot.left,
                 slot.bottom - slot.top, SWP_NOACTIVATE);
    // The placeholder is hidden, not destroyed, so its rectangle can still be read by another
    // Create.
    if (HWND placeholder = GetDlgItem(dialog, kHelpSlot)) ShowWindow(placeholder, SW_HIDE);
  }

  toolsBar_ = MakeBar(dialog, kToolsBarId, images_);
  if (toolsBar_ == nullptr) return false;
  // The first argument is the picture's index in the shared lists, which does not follow the order
  // on the bar; the help bar above uses pictures 3 and 0.
  const TBBUTTON buttons[] = {Button(1, kToolsSlot), Separator(), Button(6, kZoom),    Separator(),
                              Button(4, kMirror),    Separator(), Button(5, kReverse), Separator(),
                              Button(2, kClear),     Separator()};
  SendMessageA(toolsBar_, TB_ADDBUTTONSA, sizeof(buttons) / sizeof(buttons[0]), reinterpret_cast<LPARAM>(buttons));
  const RECT slot = ChildRect(dialog, kToolsSlot);
  const RECT pane = ChildRect(dialog, kPane);
  FitButtonsTo(toolsBar_, slot);
  const int height = ButtonHeight(toolsBar_);
  // Centres the bar between the slot's top and the pane's top: with 10, 50 and a height of 30 it
  // starts at 15, leaving 5 pixels on either side.
  const int top = slot.top + (pane.top - height - slot.top) / 2;
  SetWindowPos(toolsBar_, helpBar_, slot.left, top, pane.right - slot.left, height, SWP_NOACTIVATE);
  if (HWND placeholder = GetDlgItem(dialog, kToolsSlot)) ShowWindow(placeholder, SW_HIDE);
  return true;
}

void MainToolbars::Apply(const ToolbarState& state) {
  // Makes Apply harmless before Create, after Destroy and when the preview bar could not be made.
  if (toolsBar_ == nullptr) return;
  SendMessageA(toolsBar_, TB_ENABLEBUTTON, kZoom, MAKELPARAM(state.zoomEnabled, 0));
  SendMessageA(toolsBar_, TB_CHANGEBITMAP, kZoom, MAKELPARAM(state.zoomImage, 0));
  SendMessageA(toolsBar_, TB_CHECKBUTTON, kMirror, MAKELPARAM(state.mirrorChecked, 0));
  SendMessageA(toolsBar_, TB_CHECKBUTTON, kReverse, MAKELPARAM(state.reverseChecked, 0));
  SendMessageA(toolsBar_, TB_ENABLEBUTTON, kClear, MAKELPARAM(state.clearEnabled, 0));
}

void MainToolbars::Destroy() {
  // The bars are children and may already have gone with the dialog, hence the IsWindow test. They
  // go before the image lists, which they draw from but do not own.
  if (helpBar_ != nullptr && IsWindow(helpBar_)) DestroyWindow(helpBar_);
  if (toolsBar_ != nullptr && IsWindow(toolsBar_)) DestroyWindow(toolsBar_);
  helpBar_ = nullptr;
  toolsBar_ = nullptr;
  // Taken by reference so that the null reaches the array and a second Destroy frees nothing
  // twice.
  for (HIMAGELIST& list : images_) {
    if (list != nullptr) ImageList_Destroy(list);
    list = nullptr;
  }
}

}  // namespace tanzelot
