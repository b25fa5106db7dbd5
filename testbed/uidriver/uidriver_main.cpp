// Drives a dialog of another program, step by step, with what works across processes
// (BM_CLICK, WM_SETTEXT, WM_GETTEXT, posted keys and mouse messages; CB_GETLBTEXT does
// not) and saves a picture of it on request.
//   uidriver.exe <test name> <dialog caption> <step>...
// The steps are those of ui_steps_win.h, run in order; the first that fails ends the run
// with exit code 1. The dialog must appear within 20 s; each step that waits waits at
// most as long.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testbed/uidriver/ui_driver_win.h"
#include "testbed/uidriver/ui_steps_win.h"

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
    std::string why;
    const auto print = [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    };
    if (!testbed::RunUiStep(driver, argv[1], argv[i], print, &why)) {
      if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
      std::fprintf(stderr, "step failed: %s\n", argv[i]);
      return 1;
    }
    std::printf("ok: %s\n", argv[i]);
  }
  return 0;
}
