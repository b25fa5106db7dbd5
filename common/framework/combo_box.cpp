#include "common/framework/combo_box.h"

#include <vector>

namespace tanz {

int CComboBox::GetLBText(int index, std::string* text) const {
  text->clear();
  const int length = GetLBTextLen(index);
  if (length < 0) return CB_ERR;
  // The control may count a text longer than it copies (double-byte texts): the copy's
  // own length counts. The buffer holds what the control said, plus the terminator.
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  const int copied = static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data())));
  if (copied < 0) return CB_ERR;
  text->assign(buffer.data(), static_cast<size_t>(copied <= length ? copied : length));
  return static_cast<int>(text->size());
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_DRAWITEM:
      DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      *result = TRUE;
      return TRUE;
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      *result = TRUE;
      return TRUE;
    default:
      return CWnd::OnChildNotify(message, wParam, lParam, result);
  }
}

}  // namespace tanz
