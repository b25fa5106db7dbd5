/*
 * Runs the adjustment panel, one dialog whose six stacked pages are brought into view by
 * SelectPage. The settings store in host_ is the shared state: handlers write a control's value
 * there, RefreshFromSettings copies the stored values back into the controls, and Reprocess tells
 * the host that a result has to be computed again. OnInitDialog has to run first, because it swaps
 * placeholders for the curve and the triangle sliders and sets ranges and limits. The page is -1
 * until the first SelectPage, so page-bound work such as the readout does nothing before that.
 */
#include "scanner/tanzelot/ui/adjust/dlg_ui_adjust_win.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <vector>

#include "common/win/gdi_scope.h"
#include "common/win/message_box.h"
#include "common/win/unique_handle.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/adjust/adjust_tables.h"
#include "scanner/tanzelot/ui/adjust/edit_commit.h"
#include "scanner/tanzelot/ui/adjust/panel_rules.h"
#include "scanner/tanzelot/ui/curve/curve_points_text.h"
#include "scanner/tanzelot/ui/dialog_strings_win.h"
#include "scanner/tanzelot/ui/slider/gamma_text.h"

namespace tanzelot {
namespace {

constexpr UINT kTemplate = 2004;
constexpr UINT_PTR kReadoutTimer = 10;
constexpr int kDefaultButton = 2024;
// Also the anchor of page 2 in AnchorOfPage. The default button's offset is measured from it.
constexpr int kCurveAnchor = 2028;
constexpr int kCurveId = 2026;
constexpr int kCurveValueSlider = 2027;
constexpr int kCurveValueEdit = 2059;
constexpr int kCurveValueLabel = 2143;
constexpr int kCurveModeBox = 2047;
constexpr int kDescreenBox = 2041;
constexpr int kInputSlider = 2036;
constexpr int kOutputSlider = 2035;
constexpr int kHistogram = 2037;
constexpr int kCurveGradient = 2089;
constexpr int kOutputGradient = 2113;
constexpr int kGammaEdit = 2055;
// The index is the balance range number. CheckRadioButton is given the first and last id, so the
// three must stay consecutive.
constexpr int kRadios[3] = {2114, 2115, 2116};
// The index picks the colour in DrawItem: swatch 2 takes bytes 6 to 8 of the computed array.
constexpr int kSwatches[6] = {2105, 2106, 2107, 2108, 2111, 2112};

const tanz::DialogTextRow kTexts[] = {
    {2084, "STR_TXT_INPUT"},       {2085, "STR_TXT_OUTPUT"},       {2086, "STR_TXT_TONECURVE_SETTINGLIST"},
    {2024, "STR_BTN_DEFUALT"},     {2087, "STR_TXT_BRIGHTNESS"},   {2088, "STR_TXT_CONTRAST"},
    {2090, "STR_TXT_DESCREEN"},    {2091, "STR_TXT_SHARP"},        {2092, "STR_TXT_LOW_DENSITY_ADUSTMENT"},
    {2093, "STR_TXT_INPUT_LEVELS"}, {2094, "STR_TXT_OUTPUT_LEVELS"}, {2159, "STR_TXT_COLORBALANCE_SETTING"},
    {2114, "STR_RAD_SHADOW"},      {2115, "STR_RAD_MIDTONE"},      {2116, "STR_RAD_HIGHLIGHT"},
    {2095, "STR_TXT_CYAN"},        {2098, "STR_TXT_RED"},          {2096, "STR_TXT_MAGENTA"},
    {2099, "STR_TXT_GREEN"},       {2097, "STR_TXT_YELLOW"},       {2100, "STR_TXT_BULE"},
    {2101, "STR_TXT_HUE"},         {2102, "STR_TXT_SATURATION"},   {2103, "STR_TXT_LIGHTNESS"},
    {2117, "STR_TXT_COLOR_R"},     {2118, "STR_TXT_COLOR_G"},      {2119, "STR_TXT_COLOR_B"},
    {2120, "STR_TXT_COLOR_Y"},     {2121, "STR_TXT_COLOR_C"},      {2122, "STR_TXT_COLOR_M"},
};

RECT ChildRect(HWND parent, HWND child) {
  // GetWindowRect answers in screen coordinates; mapping from the null window with a count of 2
  // converts both corners to the parent's client coordinates.
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string StringOf(const char* key) {
  std::string text;
  tanz::TheStringTable().GetString(key, &text);
  return text;
}

}  // namespace

// The host is moved into host_, so the three controls read gdiplus from the member, not from the
// parameter. This needs host_ to be declared ahead of them in the class.
CDlgUiAdjust::CDlgUiAdjust(AdjustPanelHost host) : CDialog(kTemplate), host_(std::move(host)),
    curve_(host_.gdiplus), input_(host_.gdiplus), output_(host_.gdiplus) {}

int CDlgUiAdjust::ReadInt(const char* name, int fallback) {
  // Without a settings store the fallback is the answer, so the panel then shows defaults.
  int32_t value = fallback;
  if (host_.settings) host_.settings->ReadDword(name, fallback, &value);
  return value;
}

void CDlgUiAdjust::WriteInt(const char* name, int value) {
  if (host_.settings) host_.settings->WriteDword(name, value);
}

void CDlgUiAdjust::SetTextIfChanged(int id, const std::string& text) {
  // Setting an edit's text moves its caret and raises a change notification even when the text is
  // the same, so equal text is left alone.
  if (GetDlgItemText(id) != text) SetDlgItemText(id, text.c_str());
}

void CDlgUiAdjust::Reprocess() {
  if (host_.requestReprocess) host_.requestReprocess();
}

BOOL CDlgUiAdjust::OnInitDialog() {
  HWND self = GetSafeHwnd();
  tanz::SetDialogTextsByKey(self, kTexts);
  int dpi = 96;
  {
    tanz::WindowDc dc(self);
    if (dc) dpi = GetDeviceCaps(dc.get(), LOGPIXELSY);
  }
  // The height of the gradient bars, in proportion to the screen resolution: 8 pixels at 96 dpi,
  // 12 at 144.
  const int u = dpi / 12;
  const RECT defaultRect = ChildRect(self, GetDlgItem(kDefaultButton));
  const RECT anchorRect = ChildRect(self, GetDlgItem(kCurveAnchor));
  const double ratio = host_.scaleRatio;
  // Measured before any control moves and already multiplied by the ratio, because SelectPage
  // applies it after Scale has run.
  defaultOffset_ = {static_cast<int>((defaultRect.left - anchorRect.left) * ratio),
                    static_cast<int>((defaultRect.top - anchorRect.top) * ratio)};

  descreen_.SubclassDlgItem(kDescreenBox, self);
  AddComboItemByKey(0, 1, "STR_OFF");
  AddComboItemByKey(1, 1, "STR_ON");
  descreen_.CommitComboItems();
  descreen_.SetCurSelByData(0);

  // The curve replaces its placeholder, square on the shorter side.
  RECT place = ChildRect(self, GetDlgItem(kCurveId));
  ::DestroyWindow(GetDlgItem(kCurveId));
  // The placeholder's rectangle was read before it was destroyed. The curve takes over its id, and
  // the SetWindowPos below puts it right behind the anchor, which settles its place in the tab
  // order.
  const int side = std::min(place.right - place.left, place.bottom - place.top);
  curve_.SetThemed(host_.themed);
  curve_.Create(self, RECT{place.left, place.top, place.left + side, place.top + side}, kCurveId);
  ::SetWindowPos(curve_.GetSafeHwnd(), GetDlgItem(kCurveAnchor), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::MoveWindow(GetDlgItem(kCurveGradient), place.left, place.top + side, side - 1, u, TRUE);

  curveMode_.SubclassDlgItem(kCurveModeBox, self);
  AddComboItemByKey(curve_mode::kValueInput, 1, "STR_CURVES_VALUE_INPUT");
  AddComboItemByKey(curve_mode::kFolded, 1, "STR_CURVES_FOLDED_INPUT");
  AddComboItemByKey(curve_mode::kCurved, 1, "STR_CURVES_CURVED_LINE");
  curveMode_.CommitComboItems();
  curveMode_.SetCurSelByData(curve_mode::kCurved);
  curve_.SetPoints(DefaultCurvePoints());
  curve_.SetMode(curve_mode::kCurved);

  // How far a slider is widened at each end. At 96 dpi w is 4, so the input slider reaches 2
  // pixels past the histogram on either side and the output slider 3 pixels past its bar.
  const int w = (u + 1) / 2;
  const RECT histogram = ChildRect(self, GetDlgItem(kHistogram));
  ::DestroyWindow(GetDlgItem(kInputSlider));
  input_.Create(self, RECT{histogram.left + 2 - w, histogram.bottom, histogram.right + w - 2, histogram.bottom + u + 1},
                kInputSlider, TriangleSliderModel::kThreeHandles);

  // Takes the next free object in edits_ and records the control id at the same index in editIds_.
  // The limit restricts the typed length only; the value range is checked when the entry is
  // committed.
  const auto bindEdit = [&](int id, int limit, int kind) {
    if (editCount_ >= static_cast<int>(std::size(edits_))) return;
    CMyEdit& edit = edits_[editCount_];
    editIds_[editCount_++] = id;
    edit.SubclassDlgItem(id, self);
    edit.SetNumberKind(kind);
    ::SendMessageA(edit.GetSafeHwnd(), EM_LIMITTEXT, limit, 0);
  };
  for (int id : {2054, 2056, 2057, 2058}) bindEdit(id, 3, kNumberKindUnsignedInteger);
  bindEdit(kGammaEdit, 4, kNumberKindUnsignedDecimal);
  CheckRadioButton(kRadios[0], kRadios[2], kRadios[0]);

  RECT bar = ChildRect(self, GetDlgItem(kOutputGradient));
  ::MoveWindow(GetDlgItem(kOutputGradient), bar.left, bar.top, bar.right - bar.left, u, TRUE);
  // bar still has the old height; cutting it to u makes the slider start directly under the
  // gradient.
  bar.bottom = bar.top + u;
  ::DestroyWindow(GetDlgItem(kOutputSlider));
  output_.Create(self, RECT{bar.left + 1 - w, bar.bottom, bar.right + w - 1, bar.bottom + u + 1}, kOutputSlider, 36);
  // SetThemed makes the same choice, so the two must change together.
  const COLORREF track = host_.themed ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE);
  input_.SetBackground(track);
  output_.SetBackground(track);

  for (const AdjustSettingRow& row : kAdjustSettingTable) {
    // A negative minimum is what allows a minus sign. CommitTableEdit derives the kind by the same
    // test and must agree with it.
    bindEdit(row.edit, row.textLimit, row.minimum < 0 ? kNumberKindSignedInteger : kNumberKindUnsignedInteger);
    SetDlgItemText(row.edit, std::to_string(row.defaultValue).c_str());
    HWND slider = GetDlgItem(row.slider);
    // The existing style bits are kept. TBS_DOWNISLEFT makes the Down key move the thumb left and
    // Up move it right, so Up raises the value.
    SetWindowLongPtrA(slider, GWL_STYLE, GetWindowLongPtrA(slider, GWL_STYLE) | TBS_DOWNISLEFT | TBS_REVERSED);
    ::SendMessageA(slider, TBM_SETRANGEMIN, FALSE, row.minimum);
    ::SendMessageA(slider, TBM_SETRANGEMAX, TRUE, row.maximum);
    // A trackbar places its thumb when the position changes, not when the range does:
    // pass through another position so that a default equal to the old one is redrawn.
    ::SendMessageA(slider, TBM_SETPOS, FALSE, row.defaultValue == row.maximum ? row.minimum : row.maximum);
    ::SendMessageA(slider, TBM_SETPOS, TRUE, row.defaultValue);
    ::SendMessageA(slider, TBM_SETPAGESIZE, 0, row.pageSize);
    if (row.slider == kCurveValueSlider) curve_.SetValue(row.defaultValue);
  }

  // Stored values now replace the defaults set above. The controls must exist and have their
  // ranges by this point, since a trackbar clamps a position to its range.
  RefreshFromSettings();
  // Matches no page, so the first SelectPage does its full work even for page 0.
  page_ = -1;
  SetTimer(self, kReadoutTimer, 10, nullptr);
  // Runs after the curve and sliders are created, so they are scaled along with the template's
  // controls.
  if (ratio != 1.0) Scale(ratio);
  MapCommand(kCurveModeBox, CBN_SELCHANGE, [this] { OnCurveModeChange(); });
  MapCommand(kDescreenBox, CBN_SELCHANGE, [this] {
    const int data = descreen_.GetCurSelData();
    // Only a choice that differs is stored, and no reprocessing is requested here.
    if (data != ReadInt("AdjustDescreen", 0)) WriteInt("AdjustDescreen", data);
  });
  MapCommand(kDefaultButton, BN_CLICKED, [this] {
    // page_ is read at the time of the click, so the page then selected is reset.
    ResetPage(page_);
    Reprocess();
  });
  for (int radio : kRadios) MapCommand(radio, BN_CLICKED, [this] { OnBalanceRange(); });
  return TRUE;
}

// Multiplies the current rectangles of the direct children and then the panel's own size, so a
// second call would scale on top of the first. Results are cut to whole pixels: at ratio 1.25, 13
// becomes 16.
void CDlgUiAdjust::Scale(double ratio) {
  HWND self = GetSafeHwnd();
  const auto scaled = [ratio](LONG v) { return static_cast<int>(v * ratio); };
  for (HWND child = ::GetWindow(self, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const RECT r = ChildRect(self, child);
    const int id = ::GetDlgCtrlID(child);
    // The combo boxes keep the height their font gives them.
    const bool keepHeight = id == kDescreenBox || id == kCurveModeBox;
    const int height = keepHeight ? r.bottom - r.top : scaled(r.bottom - r.top);
    ::SetWindowPos(child, nullptr, scaled(r.left), scaled(r.top), scaled(r.right - r.left), height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const RECT own = GetWindowRect();
  ::SetWindowPos(self, nullptr, 0, 0, scaled(own.right - own.left), scaled(own.bottom - own.top),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDlgUiAdjust::PreTranslateMessage(MSG* msg) {
  // Return pressed while the default button has the focus does the same two steps as its click
  // handler. The message still goes on to the base class.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd == GetDlgItem(kDefaultButton)) {
    ResetPage(page_);
    Reprocess();
  }
  return CDialog::PreTranslateMessage(msg);
}

// Shifts the children of all pages, hidden ones too, so the distances between pages stay the same
// and the next page can be found from its anchor's current position.
void CDlgUiAdjust::ScrollChildren(int dx, int dy) {
  HWND self = GetSafeHwnd();
  for (HWND child = ::GetWindow(self, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const RECT r = ChildRect(self, child);
    ::SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CDlgUiAdjust::RunReadoutTimer(bool run) {
  if (GetSafeHwnd() == nullptr) return;
  if (run) {
    // Setting a timer with an id already in use restarts it, so repeated calls do not add timers.
    SetTimer(GetSafeHwnd(), kReadoutTimer, 10, nullptr);
  } else {
    KillTimer(GetSafeHwnd(), kReadoutTimer);
  }
}

// May be called before the window exists: the choice is kept in host_ and in the child controls,
// and only the steps that need a window are skipped. DrawItem reads host_.themed for the histogram
// background.
void CDlgUiAdjust::SetThemed(bool themed) {
  host_.themed = themed;
  curve_.SetThemed(themed);
  const COLORREF track = themed ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE);
  input_.SetBackground(track);
  output_.SetBackground(track);
  HWND self = GetSafeHwnd();
  if (self == nullptr) return;
  EnableThemeDialogTexture(self, themed ? ETDT_ENABLETAB : ETDT_DISABLE);
  ::RedrawWindow(self, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Scrolls the page's anchor to the client origin, then shows what lies inside the client area.
// Choosing the current page again skips this but still applies the group rules, which depend on
// settings that can change while the page stays.
void CDlgUiAdjust::SelectPage(int page) {
  HWND self = GetSafeHwnd();
  if (page != page_) {
    // Set before the refresh below, because ShowCurveValueControls and ShowBalanceRange decide by
    // page_.
    page_ = page;
    WriteInt("AdjustTabSelect", page);
    const int anchorId = AnchorOfPage(page);
    // A page outside the table has no anchor and leaves the layout as it is, though it has already
    // been stored.
    HWND anchor = anchorId >= 0 ? GetDlgItem(anchorId) : nullptr;
    if (anchor != nullptr) {
      const RECT at = ChildRect(self, anchor);
      // An anchor at (10, 400) moves each child by (-10, -400). A page whose anchor is already at
      // the top is not moved.
      if (at.top != 0) {
        scroll_ = {at.left, at.top};
        ScrollChildren(-at.left, -at.top);
      }
      // Every page but the chosen one is hidden and disabled, the first page included
      // (it needs no scroll, but its neighbours must not take the focus).
      const RECT client = GetClientRect();
      for (HWND child = ::GetWindow(self, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const RECT r = ChildRect(self, child);
        // Judged after the scroll and by height alone; a control partly above or below the client
        // area counts as outside. The default button passes in any case, as the pages share it and
        // it is put in place only after the loop.
        const bool inside = (r.top >= client.top && r.bottom <= client.bottom) || ::GetDlgCtrlID(child) == kDefaultButton;
        ::ShowWindow(child, inside ? SW_SHOWNA : SW_HIDE);
        ::EnableWindow(child, inside);
      }
      ::ShowWindow(anchor, SW_HIDE);
      ::EnableWindow(anchor, FALSE);
      ::SetWindowPos(GetDlgItem(kDefaultButton), HWND_BOTTOM, defaultOffset_.x, defaultOffset_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The loop has also shown controls that the current state hides, such as those of the balance
    // ranges not selected. The refresh hides them again.
    RefreshFromSettings();
  }
  ApplyGroupRules();
}

void CDlgUiAdjust::ApplyGroupRules() {
  const int colorMode = ReadInt("ColorMode", 1);
  const bool contrast = ContrastApplies(colorMode);
  // Without contrast the controls show 0, but the stored value is not touched, so the other branch
  // can bring it back once the colour mode allows contrast again.
  if (!contrast) {
    ::SendMessageA(GetDlgItem(2075), TBM_SETPOS, TRUE, 0);
    SetTextIfChanged(2051, "0");
  } else {
    RefreshFromSettings();
  }
  for (int id : {2088, 2075, 2051, 1014}) ::EnableWindow(GetDlgItem(id), contrast);
  const DescreenView descreen = DescreenViewOf(ReadInt("Resolution", 300), ReadInt("AdjustDescreen", 0));
  // Comes after the refresh, which selects the stored choice; the view may show another one. The
  // setting itself is not written.
  descreen_.SetCurSelByData(descreen.shown);
  for (int id : {2090, kDescreenBox}) ::EnableWindow(GetDlgItem(id), descreen.enabled);
}

void CDlgUiAdjust::ShowCurveValueControls(int mode) {
  const bool valueMode = mode == curve_mode::kValueInput;
  // A refresh can happen on any page. Without the page test it would show the slider and edit on
  // pages where SelectPage has hidden them.
  const int shown = page_ == 2 && valueMode ? SW_SHOWNA : SW_HIDE;
  ::ShowWindow(GetDlgItem(kCurveValueSlider), shown);
  ::ShowWindow(GetDlgItem(kCurveValueEdit), shown);
  ::ShowWindow(GetDlgItem(kCurveValueLabel), valueMode ? SW_SHOWNA : SW_HIDE);
}

// Copies the stored values into the controls. TBM_SETPOS sends no scroll message, so OnHScroll
// does not run and no reprocessing follows. It is not read-only, though: the balance range may be
// rewritten, and the levels are stored again at the end.
void CDlgUiAdjust::RefreshFromSettings() {
  for (const AdjustSettingRow& row : kAdjustSettingTable) {
    const int value = ReadInt(row.setting, row.defaultValue);
    SetTextIfChanged(row.edit, std::to_string(value));
    ::SendMessageA(GetDlgItem(row.slider), TBM_SETPOS, TRUE, value);
    if (row.slider == kCurveValueSlider) curve_.SetValue(value);
  }
  descreen_.SetCurSelByData(ReadInt("AdjustDescreen", 0));
  const int mode = ReadInt("AdjustTonecurveMode", curve_mode::kCurved);
  curveMode_.SetCurSelByData(mode);
  curve_.SetMode(mode);
  ShowCurveValueControls(mode);
  std::string text;
  // Five points, ten numbers, on the straight line from 0,0 to 255,255. ResetControl writes the
  // same count and text, so the two must stay in step.
  int32_t count = 5;
  if (host_.settings) {
    host_.settings->ReadDword("AdjustTonecurvePointCount", 5, &count);
    host_.settings->ReadString("AdjustTonecurvePointPos", "0,0,64,64,128,128,192,192,255,255", &text);
  }
  curve_.SetPoints(CurvePointsFromSettings(count, text));
  const BalanceRange range = BalanceRangeOf(ReadInt("AdjustColorBalanceSelectSMH", 0));
  // The stored value is replaced at once, because OnBalanceRange later compares the checked button
  // with this setting.
  if (range.rewrite) WriteInt("AdjustColorBalanceSelectSMH", 0);
  CheckRadioButton(kRadios[0], kRadios[2], kRadios[range.range]);
  ShowBalanceRange(range.range);
  LoadLevelsFromSettings();
  // Fills the level edits from the models just loaded. Gamma is stored back as the value GetGamma
  // gives for the handle position.
  CommitLevels(kInputSlider);
  CommitLevels(kOutputSlider);
}

// Puts the stored levels into the two slider models and repaints them. The edits are left alone,
// so the text being typed is not disturbed when OnEditNotify calls this.
void CDlgUiAdjust::LoadLevelsFromSettings() {
  TriangleSliderModel& in = input_.model();
  in.black = ReadInt("AdjustBlackPoint", 0);
  in.white = ReadInt("AdjustWhitePoint", 255);
  // The model keeps a handle position, not the gamma value; SetGamma and GetGamma convert between
  // them.
  in.gammaPosition = TriangleSliderModel::SetGamma(ReadInt("AdjustGamma", kGammaDefault));
  TriangleSliderModel& out = output_.model();
  out.black = ReadInt("AdjustBlackLevel", 0);
  out.white = ReadInt("AdjustWhiteLevel", 255);
  input_.Invalidate(FALSE);
  output_.Invalidate(FALSE);
}

// The opposite direction to LoadLevelsFromSettings: carries one slider's model into its edits and
// the settings. It does not request reprocessing; callers do that where it is wanted.
void CDlgUiAdjust::CommitLevels(int id) {
  if (id == kInputSlider) {
    const TriangleSliderModel& in = input_.model();
    const int gamma = TriangleSliderModel::GetGamma(in.gammaPosition);
    SetTextIfChanged(2054, std::to_string(in.black));
    SetTextIfChanged(2056, std::to_string(in.white));
    SetTextIfChanged(kGammaEdit, FormatGammaText(gamma, ProgramDecimalSeparator()));
    WriteInt("AdjustBlackPoint", in.black);
    WriteInt("AdjustWhitePoint", in.white);
    WriteInt("AdjustGamma", gamma);
  } else if (id == kOutputSlider) {
    const TriangleSliderModel& out = output_.model();
    SetTextIfChanged(2057, std::to_string(out.black));
    SetTextIfChanged(2058, std::to_string(out.white));
    WriteInt("AdjustBlackLevel", out.black);
    WriteInt("AdjustWhiteLevel", out.white);
  }
}

void CDlgUiAdjust::OnHScroll(HWND slider) {
  const AdjustSettingRow* row = AdjustRowOfSlider(::GetDlgCtrlID(slider));
  if (row == nullptr) return;
  const int position = static_cast<int>(::SendMessageA(slider, TBM_GETPOS, 0, 0));
  // Comparing with the stored value avoids writing again when a message arrives without movement.
  if (position != ReadInt(row->setting, row->defaultValue)) {
    WriteInt(row->setting, position);
    SetTextIfChanged(row->edit, std::to_string(position));
    ::UpdateWindow(GetDlgItem(row->edit));
    if (row->slider == kCurveValueSlider) curve_.SetValue(position);
  }
  // Reached without a change too, for example by the message that ends a drag, so reprocessing is
  // requested then as well.
  if (page_ == 5) InvalidateSwatches();
  Reprocess();
}

void CDlgUiAdjust::InvalidateSwatches() {
  // The repaint arrives as WM_DRAWITEM, where the colours are computed from the slider positions.
  // Erasing is not needed, as DrawSwatch covers the whole rectangle.
  for (int id : kSwatches) ::InvalidateRect(GetDlgItem(id), nullptr, FALSE);
}

void CDlgUiAdjust::ShowRangeMessage(const std::string& text, int editId) {
  // Without an owner of its own the box belongs to the dialog the panel sits in.
  HWND owner = host_.messageOwner != nullptr ? host_.messageOwner : ::GetParent(GetSafeHwnd());
  // The box takes the focus, so it is handed back to the edit afterwards, and only then is the
  // host told.
  tanz::ShowMessageBox(owner, text.c_str(), host_.caption.c_str(), MB_OK | MB_ICONWARNING);
  ::SetFocus(GetDlgItem(editId));
  if (host_.rangeMessageShown) host_.rangeMessageShown();
}

// The id must belong to a table row, which OnEditNotify checks first; row is used without a test.
// CommitEditValue makes the decision from the notification code, and the steps below carry out its
// parts one by one.
bool CDlgUiAdjust::CommitTableEdit(int id, int code) {
  const AdjustSettingRow* row = AdjustRowOfEdit(id);
  const int stored = ReadInt(row->setting, row->defaultValue);
  const int kind = row->minimum < 0 ? kNumberKindSignedInteger : kNumberKindUnsignedInteger;
  const EditCommit commit =
      CommitEditValue(code, GetDlgItemText(id), kind, ProgramDecimalSeparator(), stored, row->minimum, row->maximum);
  if (commit.changed) WriteInt(row->setting, commit.value);
  if (commit.moveSlider) ::SendMessageA(GetDlgItem(row->slider), TBM_SETPOS, TRUE, commit.value);
  if (commit.showRangeMessage) {
    ShowRangeMessage(IntegerRangeMessage(StringOf("STR_ERR_ILLEGAL_NUMBER"), row->minimum, row->maximum), id);
  }
  // Corrected text is put in after the message has been shown, so the user still sees the rejected
  // entry behind it. The whole text is then selected for retyping.
  if (commit.text) {
    SetTextIfChanged(id, *commit.text);
    ::SendMessageA(GetDlgItem(id), EM_SETSEL, 0, -1);
    ::SendMessageA(GetDlgItem(id), EM_SCROLLCARET, 0, 0);
  }
  if (id == kCurveValueEdit) {
    // Read from the settings, not from commit.value, so that an entry that was not stored leaves
    // the curve at the stored value.
    curve_.SetValue(ReadInt(row->setting, row->defaultValue));
    curve_.Invalidate(FALSE);
  }
  return commit.changed;
}

bool CDlgUiAdjust::CommitLevelsEdit(int id, int code) {
  LevelsEditRange range;
  // The limits of a level edit come from the current handle values, so the models must match the
  // settings before this runs. Ids that are not level edits end here.
  if (!LevelsEditRangeOf(id, input_.model().black, input_.model().white, output_.model().black,
                         output_.model().white, &range)) {
    return false;
  }
  const int stored = ReadInt(range.setting, range.defaultValue);
  const EditCommit commit = CommitEditValue(code, GetDlgItemText(id), kNumberKindUnsignedInteger,
                                            ProgramDecimalSeparator(), stored, range.min, range.max);
  if (commit.changed) WriteInt(range.setting, commit.value);
  if (commit.showRangeMessage) {
    ShowRangeMessage(IntegerRangeMessage(StringOf("STR_ERR_ILLEGAL_NUMBER"), range.min, range.max), id);
  }
  if (commit.text) {
    SetTextIfChanged(id, *commit.text);
    ::SendMessageA(GetDlgItem(id), EM_SETSEL, 0, -1);
  }
  return commit.changed;
}

bool CDlgUiAdjust::CommitGammaEdit(int code) {
  // Read once, so that parsing, checking and the message text use the same separator.
  const char separator = ProgramDecimalSeparator();
  const GammaCommit commit =
      CommitGammaText(code, GetDlgItemText(kGammaEdit), separator, ReadInt("AdjustGamma", kGammaDefault));
  if (commit.changed) WriteInt("AdjustGamma", commit.value);
  if (commit.showRangeMessage) {
    ShowRangeMessage(GammaRangeMessage(StringOf("STR_ERR_ILLEGAL_NUMBER"), separator), kGammaEdit);
  }
  if (commit.text) {
    SetTextIfChanged(kGammaEdit, *commit.text);
    ::SendMessageA(GetDlgItem(kGammaEdit), EM_SETSEL, 0, -1);
  }
  return commit.changed;
}

// Sends the notification to the commit routine for that kind of edit, then brings the slider
// models up to date from the settings.
void CDlgUiAdjust::OnEditNotify(int id, int code) {
  bool changed = false;
  if (AdjustRowOfEdit(id) != nullptr) {
    changed = CommitTableEdit(id, code);
  } else if (id == kGammaEdit) {
    changed = CommitGammaEdit(code);
  } else {
    changed = CommitLevelsEdit(id, code);
  }
  if (id == kGammaEdit) {
    input_.model().gammaPosition = TriangleSliderModel::SetGamma(ReadInt("AdjustGamma", kGammaDefault));
    input_.Invalidate(FALSE);
  } else {
    // The level commit does not move the handles itself. Without this reload they would stay put,
    // and the next LevelsEditRangeOf would work from old values.
    LoadLevelsFromSettings();
  }
  if (changed) {
    if (page_ == 5) InvalidateSwatches();
    Reprocess();
  }
}

void CDlgUiAdjust::SaveCurvePoints() {
  const std::vector<CurvePoint> points = curve_.GetPoints();
  // The count and the text are separate settings that RefreshFromSettings reads as a pair, so both
  // are written on each change.
  WriteInt("AdjustTonecurvePointCount", static_cast<int>(points.size()));
  if (host_.settings) host_.settings->WriteString("AdjustTonecurvePointPos", CurvePointsText(points));
}

void CDlgUiAdjust::OnCurveModeChange() {
  const int mode = curveMode_.GetCurSelData();
  // Choosing the stored mode again stops here and causes no reprocessing.
  if (mode == ReadInt("AdjustTonecurveMode", curve_mode::kCurved)) return;
  curveMode_.SetCurSelByData(mode);
  WriteInt("AdjustTonecurveMode", mode);
  curve_.SetMode(mode);
  ::UpdateWindow(curve_.GetSafeHwnd());
  ShowCurveValueControls(mode);
  Reprocess();
}

void CDlgUiAdjust::OnBalanceRange() {
  // Stays 0 when no button is checked. A new range only changes which sliders are visible, so no
  // reprocessing is requested.
  int range = 0;
  for (int i = 0; i < 3; ++i) {
    if (IsDlgButtonChecked(kRadios[i]) == BST_CHECKED) range = i;
  }
  if (range != ReadInt("AdjustColorBalanceSelectSMH", 0)) {
    WriteInt("AdjustColorBalanceSelectSMH", range);
    ShowBalanceRange(range);
  }
}

void CDlgUiAdjust::ShowBalanceRange(int range) {
  // On other pages these controls are hidden by SelectPage and must stay so.
  if (page_ != 4) return;
  for (int i = 0; i < 18; ++i) {
    HWND control = GetDlgItem(kBalanceRangeControls[i]);
    if (control == nullptr) continue;
    // Range 1 shows indices 6 to 11, ids 2134 to 2136 and 2131 to 2133. The rest are disabled as
    // well as hidden, so they cannot take the focus.
    const bool shown = i / 6 == range;
    ::ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
    ::EnableWindow(control, shown);
  }
}

// Writes the default of one control and shows it. Reprocessing is left to the caller, so resetting
// a page with several controls requests it once.
void CDlgUiAdjust::ResetControl(int id) {
  if (id == kCurveId) {
    WriteInt("AdjustTonecurveMode", curve_mode::kCurved);
    curveMode_.SetCurSelByData(curve_mode::kCurved);
    WriteInt("AdjustTonecurvePointCount", 5);
    if (host_.settings) host_.settings->WriteString("AdjustTonecurvePointPos", "0,0,64,64,128,128,192,192,255,255");
    // Loads the curve from the point count and text just written.
    RefreshFromSettings();
  } else if (id == kInputSlider || id == kOutputSlider) {
    TriangleSliderModel& model = id == kInputSlider ? input_.model() : output_.model();
    model.black = 0;
    model.white = 255;
    model.gammaPosition = TriangleSliderModel::kGammaMiddle;
    (id == kInputSlider ? input_ : output_).Invalidate(FALSE);
    // Here the model is changed first, and this step carries it to the edits and the settings.
    CommitLevels(id);
  } else if (id == kDescreenBox) {
    WriteInt("AdjustDescreen", 0);
    descreen_.SetCurSelByData(0);
  } else if (id == kRadios[0]) {
    WriteInt("AdjustColorBalanceSelectSMH", 0);
    RefreshFromSettings();
  } else if (const AdjustSettingRow* row = AdjustRowOfSlider(id)) {
    WriteInt(row->setting, row->defaultValue);
    ::SendMessageA(GetDlgItem(row->slider), TBM_SETPOS, TRUE, row->defaultValue);
    // Moving the thumb by message does not reach OnHScroll, so the edit has to be set here.
    SetTextIfChanged(row->edit, std::to_string(row->defaultValue));
    if (row->slider == kCurveValueSlider) curve_.SetValue(row->defaultValue);
  }
}

// Resets the sliders and boxes that belong to one page. Page -1, before any selection, falls to
// the default and does nothing.
void CDlgUiAdjust::ResetPage(int page) {
  switch (page) {
    case 0: for (int id : {2025, 2075}) ResetControl(id); break;
    case 1: for (int id : {2041, 2076, 2077}) ResetControl(id); break;
    case 2:
      ResetControl(kCurveId);
      ResetControl(kCurveValueSlider);
      curve_.Invalidate(FALSE);
      break;
    case 3: for (int id : {kInputSlider, kOutputSlider}) ResetControl(id); break;
    case 4:
      WriteInt("AdjustColorBalanceSelectSMH", 0);
      // Selects range 0 and shows its controls before the values are reset.
      RefreshFromSettings();
      // The sliders of all three ranges, including the two that are hidden.
      for (int id : {2078, 2079, 2080, 2134, 2135, 2136, 2140, 2141, 2142}) ResetControl(id);
      break;
    case 5:
      for (int id : {2081, 2082, 2083}) ResetControl(id);
      // The resets send no scroll message, so the repaint that OnHScroll would trigger is
      // requested here.
      InvalidateSwatches();
      break;
    default: break;
  }
}

void CDlgUiAdjust::OnTimer() {
  if (page_ != 2) return;
  int x = -1, y = -1;
  curve_.GetReadout(&x, &y);
  // One missing coordinate is enough to clear both fields. The text is compared on each tick, so a
  // resting pointer causes no rewriting.
  const bool known = x != -1 && y != -1;
  SetTextIfChanged(2048, known ? std::to_string(x) : std::string());
  SetTextIfChanged(2049, known ? std::to_string(y) : std::string());
}

// Gives the place in kSwatches or -1; the message handler uses it to accept a control, DrawItem to
// pick the colour.
static int SwatchIndex(UINT id) {
  for (int i = 0; i < 6; ++i) {
    if (static_cast<UINT>(kSwatches[i]) == id) return i;
  }
  return -1;
}

static void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
  tanz::UniqueBrush brush(CreateSolidBrush(colour));
  // FillRect leaves out the right and bottom edge, so a rectangle from left + 1 to left + 2 is one
  // pixel wide.
  FillRect(dc, &rect, brush.get());
}

// A swatch: its colour inside, a two-colour edge one pixel in (dark left and top, light
// right and bottom) and a frame in the window-frame colour.
static void DrawSwatch(HDC dc, const RECT& r, COLORREF colour) {
  FillColour(dc, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, colour);
  const COLORREF light = SwatchLightEdge(colour), dark = SwatchDarkEdge(colour);
  FillColour(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.top + 2}, dark);
  FillColour(dc, RECT{r.left + 1, r.top + 1, r.left + 2, r.bottom - 1}, dark);
  // The light strips come after the dark ones and so take the two shared corner pixels, bottom
  // left and top right.
  FillColour(dc, RECT{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, light);
  FillColour(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, light);
  tanz::UniqueBrush frame(CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
  FrameRect(dc, &r, frame.get());
}

void CDlgUiAdjust::DrawItem(const DRAWITEMSTRUCT* item) {
  const RECT& r = item->rcItem;
  const int swatch = SwatchIndex(item->CtlID);
  if (swatch >= 0) {
    const auto position = [&](int id) { return static_cast<int32_t>(::SendMessageA(GetDlgItem(id), TBM_GETPOS, 0, 0)); };
    // Six colours of three bytes each, taken from the hue, saturation and lightness thumbs as they
    // stand now, not from the settings.
    const std::array<uint8_t, 18> colours = ComputeSwatchColours(position(2081), position(2082), position(2083));
    DrawSwatch(item->hDC, r, RGB(colours[3 * swatch], colours[3 * swatch + 1], colours[3 * swatch + 2]));
    return;
  }
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return;
  tanz::UniqueCreatedDc memory(CreateCompatibleDC(item->hDC));
  // Made from the item's DC, because a new memory DC holds a monochrome bitmap and would give
  // another one. The histogram has a fixed size of 256 by 256 and is stretched later; the
  // gradients use their real size.
  tanz::UniqueBitmap bitmap(CreateCompatibleBitmap(item->hDC, item->CtlID == kHistogram ? 256 : width,
                                                   item->CtlID == kHistogram ? 256 : height));
  if (!memory || !bitmap) return;
  HDC dc = memory.get();
  // Declared after the bitmap and the DC, so it is destroyed before them; a bitmap cannot be
  // deleted while it is selected.
  tanz::ScopedSelectObject selectBitmap(dc, bitmap.get());
  if (item->CtlID == kHistogram) {
    const RECT all{0, 0, 256, 256};
    tanz::UniqueBrush fill(CreateSolidBrush(GetSysColor(host_.themed ? COLOR_BTNFACE : COLOR_BTNHIGHLIGHT)));
    FillRect(dc, &all, fill.get());
    const uint8_t* bars = host_.histogram ? host_.histogram() : nullptr;
    // Without a histogram only the background is drawn. Otherwise the pointer must give 256
    // values.
    if (bars != nullptr) {
      for (int i = 0; i < 256; ++i) {
        // LineTo leaves out its end point: a value of 0 draws one pixel in row 255, and 255 fills
        // rows 0 to 255.
        MoveToEx(dc, i, 255 - bars[i], nullptr);
        LineTo(dc, i, 256);
      }
    }
    // HALFTONE averages source pixels, so columns blend when the control is narrower than 256. The
    // old mode is put back because the DC is borrowed.
    const int previous = SetStretchBltMode(item->hDC, HALFTONE);
    StretchBlt(item->hDC, r.left, r.top, width, height, dc, 0, 0, 256, 256, SRCCOPY);
    SetStretchBltMode(item->hDC, previous);
    return;
  }
  // Gradient bars: black at the left to white at the right inside a frame.
  const RECT all{0, 0, width, height};
  tanz::UniqueBrush face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  FillRect(dc, &all, face.get());
  // Columns 0 and width - 1 are left for the frame. A column with a negative grey keeps the face
  // colour.
  for (int x = 1; x <= width - 2; ++x) {
    const int grey = GradientGrey(x, width);
    if (grey < 0) continue;
    tanz::UniquePen pen(CreatePen(PS_SOLID, 1, RGB(grey, grey, grey)));
    tanz::ScopedSelectObject selectPen(dc, pen.get());
    MoveToEx(dc, x, 1, nullptr);
    LineTo(dc, x, height);
  }
  tanz::UniqueBrush frame(CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
  // Drawn last, since the gradient lines run down into the bottom row, which belongs to the frame.
  FrameRect(dc, &all, frame.get());
  BitBlt(item->hDC, r.left, r.top, width, height, dc, 0, 0, SRCCOPY);
}

INT_PTR CDlgUiAdjust::OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kCurveNotifyMessage:
      // The points must be stored before reprocessing is requested, as the settings are where this
      // panel leaves its results.
      SaveCurvePoints();
      Reprocess();
      return TRUE;
    case kEditNotifyMessage:
      // The low word is the control id, the high word the code. Enter is consumed without
      // committing anything.
      if (HIWORD(wParam) != kEditEnterPressed) OnEditNotify(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case kSliderNotifyMessage:
      // Codes 2 and 3 commit the handles; other codes are consumed without effect.
      if (HIWORD(wParam) == 2 || HIWORD(wParam) == 3) {
        CommitLevels(LOWORD(wParam));
        Reprocess();
      }
      return TRUE;
    case WM_HSCROLL:
      OnHScroll(reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kReadoutTimer) OnTimer();
      return TRUE;
    case WM_DRAWITEM: {
      // The base class gets the first chance to draw; the panel draws only its own controls, and
      // others are reported as not handled.
      if (CDialog::OnDialogMessage(message, wParam, lParam)) return TRUE;
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == kHistogram || item->CtlID == kCurveGradient || item->CtlID == kOutputGradient ||
          SwatchIndex(item->CtlID) >= 0) {
        DrawItem(item);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      // Stopped while the window handle is still valid; the message then goes on to the base
      // class.
      KillTimer(GetSafeHwnd(), kReadoutTimer);
      break;
    default:
      break;
  }
  return CDialog::OnDialogMessage(message, wParam, lParam);
}

}  // namespace tanzelot
