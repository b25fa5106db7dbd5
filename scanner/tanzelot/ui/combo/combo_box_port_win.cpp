/*
 * Carries out the combo box logic's requests on a real window, mostly by sending one ANSI message
 * each and passing the answer back, so CB_ERR arrives as kComboError. The port keeps the window
 * handle without destroying the window. Its only other state is the device context and font for
 * measuring text, made on first use and kept as long as the port.
 */
#include "scanner/tanzelot/ui/combo/combo_box_port_win.h"

namespace tanzelot {

// The dc member is declared before font because font's initializer uses it; destruction runs in
// reverse, so font goes first.
WindowComboPort::Measuring::Measuring(HWND box)
    : dc(box), font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0))) {}

WindowComboPort::~WindowComboPort() = default;

int WindowComboPort::GetCount() const { return static_cast<int>(SendMessageA(box_, CB_GETCOUNT, 0, 0)); }

int WindowComboPort::GetCurSel() const { return static_cast<int>(SendMessageA(box_, CB_GETCURSEL, 0, 0)); }

// Passing -1 clears the selection, and the control answers CB_ERR for that too.
int WindowComboPort::SetCurSel(int index) {
  return static_cast<int>(SendMessageA(box_, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

intptr_t WindowComboPort::GetItemData(int index) const {
  return static_cast<intptr_t>(SendMessageA(box_, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

int WindowComboPort::SetItemData(int index, intptr_t data) {
  return static_cast<int>(SendMessageA(box_, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

int WindowComboPort::GetTextLength(int index) const {
  return static_cast<int>(SendMessageA(box_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
}

int WindowComboPort::GetText(int index, char* buffer) const {
  return static_cast<int>(SendMessageA(box_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}

void WindowComboPort::ResetContent() { SendMessageA(box_, CB_RESETCONTENT, 0, 0); }

// The control receives a C string, so text after an embedded null character is not inserted.
int WindowComboPort::InsertString(int index, const std::string& text) {
  return static_cast<int>(
      SendMessageA(box_, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str())));
}

int WindowComboPort::WindowWidth() const {
  RECT rect{};
  GetWindowRect(box_, &rect);
  return rect.right - rect.left;
}

int WindowComboPort::TextWidth(const std::string& text) const {
  // Reusing one context spares a set-up per item when a whole list is measured, but a font set on
  // the box later is not picked up by this port.
  if (!measuring_) measuring_ = std::make_unique<Measuring>(box_);
  SIZE size{};
  if (!measuring_->dc || !GetTextExtentPoint32A(measuring_->dc.get(), text.c_str(), static_cast<int>(text.size()), &size)) {
    // A text that cannot be measured counts as 0 wide, so it adds nothing beyond the scroll bar
    // and margin.
    return 0;
  }
  return size.cx;
}

int WindowComboPort::ScrollBarWidth() const { return GetSystemMetrics(SM_CXVSCROLL); }

void WindowComboPort::SetDroppedWidth(int width) {
  SendMessageA(box_, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void WindowComboPort::InvalidateParent() {
  HWND parent = GetParent(box_);
  // The check matters because InvalidateRect with a null window would repaint every window on the
  // desktop.
  if (parent != nullptr) InvalidateRect(parent, nullptr, FALSE);
}

}  // namespace tanzelot
