/*
 * Carries out one text step on the dialog the driver holds. The word before the first colon picks
 * the action: steps that carry no control id are handled first, and what remains is parsed as an
 * id with an optional text. Steps that wait poll every 20 ms until their condition holds or the
 * time-out has passed. Failure is a false result, and some failures also leave a reason for the
 * caller to show.
 */
#include "testbed/uidriver/ui_steps_win.h"

#include <cstdio>
#include <cstdlib>

#include "testbed/uidriver/screenshot_win.h"

namespace testbed {
namespace {

// The text is read before the clock, so a text that already differs succeeds at once, and the
// sleep comes only after a reading that still matched.
bool WaitTextChanged(const UiDriver& driver, int id, const std::string& text) {
  const ULONGLONG deadline = GetTickCount64() + kUiStepWaitMs;
  while (driver.Text(id) == text) {
    if (!driver.IsOpen() || GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return true;
}

bool WaitDisabled(const UiDriver& driver, int id) {
  const ULONGLONG deadline = GetTickCount64() + kUiStepWaitMs;
  while (IsWindowEnabled(driver.Control(id))) {
    if (!driver.IsOpen() || GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  // IsWindowEnabled answers FALSE for a missing window as well, so the loop also ends when the
  // control or the dialog is gone. This check keeps that from passing as disabled.
  return driver.IsOpen() && driver.Control(id) != nullptr;
}

bool CentredOnOwner(HWND dialog, std::string* why) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT d{};
  RECT o{};
  if (owner == nullptr || !GetWindowRect(dialog, &d) || !GetWindowRect(owner, &o)) {
    *why = "no owner";
    return false;
  }
  // Each half is rounded down by itself, which can differ by a pixel from halving the difference:
  // an owner 100 wide at 0 and a dialog 51 wide give 50 - 25 = 25, while (100 - 51) / 2 is 24. The
  // comparison below is exact, so the order of the divisions matters.
  const long left = o.left + (o.right - o.left) / 2 - (d.right - d.left) / 2;
  const long top = o.top + (o.bottom - o.top) / 2 - (d.bottom - d.top) / 2;
  if (d.left == left && d.top == top) return true;
  char text[160];
  std::snprintf(text, sizeof text, "dialog at %ld,%ld, owner %ld,%ld-%ld,%ld: expected %ld,%ld", d.left, d.top,
                o.left, o.top, o.right, o.bottom, left, top);
  *why = text;
  return false;
}

bool WaitClosed(HWND window) {
  const ULONGLONG deadline = GetTickCount64() + kUiStepWaitMs;
  while (IsWindow(window)) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return true;
}

// Milliseconds until the window was visible, or -1 when it was not within the time-out
// (or is gone). Looks only: a wait that sent the window anything could bring it back.
long WaitShown(HWND window) {
  const ULONGLONG start = GetTickCount64();
  while (!IsWindowVisible(window)) {
    if (!IsWindow(window) || GetTickCount64() - start >= kUiStepWaitMs) return -1;
    Sleep(20);
  }
  // The time is measured at polls, so it can exceed the real delay by about one sleep.
  return static_cast<long>(GetTickCount64() - start);
}

// Base 0 takes decimal, 0x hexadecimal and, after a leading 0, octal: "0x0D" and "13" are the same
// key, but "010" is 8. The whole text must be a number; strtol reads an empty one as 0 and stops
// at its end, hence the separate test for it.
bool ParseLong(const std::string& text, long* value) {
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 0);
  return !text.empty() && *end == '\0';
}

// "<id>=<text>" or "<id>".
bool SplitIdText(const std::string& argument, int* id, std::string* text) {
  const size_t equals = argument.find('=');
  long value = 0;
  // Without an equals sign the count is npos and substr takes the whole argument as the id. Only
  // the first sign splits, so "7=a=b" gives id 7 and text "a=b".
  if (!ParseLong(argument.substr(0, equals), &value)) return false;
  *id = static_cast<int>(value);
  *text = equals == std::string::npos ? std::string() : argument.substr(equals + 1);
  return true;
}

// "<x0>,<y0>,<x1>,<y1>".
bool ParseDrag(const std::string& argument, POINT* from, POINT* to) {
  long v[4] = {};
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = argument.find(',', start);
    // The first three numbers need a comma after them and the fourth must have none, so both too
    // few and too many numbers are refused.
    if ((comma == std::string::npos) != (i == 3)) return false;
    if (!ParseLong(argument.substr(start, comma == std::string::npos ? std::string::npos : comma - start), &v[i])) {
      return false;
    }
    start = comma + 1;
  }
  *from = POINT{v[0], v[1]};
  *to = POINT{v[2], v[3]};
  return true;
}

}  // namespace

bool RunUiStep(UiDriver& driver, const std::string& test, const std::string& step,
               const std::function<void(const std::string&)>& print, std::string* why) {
  // Only the first colon splits, so a text may hold more of them: "settext:7=a:b" has the argument
  // "7=a:b".
  const size_t colon = step.find(':');
  const std::string verb = step.substr(0, colon);
  const std::string argument = colon == std::string::npos ? std::string() : step.substr(colon + 1);
  why->clear();
  if (verb == "closed") return WaitClosed(driver.dialog());
  if (verb == "shown") {
    const long waited = WaitShown(driver.dialog());
    if (waited < 0) {
      *why = "the dialog stayed hidden";
      return false;
    }
    print("shown after-ms=" + std::to_string(waited));
    return true;
  }
  if (verb == "shot") {
    if (!driver.SavePicture(test, argument)) return false;
    print("shot " + DialogPicturePath(test, argument));
    return true;
  }
  if (verb == "centred") return CentredOnOwner(driver.dialog(), why);
  if (verb == "size") {
    RECT r{};
    if (!GetWindowRect(driver.dialog(), &r)) return false;
    print("size " + std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
    return true;
  }
  // Posting returns before the dialog has handled the message; a "closed" step afterwards waits
  // for the window to go.
  if (verb == "close") return PostMessageA(driver.dialog(), WM_CLOSE, 0, 0) != FALSE;
  if (verb == "drag") {
    POINT from{}, to{};
    return ParseDrag(argument, &from, &to) && driver.Drag(from, to);
  }
  int id = 0;
  std::string text;
  // From here on a step needs a number in front, so the steps above must stay above: "size" has an
  // empty argument and would fail here.
  if (!SplitIdText(argument, &id, &text)) return false;
  if (verb == "click") return driver.Click(id);
  if (verb == "settext") return driver.SetText(id, text);
  if (verb == "changed") return WaitTextChanged(driver, id, text);
  if (verb == "disabled") return WaitDisabled(driver, id);
  if (verb == "text") {
    // A missing control fails the step instead of printing a line with no text.
    if (driver.Control(id) == nullptr) return false;
    print("text " + std::to_string(id) + "=" + driver.Text(id));
    return true;
  }
  if (verb == "expect") {
    const std::string actual = driver.Text(id);
    if (actual != text) *why = "control " + std::to_string(id) + " reads \"" + actual + "\"";
    return actual == text;
  }
  if (verb == "select") {
    long data = 0;
    return ParseLong(text, &data) && driver.SelectByData(id, static_cast<LRESULT>(data));
  }
  if (verb == "press") {
    long key = 0;
    return ParseLong(text, &key) && driver.SendKey(id, static_cast<UINT>(key));
  }
  if (verb == "key") {
    HWND dialog = driver.dialog();
    // The number is a virtual key here, not a control id. Bits 16 to 23 of lParam carry the scan
    // code and the low word a repeat count of 1; the key up adds bits 30 and 31, for a key that
    // was down and is being released. With scan code 0x1C the key down carries 0x001C0001.
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(id), MAPVK_VK_TO_VSC)) << 16;
    return PostMessageA(dialog, WM_KEYDOWN, static_cast<WPARAM>(id), 1 | scan) &&
           PostMessageA(dialog, WM_KEYUP, static_cast<WPARAM>(id), 1 | scan | (1 << 30) | (static_cast<LPARAM>(1) << 31));
  }
  return false;
}

}  // namespace testbed
