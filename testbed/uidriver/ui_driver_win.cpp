/*
 * Drives a dialog from another thread and tells that thread when the dialog is ready and when
 * posted input has been taken. UiThreadWatch installs two hooks on the watched thread, which
 * report through one process-wide WatchState guarded by its mutex and through two events.
 * WaitForDialog takes dialogs from the queue the hooks fill, and Settle posts a numbered marker
 * and waits until the thread removes it. UiDriver sends control messages directly but posts keys
 * and mouse moves, then settles if it has a watch. Because the state is shared, only one watch can
 * be in use at a time.
 */
#include "testbed/uidriver/ui_driver_win.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "testbed/uidriver/screenshot_win.h"

namespace testbed {
namespace {

// What the hooks report; the hooks run on the watched thread.
struct WatchState {
  std::mutex lock;
  std::deque<HWND> initialised;
  HANDLE dialogReady = nullptr;
  HANDLE markerTaken = nullptr;
  LPARAM expectedMarker = 0;
};

WatchState& State() {
  static WatchState state;
  return state;
}

UINT MarkerMessage() {
  static const UINT message = RegisterWindowMessageA("testbed.uidriver.marker");
  return message;
}

// Starts at 1, so no marker matches the initial expectedMarker of 0.
std::atomic<LPARAM> g_nextMarker{1};

}  // namespace

UiThreadWatch::UiThreadWatch(DWORD threadId)
    : dialogReady_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      markerTaken_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
  {
    // The state is filled before the hooks go in, since they may fire on the watched thread as
    // soon as they are set.
    WatchState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.initialised.clear();
    state.dialogReady = dialogReady_.get();
    state.markerTaken = markerTaken_.get();
  }
  MarkerMessage();
  windowHook_.reset(SetWindowsHookExA(WH_CALLWNDPROCRET, &UiThreadWatch::AfterWindowProc, nullptr, threadId));
  messageHook_.reset(SetWindowsHookExA(WH_GETMESSAGE, &UiThreadWatch::OnGetMessage, nullptr, threadId));
}

UiThreadWatch::~UiThreadWatch() {
  // Hooks go first, then the handles are cleared under the lock, so a hook call still under way
  // finds null and not an event of a watch that is gone.
  windowHook_.reset();
  messageHook_.reset();
  WatchState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  state.dialogReady = nullptr;
  state.markerTaken = nullptr;
}

LRESULT CALLBACK UiThreadWatch::AfterWindowProc(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  // This hook runs after the window procedure has returned, so the dialog has finished its own
  // WM_INITDIALOG work before it is queued.
  if (code == HC_ACTION && call != nullptr && call->message == WM_INITDIALOG) {
    WatchState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.initialised.push_back(call->hwnd);
    if (state.dialogReady != nullptr) SetEvent(state.dialogReady);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK UiThreadWatch::OnGetMessage(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  // Peeks that leave the message in the queue are ignored; only its removal shows that the
  // messages posted before it were taken.
  if (code == HC_ACTION && wParam == PM_REMOVE && msg != nullptr && msg->message == MarkerMessage()) {
    WatchState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    // A late marker from an earlier Settle that timed out has another number and must not end the
    // present wait.
    if (msg->lParam == state.expectedMarker && state.markerTaken != nullptr) SetEvent(state.markerTaken);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

HWND UiThreadWatch::WaitForDialog(DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    {
      WatchState& state = State();
      std::lock_guard<std::mutex> hold(state.lock);
      // The queue decides, not the event: two dialogs may set the auto-reset event only once, and
      // a signal may outlast the dialog it announced. The queue is therefore looked at before each
      // wait, even with a time-out of 0.
      if (!state.initialised.empty()) {
        HWND dialog = state.initialised.front();
        state.initialised.pop_front();
        return dialog;
      }
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return nullptr;
    WaitForSingleObject(dialogReady_.get(), static_cast<DWORD>(deadline - now));
  }
}

bool UiThreadWatch::Settle(HWND window, DWORD timeoutMs) {
  const LPARAM marker = g_nextMarker.fetch_add(1);
  {
    WatchState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    // Number and event are set together before posting, so an older marker can no longer signal
    // afterwards.
    state.expectedMarker = marker;
    ResetEvent(markerTaken_.get());
  }
  if (!PostMessageA(window, MarkerMessage(), 0, marker)) return false;
  // A window destroyed by what was posted before the marker (Enter or Escape ending the
  // dialog) drops the marker with its queue: its end is the settling then.
  constexpr DWORD kSliceMs = 20;
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (WaitForSingleObject(markerTaken_.get(), kSliceMs) == WAIT_OBJECT_0) return true;
    if (!IsWindow(window)) return true;
    if (GetTickCount64() >= deadline) return false;
  }
}

bool UiDriver::Click(int id) {
  HWND button = Control(id);
  if (button == nullptr) return false;
  // Sent, not posted: the call returns once the click has been handled, so a click that opens a
  // modal dialog blocks here until that dialog ends.
  SendMessageA(button, BM_CLICK, 0, 0);
  return true;
}

bool UiDriver::SetText(int id, const std::string& text) {
  HWND control = Control(id);
  return control != nullptr && SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != FALSE;
}

std::string UiDriver::Text(int id) const {
  HWND control = Control(id);
  if (control == nullptr) return std::string();
  const LRESULT length = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return std::string();
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return std::string(text.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

bool UiDriver::SelectByData(int id, LRESULT data) {
  HWND box = Control(id);
  if (box == nullptr) return false;
  const int count = ItemCount(id);
  for (int i = 0; i < count; ++i) {
    if (SendMessageA(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) != data) continue;
    if (SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0) != i) return false;
    // CB_SETCURSEL does not notify the parent, so the two notifications a user's choice would
    // cause are sent by hand. With duplicate data the first item wins.
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(box));
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    return true;
  }
  return false;
}

int UiDriver::Selection(int id) const { return static_cast<int>(SendMessageA(Control(id), CB_GETCURSEL, 0, 0)); }

int UiDriver::ItemCount(int id) const { return static_cast<int>(SendMessageA(Control(id), CB_GETCOUNT, 0, 0)); }

std::string UiDriver::ItemText(int id, int index) const {
  HWND box = Control(id);
  const LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (box == nullptr || length < 0) return std::string();
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  if (copied < 0) return std::string();
  return std::string(text.data(), static_cast<size_t>(copied < length ? copied : length));
}

bool UiDriver::SendKey(int id, UINT virtualKey) {
  HWND control = Control(id);
  if (control == nullptr) return false;
  // With TRUE the first argument is a control handle; the dialog moves the focus itself and keeps
  // its default button right, which a bare SetFocus would not.
  SendMessageA(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  const UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
  // Bits 0 to 15 hold the repeat count and bits 16 to 23 the scan code; key-up adds bits 30 and
  // 31. Enter, scan code 0x1C, gives 0x001C0001 down and 0xC01C0001 up in the low 32 bits.
  const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
  const LPARAM up = down | (1 << 30) | (static_cast<LPARAM>(1) << 31);
  // Posted so that the keys pass through the dialog's message loop, where Tab, Enter and Escape
  // get their dialog meaning.
  if (!PostMessageA(control, WM_KEYDOWN, virtualKey, down) || !PostMessageA(control, WM_KEYUP, virtualKey, up)) {
    return false;
  }
  return watch_ == nullptr || watch_->Settle(control, kUiStepTimeoutMs);
}

bool UiDriver::Drag(POINT from, POINT to) {
  constexpr int kSteps = 4;
  const auto at = [](POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); };
  bool posted = PostMessageA(dialog_, WM_MOUSEMOVE, 0, at(from)) &&
                PostMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, at(from));
  for (int i = 1; posted && i <= kSteps; ++i) {
    // Multiplying before dividing makes the last step land exactly on the target: from x 10 to 31
    // the moves go to 15, 20, 25 and 31.
    const POINT p{from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps};
    posted = PostMessageA(dialog_, WM_MOUSEMOVE, MK_LBUTTON, at(p)) != FALSE;
  }
  posted = posted && PostMessageA(dialog_, WM_LBUTTONUP, 0, at(to));
  return posted && (watch_ == nullptr || watch_->Settle(dialog_, kUiStepTimeoutMs));
}

bool UiDriver::SavePicture(const std::string& test, const std::string& name) {
  return SaveDialogPicture(dialog_, test, name);
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  // GetFocus would see only the calling thread's focus, so the window's own thread is asked; if
  // the call fails, the zeroed structure yields null.
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info.hwndFocus;
}

}  // namespace testbed
