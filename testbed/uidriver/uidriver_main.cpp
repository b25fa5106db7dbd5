// Drives a dialog of another program, step by step, with what works across processes
// (BM_CLICK, WM_SETTEXT, WM_GETTEXT, posted keys; CB_GETLBTEXT does not) and saves a
// picture of it on request.
//   uidriver.exe <test name> <dialog caption> <step>...
// Steps, run in order; the first that fails ends the run with exit code 1:
//   click:<id>            BM_CLICK on the control
//   settext:<id>=<text>   WM_SETTEXT
//   expect:<id>=<text>    the control's text (WM_GETTEXT) must be exactly this
//   changed:<id>=<text>   waits until the control's text is no longer this
//   disabled:<id>         waits until the control is disabled, the dialog still open
//   close                 WM_CLOSE posted to the dialog (its close box)
//   centred               the dialog's centre lies on its owner's (half sizes rounded down)
//   size                  prints "size <width> <height>" of the dialog's window on stdout
//   key:<virtual key>     WM_KEYDOWN and WM_KEYUP posted to the dialog (13 presses the
//                         default button)
//   shot:<name>           TANZ_SCREENSHOT_DIR/<test name>/<name>.png
//   closed                the dialog must be gone within the time-out
// The dialog must appear within 20 s; each step that waits waits at most as long.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testbed/uidriver/screenshot_win.h"
#include "testbed/uidriver/ui_driver_win.h"

namespace {

constexpr DWORD kTimeoutMs = 20000;

// Polls: another process's window can only be looked for.
HWND FindDialog(const char* caption) {
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
  for (;;) {
    HWND window = FindWindowA(nullptr, caption);
    if (window != nullptr && IsWindowVisible(window)) return window;
    if (GetTickCount64() >= deadline) return nullptr;
    Sleep(20);
  }
}

bool WaitTextChanged(const testbed::UiDriver& driver, int id, const std::string& text) {
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
  while (driver.Text(id) == text) {
    if (!driver.IsOpen() || GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return true;
}

bool WaitDisabled(const testbed::UiDriver& driver, int id) {
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
  while (IsWindowEnabled(driver.Control(id))) {
    if (!driver.IsOpen() || GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return driver.IsOpen() && driver.Control(id) != nullptr;
}

bool CentredOnOwner(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT d{};
  RECT o{};
  if (owner == nullptr || !GetWindowRect(dialog, &d) || !GetWindowRect(owner, &o)) {
    std::fprintf(stderr, "no owner\n");
    return false;
  }
  const long left = o.left + (o.right - o.left) / 2 - (d.right - d.left) / 2;
  const long top = o.top + (o.bottom - o.top) / 2 - (d.bottom - d.top) / 2;
  if (d.left == left && d.top == top) return true;
  std::fprintf(stderr, "dialog at %ld,%ld, owner %ld,%ld-%ld,%ld: expected %ld,%ld\n", d.left, d.top, o.left, o.top,
               o.right, o.bottom, left, top);
  return false;
}

bool PrintSize(HWND dialog) {
  RECT r{};
  if (!GetWindowRect(dialog, &r)) return false;
  std::printf("size %ld %ld\n", r.right - r.left, r.bottom - r.top);
  std::fflush(stdout);
  return true;
}

bool WaitClosed(HWND window) {
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
  while (IsWindow(window)) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return true;
}

// "<id>=<text>" or "<id>".
bool SplitIdText(const std::string& argument, int* id, std::string* text) {
  const size_t equals = argument.find('=');
  const std::string number = argument.substr(0, equals);
  char* end = nullptr;
  const long value = std::strtol(number.c_str(), &end, 10);
  if (number.empty() || *end != '\0') return false;
  *id = static_cast<int>(value);
  *text = equals == std::string::npos ? std::string() : argument.substr(equals + 1);
  return true;
}

bool RunStep(testbed::UiDriver& driver, const std::string& test, const std::string& step) {
  const size_t colon = step.find(':');
  const std::string verb = step.substr(0, colon);
  const std::string argument = colon == std::string::npos ? std::string() : step.substr(colon + 1);
  int id = 0;
  std::string text;
  if (verb == "closed") return WaitClosed(driver.dialog());
  if (verb == "shot") return driver.SavePicture(test, argument);
  if (verb == "centred") return CentredOnOwner(driver.dialog());
  if (verb == "size") return PrintSize(driver.dialog());
  if (verb == "close") return PostMessageA(driver.dialog(), WM_CLOSE, 0, 0) != FALSE;
  if (!SplitIdText(argument, &id, &text)) return false;
  if (verb == "click") return driver.Click(id);
  if (verb == "settext") return driver.SetText(id, text);
  if (verb == "changed") return WaitTextChanged(driver, id, text);
  if (verb == "disabled") return WaitDisabled(driver, id);
  if (verb == "expect") {
    const std::string actual = driver.Text(id);
    if (actual != text) std::fprintf(stderr, "control %d reads \"%s\"\n", id, actual.c_str());
    return actual == text;
  }
  if (verb == "key") {
    HWND dialog = driver.dialog();
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(id), MAPVK_VK_TO_VSC)) << 16;
    return PostMessageA(dialog, WM_KEYDOWN, static_cast<WPARAM>(id), 1 | scan) &&
           PostMessageA(dialog, WM_KEYUP, static_cast<WPARAM>(id), 1 | scan | (1 << 30) | (static_cast<LPARAM>(1) << 31));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: uidriver <test name> <dialog caption> <step>...\n");
    return 2;
  }
  HWND dialog = FindDialog(argv[2]);
  if (dialog == nullptr) {
    std::fprintf(stderr, "no dialog \"%s\"\n", argv[2]);
    return 1;
  }
  testbed::UiDriver driver(dialog, nullptr);
  for (int i = 3; i < argc; ++i) {
    if (!RunStep(driver, argv[1], argv[i])) {
      std::fprintf(stderr, "step failed: %s\n", argv[i]);
      return 1;
    }
    std::printf("ok: %s\n", argv[i]);
  }
  return 0;
}
