/*
 * Runs the scanner's main dialog: it fills the controls from stored settings, sends user changes
 * back to those settings, and shows a preview that a worker thread reprocesses. A combo, radio or
 * check box change goes through an Apply function, whose returned effect bits ApplyEffects turns
 * into refreshes; a refused change reloads the controls from the settings. OnInitDialog builds
 * everything in a fixed order and OnDestroy takes it down, stopping the worker before state is
 * saved. The worker and the dialog share the display_ bitmap, so it is replaced under the
 * preview's bitmap lock.
 */
#include "scanner/tanzelot/ui/main/dlg_ui_main_win.h"

#include <commctrl.h>

#include <cstring>
#include <optional>
#include <string>

#include "common/framework/win_app.h"
#include "common/win/centre_window.h"
#include "common/win/gdi_scope.h"
#include "common/win/message_box.h"
#include "common/win/unique_handle.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/settings/settings_backend.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/dialog_strings_win.h"
#include "scanner/tanzelot/ui/gdiplus/gdiplus_host.h"
#include "scanner/tanzelot/ui/gdiplus/my_gdiplus_win.h"
#include "scanner/tanzelot/ui/main/adjust_tabs.h"
#include "scanner/tanzelot/ui/main/combo_items.h"
#include "scanner/tanzelot/ui/main/control_settings.h"
#include "scanner/tanzelot/ui/main/control_values.h"
#include "scanner/tanzelot/ui/main/main_layout.h"
#include "scanner/tanzelot/ui/main/orientation_picture.h"
#include "scanner/tanzelot/ui/main/scale_input.h"
#include "scanner/tanzelot/ui/main/tool_tips.h"
#include "scanner/tanzelot/ui/progress/dlg_ui_progress_win.h"
#include "scanner/tanzelot/ui/main/toolbar_state.h"
#include "scanner/tanzelot/ui/main/window_position.h"
#include "scanner/tanzelot/ui/pane/image_size.h"
#include "scanner/tanzelot/ui/pane/pane_layout.h"

namespace tanzelot {
namespace {

namespace ids = main_ids;

constexpr tanz::DialogTextRow kTexts[] = {
    {0, "STR_UI_MAIN"},
    {2104, "STR_TXT_ADF"},
    {2105, "STR_TXT_PAPER_SIZE"},
    {2106, "STR_TXT_SCAN_TYPE"},
    {2107, "STR_TXT_RESOLUTION"},
    {2108, "STR_TXT_SCALE"},
    {2109, "STR_GBX_SCANMODE"},
    {control::kAdjustAuto, "STR_RAD_MAIN_AUTO"},
    {control::kAdjustManual, "STR_RAD_MAIN_MANUAL"},
    {2110, "STR_GBX_IMAGESIZE"},
    {ids::kDataSize, "STR_TXT_MAIN_IMAGE_SIZE"},
    {2111, "STR_TXT_ROTATION"},
    {control::kRotateBackSide, "STR_CHK_ROTATE_BACKSIDE"},
    {ids::kClose, "STR_BTN_MAIN_CLOSE"},
    {2160, "STR_TXT_MY_FAVORITE"},
    {ids::kDefault, "STR_BTN_DEFUALT"},
    {ids::kLoad, "STR_BTN_MAIN_LOAD"},
    {ids::kSave, "STR_BTN_MAIN_SAVE"},
    {ids::kPreview, "STR_BTN_PREVIEW"},
    {ids::kZoom, "STR_BTN_PREV_ZOOM"},
    {ids::kZoomUndo, "STR_BTN_PREV_ZOOM_UNDO"},
    {ids::kScan, "STR_BTN_SCAN"},
    {2123, "STR_TXT_RGB_BEFORE"},
    {2124, "STR_TXT_RGB_AFTER"},
    {2125, "STR_TXT_COLOR_R"},
    {2128, "STR_TXT_COLOR_R"},
    {2126, "STR_TXT_COLOR_G"},
    {2129, "STR_TXT_COLOR_G"},
    {2127, "STR_TXT_COLOR_B"},
    {2130, "STR_TXT_COLOR_B"},
};

// Listed in page order, not numeric order: UpdateAdjustTabs uses the page number as the image
// index, so page 0 shows icon 2008 and page 3 shows icon 2007. Reordering this array changes which
// picture a tab gets.
constexpr int kTabImageIcons[] = {2008, 2006, 2005, 2007, 2009, 2010};
constexpr int kTabImageSize = 19;
constexpr int kOrientationWidth = 52;
constexpr int kOrientationHeight = 26;
// This grey and the magenta below have equal red and blue bytes, so they read the same whether the
// bytes are taken as RGB or as COLORREF's BGR order. A replacement colour without that symmetry
// would need its byte order checked.
constexpr COLORREF kUnreadGrey = 0xF8F8F8;
constexpr COLORREF kTransparentMagenta = 0xFF00FF;
constexpr int kScaleNumberKind = 4;
constexpr int kScaleMaxCharacters = 3;

std::string TextOfKey(const char* key) {
  std::string text;
  tanz::TheStringTable().GetString(key, &text);
  return text;
}

// Gives a control's rectangle in the dialog's client coordinates. The RECT is mapped as two
// points, its top-left and bottom-right corners. A control that does not exist yields an empty
// rectangle at 0,0, not an error.
RECT ChildRect(HWND dialog, int id) {
  RECT rect{};
  HWND child = GetDlgItem(dialog, id);
  if (child == nullptr) return rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Compares the primary language alone, so regional variants count alike: US English 0x0409 and UK
// English 0x0809 both reduce to 0x09.
bool EnglishUser() { return PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) == LANG_ENGLISH; }

struct ScaleChild {
  HWND dialog;
  double ratio;
};

// EnumChildWindows callback. The enumeration also visits windows nested inside other children;
// those have positions relative to their own parent, so they are passed over. Returning TRUE keeps
// the enumeration going, also after a skipped window.
BOOL CALLBACK ScaleOneChild(HWND child, LPARAM data) {
  const auto* scale = reinterpret_cast<const ScaleChild*>(data);
  if (GetParent(child) != scale->dialog) return TRUE;  // direct children only
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, scale->dialog, reinterpret_cast<POINT*>(&rect), 2);
  const PixelRect scaled = ScaleMainDialogChild(GetDlgCtrlID(child), PixelRect{rect.left, rect.top, rect.right, rect.bottom},
                                                scale->ratio);
  SetWindowPos(child, nullptr, scaled.left, scaled.top, scaled.right - scaled.left, scaled.bottom - scaled.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

}  // namespace

CDlgUiMain::CDlgUiMain(MainDialogSite& site) : CDialog(ids::kTemplate), site_(site), panel_(MakeAdjustHost()) {
  MapHandlers();
}

// The window is destroyed here, while this class's members still exist, because WM_DESTROY runs
// OnDestroy, which uses the pane, the preview and the toolbars. Left to the base class destructor,
// it would come after those members are gone.
CDlgUiMain::~CDlgUiMain() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

// Registers the handlers from the constructor, before there is a window. The pane shortcuts test
// pane_ because it exists only from partway through OnInitDialog until OnDestroy resets it.
void CDlgUiMain::MapHandlers() {
  for (int id : {control::kScanType, control::kPaperSize, control::kResolution, control::kRotation, control::kFeeder,
                 control::kUnit}) {
    // The id is captured by value, since the loop variable is gone by the time the handler runs.
    MapCommand(id, CBN_SELCHANGE, [this, id] { OnComboChange(id); });
  }
  MapNotify(ids::kTabs, TCN_SELCHANGE, [this](NMHDR*) -> LRESULT {
    OnTabChanged();
    return 0;
  });
  MapNotify(ids::kTabs, TCN_SELCHANGING, [this](NMHDR*) -> LRESULT {
    OnTabChanging();
    // Zero lets the tab change proceed; a nonzero answer to TCN_SELCHANGING would keep the old tab
    // selected.
    return 0;
  });
  MapCommand(control::kRotateBackSide, BN_CLICKED, [this] { OnRotateBackSide(); });
  MapCommand(control::kAdjustAuto, BN_CLICKED, [this] { OnAdjustModeRadio(); });
  MapCommand(control::kAdjustManual, BN_CLICKED, [this] { OnAdjustModeRadio(); });
  MapCommand(ids::kClose, BN_CLICKED, [this] { OnCancel(); });
  MapCommand(ids::kClear, BN_CLICKED, [this] { OnClear(); });
  MapCommand(ids::kAutoCrop, BN_CLICKED, [this] {
    if (pane_) pane_->AutoCrop();
  });
  MapCommand(ids::kMirror, BN_CLICKED, [this] {
    if (pane_) pane_->Mirror();
  });
  MapCommand(ids::kReverse, BN_CLICKED, [this] {
    if (pane_) pane_->ColourReverse();
  });
  MapCommand(ids::kHelp, BN_CLICKED, [this] { OnHelp(); });
  MapCommand(ids::kAbout, BN_CLICKED, [this] { OnAbout(); });
  MapCommand(ids::kZoomUndo, BN_CLICKED, [this] { OnZoomUndo(); });
  MapCommand(ids::kPreview, BN_CLICKED, [this] { OnPreview(); });
  MapCommand(ids::kZoom, BN_CLICKED, [this] { OnZoom(); });
  MapCommand(ids::kScan, BN_CLICKED, [this] { OnScan(); });
  MapCommand(ids::kSave, BN_CLICKED, [this] { OnSaveFavorite(); });
  MapCommand(ids::kLoad, BN_CLICKED, [this] { OnLoadFavorite(); });
  MapCommand(ids::kDefault, BN_CLICKED, [this] { OnDefault(); });
}

bool CDlgUiMain::CreateForHost(HWND host, bool shown) {
  // A second call succeeds without touching the existing window, so the shown argument has no
  // effect then. Reshow is the way to bring a hidden window back.
  if (GetSafeHwnd() != nullptr) return true;
  if (!Create(host)) return false;
  // The template makes the window hidden, which sends no WM_SHOWWINDOW.
  if (!shown) {
    ::KillTimer(GetSafeHwnd(), CPreviewPane::kTimerId);
    panel_.RunReadoutTimer(false);
  }
  ShowWindow(shown ? SW_SHOW : SW_HIDE);
  if (shown) UpdateWindow(GetSafeHwnd());
  return true;
}

// The steps depend on each other. Combo boxes are filled before values are selected in them,
// scaling comes before the pane and orientation rectangles are measured, and the preview is
// connected before PreparePreview and RestoreState use it. Stored values are loaded into the
// controls near the end, over the defaults that FillComboBoxes selects.
BOOL CDlgUiMain::OnInitDialog() {
  HWND window = GetSafeHwnd();
  HINSTANCE resources = tanz::AfxGetResourceHandle();
  // LR_SHARED leaves ownership of the icon with the system, so nothing here destroys it.
  if (HANDLE icon = LoadImageA(resources, MAKEINTRESOURCEA(ids::kIcon), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                               GetSystemMetrics(SM_CYSMICON), LR_SHARED)) {
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }

  const std::string host = site_.HostProductName();
  CMyGdiplus& gdiplus = site_.Gdiplus();
  if (!HostAvoidsGdiplus(host.c_str(), host.size()) && !gdiplus.started()) {
    gdiplus.Startup();
    // Remembers whether this dialog did the start-up. OnDestroy shuts GDI+ down only in that case,
    // so an instance that was already running when the dialog opened is left alone.
    gdiplusStarted_ = gdiplus.started();
  }

  const std::string selectScanner = TextOfKey("STR_S_MENU_SELSCANNER");
  if (!selectScanner.empty()) {
    if (HMENU menu = GetSystemMenu(window, FALSE)) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(menu, MF_STRING, ids::kSelectScannerCommand, selectScanner.c_str());
    }
  }

  SetControlTexts();
  FillComboBoxes();
  CreateAdjustPanel();
  ScaleWindow();

  ClearCropRect(&crop_);
  unit_ = StoredSetting(site_.Settings(), "Unit");
  // The template's control serves as a placeholder: its rectangle is taken, after scaling, and
  // then it is hidden and disabled. The pane paints straight onto the dialog in that area and is
  // fed the dialog's own mouse messages, which an enabled child window there would intercept.
  if (HWND pane = GetDlgItem(ids::kPane)) {
    paneRect_ = ChildRect(window, ids::kPane);
    ::ShowWindow(pane, SW_HIDE);
    ::EnableWindow(pane, FALSE);
  }
  unitBox_.SetCurSelByData(unit_);
  pane_ = std::make_unique<CPreviewPane>(window, &site_.Settings(), &panePreview_, this);
  pane_->SetUnit(unit_);
  pane_->Start(paneRect_, GetFont(), PaneColourOf(GetSysColor(COLOR_BTNFACE)));

  PreviewLinks links;
  links.view = this;
  links.display = &display_;
  links.progress = &site_.Progress();
  links.settings = &site_.Settings();
  // The session is fetched through the site at each call instead of being stored as a pointer, so
  // the preview follows whatever session the site holds at that moment.
  links.session = [this] { return site_.Session(); };
  preview_.Connect(links);
  workerStarted_ = preview_.StartReprocessThread() == 0;

  // CreateDib takes the height before the width, here and in PreparePreview.
  if (orientationIcon_.CreateDib(24, kOrientationHeight, kOrientationWidth, 96) == 0) orientationIcon_.Fill(0);
  if (HWND slot = GetDlgItem(ids::kOrientationSlot)) {
    const RECT rect = ChildRect(window, ids::kOrientationSlot);
    ::ShowWindow(slot, SW_HIDE);
    ::EnableWindow(slot, FALSE);
    // Centres the fixed-size icon in its slot. With a slot from x 100 to 180, left is (100 + 180 -
    // 52) / 2 = 114 and right is 166, which leaves 14 pixels on both sides.
    const int left = (rect.left + rect.right - kOrientationWidth) / 2;
    const int top = (rect.top + rect.bottom - kOrientationHeight) / 2;
    orientationRect_ = RECT{left, top, left + kOrientationWidth, top + kOrientationHeight};
  }
  UpdateAdjustTabs();

  toolbars_.Create(window, resources);
  UpdateImageSizeReadout();
  UpdateToolbarState();

  PreparePreview();
  // Skipped when the worker did not start, because RestoreState ends by waiting for a pass that
  // the worker has to carry out.
  if (workerStarted_) RestoreState();
  PlaceWindow();

  LoadControlsFromSettings();
  UpdateToolbarState();
  UpdateOrientationIcon();
  UpdateImageSizeReadout();
  Invalidate(TRUE);
  ::SetFocus(GetDlgItem(ids::kScan));
  // FALSE tells the dialog manager that the focus has been set here, on the Scan button; TRUE
  // would make it move the focus to its own choice of control.
  return FALSE;
}

void CDlgUiMain::SetControlTexts() {
  HWND window = GetSafeHwnd();
  tanz::SetDialogTextsByKey(window, kTexts);
  // Comes after the table so that the product name is the caption that remains.
  SetWindowText(site_.ProductName().c_str());
}

void CDlgUiMain::FillComboBoxes() {
  HWND window = GetSafeHwnd();
  struct Box {
    CMyComboBox* box;
    int id;
  };
  const Box boxes[] = {{&feeder_, control::kFeeder},         {&paperSize_, control::kPaperSize},
                       {&scanType_, control::kScanType},     {&resolution_, control::kResolution},
                       {&rotation_, control::kRotation},     {&unitBox_, control::kUnit}};
  defaultPaperSize_ = DefaultPaperSize(EnglishUser());
  for (const Box& b : boxes) {
    // The check lets this function run again on a live dialog without subclassing a control twice;
    // the lists are rebuilt in any case.
    if (b.box->GetSafeHwnd() == nullptr) b.box->SubclassDlgItem(b.id, window);
    // All boxes are built through one shared item list, so a box's items have to be committed
    // before the next box is built.
    BuildMainComboItems(b.id, TheComboItemList(), &TextOfKey);
    b.box->CommitComboItems();
    b.box->AdjustDroppedWidth();
  }
  // Selections go by the data value attached to an item, not by its position, so resolution 150
  // stays right if the list is reordered. These are defaults; OnInitDialog later puts the stored
  // values over them.
  feeder_.SetCurSelByData(0);
  paperSize_.SetCurSelByData(defaultPaperSize_);
  scanType_.SetCurSelByData(1);
  resolution_.SetCurSelByData(150);
  rotation_.SetCurSelByData(0);

  if (scale_.GetSafeHwnd() == nullptr) scale_.SubclassDlgItem(control::kScale, window);
  scale_.SetNumberKind(kScaleNumberKind);
  // The limit applies to typed text, so the largest whole number a user can enter is 999. The
  // range check proper happens in ApplyScaleInput.
  scale_.SendMessage(EM_LIMITTEXT, kScaleMaxCharacters);
  SetEditUInt(scale_, 100);
  CheckDlgButton(control::kAdjustAuto, BST_CHECKED);
  CheckDlgButton(control::kAdjustManual, BST_UNCHECKED);
  SetDlgItemText(ids::kFavouriteName, "");
}

void CDlgUiMain::CreateAdjustPanel() {
  HWND window = GetSafeHwnd();
  HWND tabs = GetDlgItem(ids::kTabs);
  if (tabs != nullptr) {
    HIMAGELIST images = ImageList_Create(kTabImageSize, kTabImageSize, ILC_COLOR32 | ILC_MASK, 6, 0);
    HINSTANCE resources = tanz::AfxGetResourceHandle();
    for (int icon : kTabImageIcons) {
      HICON picture = static_cast<HICON>(
          LoadImageA(resources, MAKEINTRESOURCEA(icon), IMAGE_ICON, kTabImageSize, kTabImageSize, 0));
      if (images != nullptr && picture != nullptr) ImageList_AddIcon(images, picture);
      // ImageList_AddIcon copies the picture, and the icon was loaded without LR_SHARED, so this
      // copy belongs to us and would leak if it were kept.
      if (picture != nullptr) DestroyIcon(picture);
    }
    // The tab strip keeps the old list it is handed back: it goes with the window.
    if (HIMAGELIST old = TabCtrl_SetImageList(tabs, images)) ImageList_Destroy(old);
    // A temporary tab with no text. It is in place when TabCtrl_AdjustRect works out the display
    // area below, so the row of tabs is accounted for; UpdateAdjustTabs later deletes it and
    // inserts the real ones.
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("");
    ::SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }

  panel_.SetResourceModule(tanz::AfxGetResourceHandle());
  if (!panel_.Create(window) || tabs == nullptr) return;
  RECT area = ChildRect(window, ids::kTabs);
  // Shrinks the strip's rectangle to the area below its tabs, in dialog coordinates. The panel is
  // a sibling of the strip, not its child: it is laid over this area and placed directly after the
  // strip in the Z order.
  TabCtrl_AdjustRect(tabs, FALSE, &area);
  ::SetWindowPos(panel_.GetSafeHwnd(), tabs, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOACTIVATE);
  panel_.SetThemed(site_.ThemedDrawing());
}

// Scales the direct children and then the dialog itself. Sizes are multiplied from the current
// ones, so a second call would scale again; OnInitDialog calls it once, after the panel has been
// created.
void CDlgUiMain::ScaleWindow() {
  const double ratio = site_.MainRatio();
  if (ratio == 1.0) return;
  HWND window = GetSafeHwnd();
  ScaleChild scale{window, ratio};
  EnumChildWindows(window, &ScaleOneChild, reinterpret_cast<LPARAM>(&scale));
  const RECT rect = GetWindowRect();
  // Id 0 stands for the dialog itself. The rectangle starts at 0,0, so the scaled right and bottom
  // can be used as width and height.
  const PixelRect whole = ScaleMainDialogChild(0, PixelRect{0, 0, rect.right - rect.left, rect.bottom - rect.top}, ratio);
  SetWindowPos(nullptr, 0, 0, whole.right, whole.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Uses the stored position if PlaceMainWindow accepts it for this window width and screen size,
// and centres the window otherwise. A failed read counts as an empty string. It must run after
// ScaleWindow, since the width is read from the window.
void CDlgUiMain::PlaceWindow() {
  std::string stored;
  if (site_.Settings().ReadString("MainWindowPos", "", &stored) != 0) stored.clear();
  const RECT rect = GetWindowRect();
  const std::optional<WindowPoint> place =
      PlaceMainWindow(stored, rect.right - rect.left, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
  if (place) {
    SetWindowPos(nullptr, place->x, place->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // Centred on the host's window. A host window the user cannot see (many hosts pass a
  // hidden window of their own) or a minimised one says nothing about where the user
  // looks: the screen is the reference then.
  HWND host = site_.HostWindow();
  const bool hostSeen = host != nullptr && ::IsWindowVisible(host) && !IsIconic(host);
  tanz::CentreWindowOnOwner(hostSeen ? host : nullptr, GetSafeHwnd());
}

void CDlgUiMain::PreparePreview() {
  preview_.ForgetPreview();
  preview_.RebuildPreviewParameters();
  const ScanParameters& params = preview_.previewParameters();
  // The worker was handed a pointer to display_, so the bitmap may be recreated only while this
  // lock is held. If the output size is not positive, no new bitmap is made; a missing resolution
  // falls back to 96 dpi.
  auto lock = preview_.LockBitmaps();
  if (params.outWidth > 0 && params.outHeight > 0 &&
      display_.CreateDib(24, params.outHeight, params.outWidth, params.outDpi > 0 ? params.outDpi : 96) == 0) {
    display_.Fill(kUnreadGrey);
  }
}

// Loads the saved state and rebuilds the picture from it. Without a restored preview it returns
// early, and the grey bitmap from PreparePreview stays. The final wait means the reprocessing pass
// is over before OnInitDialog goes on to draw anything.
void CDlgUiMain::RestoreState() {
  UiStateStores stores = site_.StateStores();
  stores.session = site_.Session();
  if (LoadUiState(*this, stores) != 0 || !preview_.previewPresent()) return;
  preview_.RebuildPreviewParameters();
  preview_.RequestReprocess(0);
  preview_.WaitForReprocess();
}

// Besides the initial load, this is how a refused change is undone on screen: the handlers call it
// when their Apply function returns a nonzero result. It sets the unit box but not unit_, which
// OnInitDialog and ApplyEffects maintain. CheckRadioButton raises no BN_CLICKED, so
// OnAdjustModeRadio is not entered again.
void CDlgUiMain::LoadControlsFromSettings() {
  const MainControlValues values = LoadMainControlValues(site_.Settings(), defaultPaperSize_);
  feeder_.SetCurSelByData(values.feeder);
  scanType_.SetCurSelByData(static_cast<int>(values.scanType));
  paperSize_.SetCurSelByData(values.paperSize);
  resolution_.SetCurSelByData(values.resolution);
  SetEditUInt(scale_, static_cast<unsigned>(values.scale));
  CheckRadioButton(control::kAdjustAuto, control::kAdjustManual,
                   values.manualAdjust ? control::kAdjustManual : control::kAdjustAuto);
  rotation_.SetCurSelByData(values.rotation);
  CheckDlgButton(control::kRotateBackSide, values.rotateBackSide ? BST_CHECKED : BST_UNCHECKED);
  unitBox_.SetCurSelByData(values.unit);
}

void CDlgUiMain::UpdateToolbarState() {
  const ToolbarState state = ComputeToolbarState(site_.Settings(), preview_.previewPresent(), preview_.zoomDepth());
  if (HWND check = GetDlgItem(control::kRotateBackSide)) ::EnableWindow(check, state.rotateBackSideEnabled);
  // The tab strip and the panel are separate sibling windows, so both have to be shown or hidden
  // together.
  const int show = state.adjustPanelShown ? SW_SHOW : SW_HIDE;
  if (HWND tabs = GetDlgItem(ids::kTabs)) ::ShowWindow(tabs, show);
  if (panel_.GetSafeHwnd() != nullptr) ::ShowWindow(panel_.GetSafeHwnd(), show);
  toolbars_.Apply(state);
}

void CDlgUiMain::UpdateOrientationIcon() {
  if (orientationIcon_.pixels() == nullptr) return;
  SettingsBackend& store = site_.Settings();
  // The picture's half-transparent pixels (its shadow) are blended with what the icon
  // holds: the face colour the dialog paints behind it. Blended with the transparent
  // magenta they would keep a magenta tint that no transparent copy takes out.
  orientationIcon_.Fill(GetSysColor(COLOR_BTNFACE));
  // An id of 0 means there is no picture for this combination. The icon then stays filled with the
  // face colour and blends into the dialog.
  const int id = OrientationPictureId(StoredSetting(store, "Rotation"), StoredSetting(store, "ADF_Mode"),
                                      StoredSetting(store, "RotateBackSide"));
  CMyDibSection2 picture;
  if (id != 0 && picture.LoadImageResource(id, 24) == 0 && picture.pixels() != nullptr) {
    // Centres the picture horizontally: one 40 pixels wide in the 52 pixel icon starts at (52 -
    // 40) / 2 = 6.
    orientationIcon_.AlphaComposite((orientationIcon_.width() - picture.width()) / 2, picture.width(), picture.height(),
                                    picture);
  }
  InvalidateRect(GetSafeHwnd(), &orientationRect_, TRUE);
}

// Rebuilds the strip from the settings. The page number doubles as tab index, image index and
// lParam, so the pages have to stay contiguous from 0.
void CDlgUiMain::UpdateAdjustTabs() {
  HWND tabs = GetDlgItem(ids::kTabs);
  if (tabs == nullptr) return;
  const AdjustTabsChoice choice = ChooseAdjustTabs(site_.Settings());
  TabCtrl_DeleteAllItems(tabs);
  for (int page = 0; page < choice.tabCount; ++page) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = const_cast<char*>("");
    item.iImage = page;
    item.lParam = page;
    ::SendMessageA(tabs, TCM_INSERTITEMA, page, reinterpret_cast<LPARAM>(&item));
  }
  TabCtrl_SetCurSel(tabs, choice.page);
  // TabCtrl_SetCurSel sends no TCN_SELCHANGE, so the panel has to be told of the page directly.
  SelectPage(choice.page);
  currentTab_ = choice.page;

  if (HWND tips = TabCtrl_GetToolTips(tabs)) {
    ::SendMessageA(tips, TTM_SETMAXTIPWIDTH, 0, 512);
    // Removes the tips of all six possible pages, not just those now present. Going from six tabs
    // to three, ids 1 to 6 are deleted and 1 to 3 added again; otherwise 4 to 6 would keep tips
    // for tabs that no longer exist.
    for (int page = 0; page < 6; ++page) {
      TOOLINFOA old{};
      old.cbSize = sizeof(old);
      old.hwnd = tabs;
      old.uId = static_cast<UINT_PTR>(page + 1);
      ::SendMessageA(tips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&old));
    }
    for (int page = 0; page < choice.tabCount; ++page) {
      const std::string text = TextOfKey(AdjustTabTipKey(page));
      TOOLINFOA tool{};
      tool.cbSize = sizeof(tool);
      tool.hwnd = tabs;
      tool.uId = static_cast<UINT_PTR>(page + 1);
      // The tip covers the tab's current rectangle, which is why the tips are added after the tabs
      // and have to be redone whenever the tabs are.
      TabCtrl_GetItemRect(tabs, page, &tool.rect);
      tool.lpszText = const_cast<char*>(text.c_str());
      ::SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    ::SendMessageA(tips, TTM_ACTIVATE, TRUE, 0);
  }
}

// The panel's pages are its own; it learns which page to show here.
void CDlgUiMain::SelectPage(int page) {
  currentTab_ = page;
  if (panel_.GetSafeHwnd() != nullptr) panel_.SelectPage(page);
}

void CDlgUiMain::UpdateImageSizeReadout() {
  SettingsBackend& store = site_.Settings();
  const ImageSize size = ComputeImageSize(StoredSetting(store, "Resolution"), StoredSetting(store, "Scale"),
                                          static_cast<uint32_t>(StoredSetting(store, "ColorMode")), GetCropRect());
  if (GetSafeHwnd() == nullptr) return;
  SetDlgItemText(ids::kWidth,
                 FormatImageDimension(TextOfKey("STR_TXT_WIDTH"), unit_, size.widthPx, size.widthMm).c_str());
  SetDlgItemText(ids::kHeight,
                 FormatImageDimension(TextOfKey("STR_TXT_HEIGHT"), unit_, size.heightPx, size.heightMm).c_str());
  const std::string data = FormatDataSize(size.bytes);
  // The text is compared first so that an unchanged value does not repaint the control.
  if (GetDlgItemText(ids::kDataSize) != data) SetDlgItemText(ids::kDataSize, data.c_str());
}

// Keeps the rectangle in two places: the pane works with its own copy, while crop_ outlasts the
// pane.
void CDlgUiMain::SetCropRect(const CropRect& rect) {
  crop_ = rect;
  if (pane_) pane_->SetCropRect(rect);
}

// Asks the pane for the image area, or computes it from the pane rectangle and the bitmap size
// when there is no pane. A layout that cannot be computed gives an empty rectangle.
RECT CDlgUiMain::ImageRect() {
  if (pane_) return pane_->ImageRect();
  PaneLayout layout;
  const PixelRect pane{paneRect_.left, paneRect_.top, paneRect_.right, paneRect_.bottom};
  if (!ComputePaneLayout(pane, unit_, 28, 23, display_.width(), display_.height(), &layout)) return RECT{};
  return RECT{layout.image.left, layout.image.top, layout.image.right, layout.image.bottom};
}

bool CDlgUiMain::DialogWindowsExist() const {
  return GetSafeHwnd() != nullptr && panel_.GetSafeHwnd() != nullptr;
}

PaneSize CDlgUiMain::PreviewPaneSize() const {
  return PaneSize{paneRect_.right - paneRect_.left, paneRect_.bottom - paneRect_.top};
}

PreviewArea CDlgUiMain::CurrentPreviewArea() const {
  const ScanParameters& p = preview_.previewParameters();
  return PreviewArea{p.areaLeft, p.areaTop, p.areaRight, p.areaBottom};
}

// Passes the old setting and the newly selected item's data to ApplyComboSelection, then carries
// out the effects it reports. The old value is read first because the call may overwrite it.
void CDlgUiMain::OnComboChange(int controlId) {
  CMyComboBox* box = nullptr;
  switch (controlId) {
    case control::kScanType: box = &scanType_; break;
    case control::kPaperSize: box = &paperSize_; break;
    case control::kResolution: box = &resolution_; break;
    case control::kRotation: box = &rotation_; break;
    case control::kFeeder: box = &feeder_; break;
    case control::kUnit: box = &unitBox_; break;
    default: return;
  }
  const ControlSetting* row = FindControlSetting(controlId);
  if (row == nullptr) return;
  const int32_t previous = StoredSetting(site_.Settings(), row->setting);
  const ControlChange change = ApplyComboSelection(site_.Settings(), controlId, previous, box->GetCurSelData());
  if (change.result != 0) {
    LoadControlsFromSettings();
    return;
  }
  ApplyEffects(change.effects, change.scale);
}

// The order of the tests matters. The unit is refreshed before the size read-out, which formats
// with unit_, and the tabs are rebuilt before UpdateToolbarState decides whether they are shown.
// Several bits may be set in one call.
void CDlgUiMain::ApplyEffects(uint32_t effects, int32_t scale) {
  if (effects & effect::kSetUnit) {
    unit_ = StoredSetting(site_.Settings(), "Unit");
    if (pane_) pane_->SetUnit(unit_);
  }
  if (effects & effect::kShowScale) SetEditUInt(scale_, static_cast<unsigned>(scale));
  if (effects & effect::kImageSizeReadout) UpdateImageSizeReadout();
  if (effects & effect::kReprocess) RequestReprocessNow();
  if (effects & effect::kAdjustTabs) UpdateAdjustTabs();
  if (effects & effect::kOrientationIcon) UpdateOrientationIcon();
  if (effects & effect::kCropPreset) {
    if (pane_) pane_->OnPaperSizeChosen(StoredSetting(site_.Settings(), "DocumentSize"));
    Invalidate(FALSE);
  }
  if (effects & effect::kToolbarState) UpdateToolbarState();
  if (effects & effect::kRepaintImage) {
    const RECT image = ImageRect();
    InvalidateRect(GetSafeHwnd(), &image, FALSE);
  }
}

void CDlgUiMain::RequestReprocessNow() {
  if (preview_.previewPresent()) {
    preview_.RequestReprocess(0);
  } else {
    preview_.RequestReprocess(-1);  // sets the worker's event: nothing to wait for
  }
}

void CDlgUiMain::OnAdjustModeRadio() {
  // Both radio buttons arrive here, and the state of the automatic one alone decides: if it is not
  // checked, manual is meant.
  const ControlChange change =
      ApplyAdjustModeRadios(site_.Settings(), IsDlgButtonChecked(control::kAdjustAuto) == BST_CHECKED);
  if (change.result != 0) {
    LoadControlsFromSettings();
    return;
  }
  ApplyEffects(change.effects, change.scale);
}

void CDlgUiMain::OnRotateBackSide() {
  const ControlChange change =
      ApplyRotateBackSide(site_.Settings(), IsDlgButtonChecked(control::kRotateBackSide) == BST_CHECKED);
  if (change.result != 0) {
    LoadControlsFromSettings();
    return;
  }
  ApplyEffects(change.effects, change.scale);
}

void CDlgUiMain::OnScaleInput(WPARAM wParam) {
  if (LOWORD(wParam) != control::kScale) return;
  // The high word carries the edit control's notification code and the low word its id. Any other
  // code becomes -1. Typing is still passed to ApplyScaleInput, but the function returns before
  // touching the control, so the caret and half-typed text are left alone.
  const int kind = HIWORD(wParam) == kEditValueComplete ? kScaleInputCommit
                   : HIWORD(wParam) == kEditTextChanged ? kScaleInputTyping
                                                        : -1;
  const ScaleInputOutcome outcome = ApplyScaleInput(site_.Settings(), kind, scale_.GetWindowText());
  if (!outcome.handled || kind != kScaleInputCommit) return;
  if (outcome.warn) {
    CommandScope command(*this);
    tanz::ShowMessageBox(GetSafeHwnd(),
                         ScaleWarningText(TextOfKey("STR_ERR_ILLEGAL_NUMBER"), outcome.limits).c_str(),
                         site_.ProductName().c_str(), MB_ICONEXCLAMATION);
    scale_.SetFocus();
  }
  // Writes back the value ApplyScaleInput settled on, which may differ from what was typed, and
  // then selects it all so that the next keystroke replaces it.
  SetEditUInt(scale_, static_cast<unsigned>(outcome.shown));
  scale_.SendMessage(EM_SETSEL, 0, -1);
  scale_.SendMessage(EM_SCROLLCARET);
  UpdateImageSizeReadout();
  const RECT image = ImageRect();
  InvalidateRect(GetSafeHwnd(), &image, FALSE);
}

// Runs before the selection moves, so the index read here is still that of the page being left.
void CDlgUiMain::OnTabChanging() {
  tabGuard_ = false;
  if (HWND tabs = GetDlgItem(ids::kTabs)) {
    currentTab_ = TabCtrl_GetCurSel(tabs);
    ::SetFocus(tabs);
  }
}

void CDlgUiMain::OnTabChanged() {
  HWND tabs = GetDlgItem(ids::kTabs);
  if (tabs == nullptr) return;
  if (tabGuard_) {
    TabCtrl_SetCurSel(tabs, currentTab_);
    tabGuard_ = false;
  }
  const int selected = TabCtrl_GetCurSel(tabs);
  // A negative index means no tab is selected; it must not be stored as the chosen page.
  if (selected < 0) return;
  site_.Settings().WriteDword("AdjustTabSelect", selected);
  SelectPage(selected);
}

// Handles Ctrl+Tab, and with Shift the reverse direction, while the tab strip has the focus. This
// has to happen before the base class, where Tab would be treated as dialog navigation. With fewer
// than two tabs the key is passed on.
BOOL CDlgUiMain::PreTranslateMessage(MSG* msg) {
  HWND tabs = GetDlgItem(ids::kTabs);
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) != 0 &&
      tabs != nullptr && ::IsWindowVisible(tabs) && ::IsWindowEnabled(tabs) && ::GetFocus() == tabs) {
    const int count = TabCtrl_GetItemCount(tabs);
    if (count > 1) {
      const int current = TabCtrl_GetCurSel(tabs);
      const int next = NextAdjustTab(current, count, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
      if (next != current) {
        // Setting the selection from code sends no notification, so the storing and page switch
        // done in OnTabChanged are repeated here.
        TabCtrl_SetCurSel(tabs, next);
        site_.Settings().WriteDword("AdjustTabSelect", next);
        SelectPage(next);
      }
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(msg);
}

void CDlgUiMain::OnCancel() { site_.RequestClose(); }

void CDlgUiMain::OnSystemCommand(WPARAM command) {
  CommandScope scope(*this);
  // A successful choice closes the dialog through the site; otherwise it stays open as it was.
  if (site_.ChooseConnection(GetSafeHwnd())) site_.RequestClose();
  (void)command;
}

void CDlgUiMain::Reshow() {
  HWND window = GetSafeHwnd();
  if (window == nullptr || IsWindowVisible()) return;
  ShowWindow(SW_SHOW);
  // WM_NEXTDLGCTL makes the dialog manager move the focus, which also updates the default button,
  // something a bare SetFocus would not do. TRUE says that wParam is a window handle.
  if (HWND scan = GetDlgItem(ids::kScan)) PostMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(scan), TRUE);
  ::UpdateWindow(window);
}

void CDlgUiMain::OnDestroy() {
  // No pass may touch the session's preview while the state is saved and the preview
  // reset: the worker is stopped first.
  preview_.StopReprocessThread();
  // Read while the pane is still running and put back into crop_ below, so the rectangle survives
  // the teardown.
  const CropRect crop = GetCropRect();
  if (pane_) pane_->Stop();
  workerStarted_ = false;
  UiStateStores stores = site_.StateStores();
  stores.session = site_.Session();
  SaveUiState(*this, stores);
  // A minimised window reports a parking position far off the screen, which would be useless as a
  // stored place.
  if (!IsIconic(GetSafeHwnd())) {
    const RECT rect = GetWindowRect();
    site_.Settings().WriteString("MainWindowPos", FormatWindowPos(WindowPoint{rect.left, rect.top}));
  }
  // The reset must follow SaveUiState, which still needs the session's preview.
  if (ScanSession* session = site_.Session()) PreviewService(session, preview_service::kReset, nullptr, 0);
  if (gdiplusStarted_) site_.Gdiplus().Shutdown();
  gdiplusStarted_ = false;
  crop_ = crop;
  pane_.reset();
  toolbars_.Destroy();
  if (HWND tabs = GetDlgItem(ids::kTabs)) {
    // A tab control does not free its image list, so the list is detached and destroyed here.
    if (HIMAGELIST images = TabCtrl_SetImageList(tabs, nullptr)) ImageList_Destroy(images);
  }
}

void CDlgUiMain::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(GetSafeHwnd(), &paint);
  if (dc == nullptr) return;
  // The pane paints its part and leaves it out of the dc; the dialog fills the rest.
  if (pane_) pane_->Paint(dc, paint.rcPaint);
  if (orientationIcon_.bitmap() != nullptr) {
    // Magenta is the picture's transparent colour.
    tanz::UniqueCreatedDc source(CreateCompatibleDC(dc));
    if (source) {
      // This inner object goes out of scope before the memory DC, so the icon's bitmap is
      // deselected before the DC is deleted.
      tanz::ScopedSelectObject picture(source.get(), orientationIcon_.bitmap());
      GdiTransparentBlt(dc, orientationRect_.left, orientationRect_.top, orientationIcon_.width(),
                        orientationIcon_.height(), source.get(), 0, 0, orientationIcon_.width(),
                        orientationIcon_.height(), kTransparentMagenta);
    }
    // Takes the icon's area out of the clip region so that the background fill below does not
    // paint over it.
    ExcludeClipRect(dc, orientationRect_.left, orientationRect_.top, orientationRect_.right, orientationRect_.bottom);
  }
  const RECT client = GetClientRect();
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  EndPaint(GetSafeHwnd(), &paint);
}

LRESULT CDlgUiMain::OnToolTipText(NMHDR* header) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
  const std::optional<std::string> text =
      ToolTipText(static_cast<int>(header->idFrom), preview_.zoomDepth() != 0, site_.Settings(), &TextOfKey);
  if (!text) return 0;
  // The text is copied into the structure's own buffer because the local string is gone once this
  // returns. A null hinst marks lpszText as a string, not a resource id.
  info->lpszText = info->szText;
  info->hinst = nullptr;
  CopyToolTipText(*text, info->szText, sizeof(info->szText));
  return 1;
}

// TRUE means the message is finished here and FALSE leaves it to default processing. That is why
// WM_DESTROY and WM_SHOWWINDOW do their work and still return FALSE. SetMessageResult supplies a
// message's own return value where one is needed.
INT_PTR CDlgUiMain::OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kEditNotifyMessage:
      OnScaleInput(wParam);
      return TRUE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command internally, so they are masked off: 0xF063
      // compares as 0xF060. The menu command's id must therefore have those bits clear.
      if ((wParam & 0xFFF0) == ids::kSelectScannerCommand) {
        OnSystemCommand(wParam);
        return TRUE;
      }
      return FALSE;
    case WM_PAINT:
      Paint();
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      return FALSE;
    case WM_ACTIVATE:
      // If the dialog is activated while hidden, the focus is handed to the progress window when
      // there is one.
      if (!IsWindowVisible()) {
        if (HWND progress = site_.Progress().GetSafeHwnd()) ::SetFocus(progress);
      }
      return FALSE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header != nullptr && (header->code == TTN_NEEDTEXTA)) {
        if (OnToolTipText(header) != 0) return TRUE;
        return FALSE;
      }
      return CDialog::OnDialogMessage(message, wParam, lParam);
    }
    case WM_SHOWWINDOW:
      // The pane's timer runs only while the window can be seen: every tick reaches the
      // source as a MSG_PROCESSEVENT, which would keep a hidden window's host from ever
      // looking idle to the keep-alive query.
      if (pane_) {
        if (wParam) {
          ::SetTimer(GetSafeHwnd(), CPreviewPane::kTimerId, CPreviewPane::kTimerPeriodMs, nullptr);
        } else {
          ::KillTimer(GetSafeHwnd(), CPreviewPane::kTimerId);
        }
      }
      // The same holds for the adjustment panel's read-out timer (a child gets no
      // WM_SHOWWINDOW when its parent is hidden).
      panel_.RunReadoutTimer(wParam != 0);
      return FALSE;
    case WM_THEMECHANGED:
      if (site_.RefreshThemedDrawing()) {
        panel_.SetThemed(site_.ThemedDrawing());
        ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
      }
      SetMessageResult(1);
      return TRUE;
    case WM_SYSCOLORCHANGE:
      // The pane and the orientation icon both hold the face colour in their own pixels or state,
      // so a repaint alone would leave the old colour behind.
      if (pane_) pane_->SetPaneColour(PaneColourOf(GetSysColor(COLOR_BTNFACE)));
      UpdateOrientationIcon();
      return FALSE;
    case WM_TIMER:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_SETCURSOR:
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED: {
      LRESULT result = 0;
      // The pane gets the first look at these messages, since it has no part in the dialog's
      // normal dispatch. Whatever it declines, or anything that arrives while no pane exists,
      // falls through to default handling.
      if (pane_ && pane_->HandleMessage(message, wParam, lParam, &result)) {
        SetMessageResult(result);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return CDialog::OnDialogMessage(message, wParam, lParam);
  }
}

}  // namespace tanzelot
