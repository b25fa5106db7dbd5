/*
 * Takes at most one rejected character out of an edit per call, so text with several needs several
 * calls.
 */
#include "fax/recipients/edit_filter_win.h"

#include <string>
#include <vector>

#include "fax/recipients/utf16_view_win.h"

namespace fax {

bool FilterEdit(HWND edit, InputFilter filter) {
  std::vector<wchar_t> buffer(kFilteredChars + 1, L'\0');
  GetWindowTextW(edit, buffer.data(), static_cast<int>(buffer.size()));
  std::wstring text = buffer.data();
  const std::size_t at = FirstRejected(filter, AsU16(text));
  if (at == std::u16string_view::npos) return true;
  text.erase(at, 1);
  // In a single-line edit this raises EN_CHANGE again, so a handler that calls FilterEdit is
  // re-entered for the next character.
  SetWindowTextW(edit, text.c_str());
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(at), static_cast<LPARAM>(at));
  return false;
}

}  // namespace fax
