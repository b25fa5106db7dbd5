// The address edit's key filter with the system's lead-byte test: in a double-byte
// code page both bytes of a character are dropped, also when the trail byte is an
// address character. Run in the default session and again with code page 932.
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>

#include "scanner/tanzzurovo/edit/address_key_filter.h"
#include "scanner/tanzzurovo/edit/ansi_lead_byte_win.h"

namespace tanzzurovo {
namespace {

std::string Typed(std::initializer_list<unsigned> keys, AddressKeyFilters filters) {
  AddressKeyState state;
  std::string accepted;
  for (unsigned key : keys) {
    if (AcceptAddressKey(&state, key, filters, IsAnsiLeadByte)) accepted += static_cast<char>(key);
  }
  return accepted;
}

TEST(AnsiLeadByte, DoubleByteCodePageDropsBothBytes) {
  if (GetACP() != 932) GTEST_SKIP() << "ANSI code page is " << GetACP() << ", not 932: run with LANG=ja_JP.UTF-8";
  EXPECT_TRUE(IsAnsiLeadByte(0x82));
  EXPECT_TRUE(IsAnsiLeadByte(0xE0));
  EXPECT_FALSE(IsAnsiLeadByte('a'));
  EXPECT_FALSE(IsAnsiLeadByte(0xA0));
  // "0x82 0x61" is one double-byte character; its trail byte reads as 'a'.
  EXPECT_EQ(Typed({0x82, 'a', '1'}, AddressKeyFilters{false, true}), "1");
  EXPECT_EQ(Typed({'1', 0x82, '9', '.'}, AddressKeyFilters{true, false}), "1.");
}

TEST(AnsiLeadByte, SingleByteCodePageHasNoLeadBytes) {
  if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page is " << GetACP() << ", not 1252";
  for (unsigned byte = 0; byte <= 0xFF; ++byte) EXPECT_FALSE(IsAnsiLeadByte(static_cast<unsigned char>(byte))) << byte;
  EXPECT_EQ(Typed({0x82, 'a'}, AddressKeyFilters{false, true}), "a");
}

// ---- the filter in front of a real ANSI edit control (no dialog): what the control
// holds after the characters arrive as WM_CHAR messages

struct WindowDestroy {
  void operator()(HWND window) const { DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroy>;

struct FilteredEdit {
  WNDPROC original = nullptr;
  AddressKeyState state;
  AddressKeyFilters filters;
};
FilteredEdit* g_edit = nullptr;  // the one edit of a test, on this thread

LRESULT CALLBACK FilteringProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR &&
      !AcceptAddressKey(&g_edit->state, static_cast<unsigned>(wParam), g_edit->filters, IsAnsiLeadByte)) {
    return 0;
  }
  return CallWindowProcA(g_edit->original, window, message, wParam, lParam);
}

std::string TypedIntoEdit(std::initializer_list<unsigned> keys, AddressKeyFilters filters) {
  WindowHandle edit(CreateWindowExA(0, "EDIT", "", WS_POPUP | ES_AUTOHSCROLL, 0, 0, 200, 20, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr));
  EXPECT_NE(edit, nullptr) << "error " << GetLastError() << " (windows need a Wine session with an X display)";
  if (edit == nullptr) return "<no window>";
  FilteredEdit state;
  state.filters = filters;
  g_edit = &state;
  state.original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(edit.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FilteringProc)));
  for (unsigned key : keys) SendMessageA(edit.get(), WM_CHAR, key, 1);
  char text[64] = {};
  GetWindowTextA(edit.get(), text, sizeof(text));
  SetWindowLongPtrA(edit.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state.original));
  g_edit = nullptr;
  return text;
}

// 0x82 0x61 is one double-byte character in code page 932; its trail byte reads as 'a',
// which the IPv6 filter takes. Neither byte may reach the control.
TEST(AnsiLeadByte, EditGetsNothingOfADoubleByteCharacter) {
  if (GetACP() != 932) GTEST_SKIP() << "ANSI code page is " << GetACP() << ", not 932: run with LANG=ja_JP.UTF-8";
  EXPECT_EQ(TypedIntoEdit({0x82, 0x61}, AddressKeyFilters{false, true}), "");
  EXPECT_EQ(TypedIntoEdit({'f', 0x82, 0x61, 'e', ':'}, AddressKeyFilters{false, true}), "fe:");
  EXPECT_EQ(TypedIntoEdit({'1', 0x82, 0x61, '.', '2'}, AddressKeyFilters{true, false}), "1.2");
}

}  // namespace
}  // namespace tanzzurovo
