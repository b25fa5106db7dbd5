#include "scanner/tanzelot/ui/combo/my_combo_box_win.h"

#include <string>

#include "common/win/gdi_scope.h"
#include "common/win/unique_handle.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/combo/combo_box_logic.h"
#include "scanner/tanzelot/ui/combo/combo_box_port_win.h"

namespace tanzelot {
namespace {

constexpr UINT kItemTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS;
constexpr int kTextIndent = 2;

// A font like the box's, in bold; null when no font can be made.
tanz::UniqueFont MakeBoldFont(HWND box, HDC dc) {
  auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0));
  if (font == nullptr) font = GetCurrentObject(dc, OBJ_FONT);
  LOGFONTA description{};
  if (font == nullptr || GetObjectA(font, sizeof(description), &description) == 0) return tanz::UniqueFont();
  description.lfWeight = FW_BOLD;
  return tanz::UniqueFont(CreateFontIndirectA(&description));
}

void DrawSeparatorLine(HDC dc, const RECT& rect) {
  tanz::UniquePen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT)));
  tanz::ScopedSelectObject selected(dc, pen.get());
  const int y = rect.top + (rect.bottom - rect.top) / 2;
  MoveToEx(dc, rect.left + 1, y, nullptr);
  LineTo(dc, rect.right - 2, y);
}

}  // namespace

int AddComboItemByKey(int itemData, int append, const char* key) {
  AddComboItemByKey(TheComboItemList(), itemData, append, key, [](const char* textKey) {
    std::string text;
    tanz::TheStringTable().GetString(textKey, &text);
    return text;
  });
  return 0;
}

bool CMyComboBoxBase::CommitComboItems() {
  WindowComboPort box(GetSafeHwnd());
  return tanzelot::CommitComboItems(box, TheComboItemList());
}

int CMyComboBoxBase::SetCurSelByData(int data) {
  WindowComboPort box(GetSafeHwnd());
  return tanzelot::SetCurSelByData(box, data, &lastSelection_);
}

int CMyComboBoxBase::GetCurSelData() const {
  const WindowComboPort box(GetSafeHwnd());
  return tanzelot::GetCurSelData(box);
}

void CMyComboBoxBase::AdjustDroppedWidth() {
  WindowComboPort box(GetSafeHwnd());
  tanzelot::AdjustDroppedWidth(box);
}

BOOL CMyComboBoxBase::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    WindowComboPort box(GetSafeHwnd());
    switch (msg->wParam) {
      case VK_UP:
      case VK_LEFT:
        StepOntoSeparator(box, ArrowStep::kPrevious);
        break;
      case VK_DOWN:
      case VK_RIGHT:
        StepOntoSeparator(box, ArrowStep::kNext);
        break;
      default:
        break;
    }
  }
  return CComboBox::PreTranslateMessage(msg);
}

BOOL CMyComboBoxBase::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK) {
    OnSelendok();
    *result = 0;
    return TRUE;
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

void CMyComboBoxBase::OnSelendok() {
  WindowComboPort box(GetSafeHwnd());
  RestoreLastSelection(box, lastSelection_);
}

void CMyComboBoxBase::DrawItem(DRAWITEMSTRUCT* item) {
  if (item == nullptr) return;
  HDC dc = item->hDC;
  const int index = static_cast<int>(item->itemID);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const bool disabled = (item->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;

  // The selection field with no item shows the box's own text. A text the box cannot
  // give (CB_ERR) draws an empty item, not a separator.
  std::string text;
  bool separator = false;
  int textColour = COLOR_WINDOWTEXT;
  if (index == -1) {
    text = GetWindowText();
  } else {
    const WindowComboPort box(GetSafeHwnd());
    separator = ReadItemText(box, index, &text) && text.empty();
    textColour = separator ? COLOR_GRAYTEXT : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    if (disabled) textColour = COLOR_GRAYTEXT;
  }
  int backgroundColour = (selected && !separator) ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  if (disabled) backgroundColour = COLOR_BTNFACE;

  const COLORREF background = GetSysColor(backgroundColour);
  {
    tanz::UniqueBrush brush(CreateSolidBrush(background));
    if (brush) FillRect(dc, &item->rcItem, brush.get());
  }
  if (separator) {
    DrawSeparatorLine(dc, item->rcItem);
    return;
  }

  tanz::UniqueFont bold;
  if (bold_ != 0 && index != 0) bold = MakeBoldFont(GetSafeHwnd(), dc);
  tanz::ScopedSelectObject font(dc, bold.get());
  {
    tanz::ScopedTextState state(dc);
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, background);
    SetTextColor(dc, GetSysColor(textColour));
    RECT textRect = item->rcItem;
    textRect.left += kTextIndent;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect, kItemTextFormat);
    HWND parent = GetParent();
    if (parent != nullptr) ::SendMessageA(parent, kComboItemDrawnMessage, 0, reinterpret_cast<LPARAM>(item));
  }
  if ((item->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &item->rcItem);
}

}  // namespace tanzelot
