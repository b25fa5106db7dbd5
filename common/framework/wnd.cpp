/*
 * Ties window handles to CWnd objects and routes the messages of subclassed windows through them.
 * SubclassWindow maps the handle, puts SubclassProc in place and keeps the former procedure both
 * in the object and as a window property. SubclassProc finds the object through the map, records
 * the message in current_ and calls WindowProc, whose default handling ends in that former
 * procedure. The tie ends in UnsubclassWindow, in the destructor or, for a subclassed window, at
 * WM_NCDESTROY.
 */
#include "common/framework/wnd.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/framework/procedure_guard.h"
#include "common/framework/window_map.h"

namespace tanz {
namespace {

// The window's procedure from before our subclassing, kept with the window itself so
// that it is reachable even after our object is gone. The name is this module's own.
const char* OwnProcedureProperty() {
  // Built once from this function's address, which differs between modules loaded in one process,
  // so two of them can subclass the same window without overwriting each other's property.
  static const std::string name = [] {
    char text[64];
    std::snprintf(text, sizeof(text), "tanz.own_procedure.%p", reinterpret_cast<void*>(&OwnProcedureProperty));
    return std::string(text);
  }();
  return name.c_str();
}

}  // namespace

CWnd::~CWnd() {
  if (window_ != nullptr) {
    if (UnsubclassWindow() == nullptr && window_ != nullptr) {
      // Another procedure sits in front of ours: the window keeps calling SubclassProc,
      // which finds no object any more and hands every message to the procedure the
      // window had before us.
      window_map::Erase(window_);
      window_ = nullptr;
    }
  }
}

CWnd* CWnd::FromHandlePermanent(HWND window) { return window_map::Find(window); }

BOOL CWnd::Attach(HWND window) {
  if (window == nullptr || window_ != nullptr || !IsWindow(window)) return FALSE;
  // Insert refuses a handle that is mapped already, so window_ is set only once the map entry
  // belongs to this object.
  if (!window_map::Insert(window, this)) return FALSE;
  window_ = window;
  return TRUE;
}

HWND CWnd::Detach() {
  if (window_ == nullptr) return nullptr;
  // The result is null, with the window still attached, when UnsubclassWindow finds another
  // procedure on top.
  if (ownProcedure_ != nullptr) return UnsubclassWindow();
  window_map::Erase(window_);
  return std::exchange(window_, nullptr);
}

BOOL CWnd::SubclassWindow(HWND window) {
  if (!Attach(window)) return FALSE;
  ownProcedure_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc)));
  // Null means no procedure was replaced, so the mapping made by Attach is taken back and the
  // object is free for another window.
  if (ownProcedure_ == nullptr) {
    window_map::Erase(window);
    window_ = nullptr;
    return FALSE;
  }
  SetPropA(window, OwnProcedureProperty(), reinterpret_cast<HANDLE>(ownProcedure_));
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(int controlId, HWND parent) {
  return SubclassWindow(::GetDlgItem(parent, controlId));
}

HWND CWnd::UnsubclassWindow() {
  if (window_ == nullptr) return nullptr;
  if (ownProcedure_ != nullptr) {
    const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window_, GWLP_WNDPROC));
    // Writing the old procedure back now would cut the one on top out of the chain, so nothing is
    // changed.
    if (current != &CWnd::SubclassProc) return nullptr;
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ownProcedure_));
    RemovePropA(window_, OwnProcedureProperty());
    ownProcedure_ = nullptr;
  }
  window_map::Erase(window_);
  return std::exchange(window_, nullptr);
}

void CWnd::AttachFromProcedure(HWND window) {
  window_ = window;
  window_map::Insert(window, this);
}

// Makes no call on the window itself; SubclassProc has put the procedure back and removed the
// property before it comes here.
void CWnd::DetachAfterDestroy() {
  if (window_ != nullptr) window_map::Erase(window_);
  window_ = nullptr;
  ownProcedure_ = nullptr;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::ReflectChildNotify(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  CWnd* object = FromHandlePermanent(child);
  return object != nullptr && object->OnChildNotify(message, wParam, lParam, result);
}

std::string CWnd::GetWindowText() const {
  const int length = ::GetWindowTextLengthA(window_);
  if (length <= 0) return std::string();
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  // The reported length may be larger than the real one, so the string is built from the count
  // actually copied. The extra element leaves room for the terminating null.
  const int copied = ::GetWindowTextA(window_, text.data(), length + 1);
  return std::string(text.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

std::string CWnd::GetDlgItemText(int controlId) const {
  HWND item = ::GetDlgItem(window_, controlId);
  if (item == nullptr) return std::string();
  const int length = ::GetWindowTextLengthA(item);
  if (length <= 0) return std::string();
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  const int copied = ::GetWindowTextA(item, text.data(), length + 1);
  return std::string(text.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

RECT CWnd::GetWindowRect() const {
  RECT rect{};
  ::GetWindowRect(window_, &rect);
  return rect;
}

RECT CWnd::GetClientRect() const {
  RECT rect{};
  ::GetClientRect(window_, &rect);
  return rect;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add) {
  const DWORD style = GetStyle();
  // A bit in both masks ends up set, because adding comes last: style 0x5 with remove 0x4 and add
  // 0x6 gives 0x7.
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  SetWindowLongPtrA(window_, GWL_STYLE, static_cast<LONG_PTR>(changed));
  return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return OnGetDlgCode();
    case WM_KEYDOWN:
      // The low word of lParam is the repeat count and the high word the key flags. The message
      // counts as handled whatever the handler does, so an override that wants the window's normal
      // behaviour has to call Default itself.
      OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_CHAR:
      OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    default:
      return DefWindowProc(message, wParam, lParam);
  }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The stored value may be a special handle instead of a plain function address, so it has to go
  // through CallWindowProcA.
  if (ownProcedure_ != nullptr) return CallWindowProcA(ownProcedure_, window_, message, wParam, lParam);
  return ::DefWindowProcA(window_, message, wParam, lParam);
}

// Meaningful only while SubclassProc is dispatching, since current_ is filled there. A handler
// that wants to pass on changed arguments calls DefWindowProc with them.
LRESULT CWnd::Default() { return DefWindowProc(current_.message, current_.wParam, current_.lParam); }

UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }

LRESULT CALLBACK CWnd::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* self = FromHandlePermanent(window);
  if (self == nullptr || self->ownProcedure_ == nullptr) {
    // Left in a chain of procedures after our object went (another procedure had been
    // put in front of ours): the window's own procedure answers.
    const auto own = reinterpret_cast<WNDPROC>(GetPropA(window, OwnProcedureProperty()));
    if (own != nullptr) return CallWindowProcA(own, window, message, wParam, lParam);
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
  // A handler that sends a message to its own window comes back in here and replaces current_.
  // Putting the saved copy back afterwards lets Default in the outer handler still pass on the
  // outer message.
  const CurrentMessage outer = self->current_;
  self->current_ = {message, wParam, lParam};
  LRESULT result = 0;
  try {
    result = self->WindowProc(message, wParam, lParam);
  } catch (...) {
    ReportCaughtException("a window procedure");
  }
  self->current_ = outer;
  // Runs after WindowProc so that the former procedure can still see this last message. The
  // comparison skips the cleanup when a handler has detached the object already.
  if (message == WM_NCDESTROY && self->window_ == window) {
    const WNDPROC own = self->ownProcedure_;
    if (own != nullptr) {
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
      RemovePropA(window, OwnProcedureProperty());
    }
    // Detaching comes first, so PostNcDestroy finds a null handle and an object without a window.
    self->DetachAfterDestroy();
    try {
      self->PostNcDestroy();
    } catch (...) {
      ReportCaughtException("PostNcDestroy");
    }
  }
  return result;
}

}  // namespace tanz
