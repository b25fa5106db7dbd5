/*
 * Prepares the process before its main dialog exists. Library loading is narrowed, a second start
 * is turned into showing the first one's window, and the main window gets a class name of its own,
 * which SingleInstance also searches for. The spooler restart is a separate mode that does its
 * work and returns an exit code.
 */
#include "uninstall/app/program_start_win.h"

#include "common/win/message_box.h"
#include "uninstall/os/os_info.h"
#include "uninstall/platform/spooler_service_win.h"
#include "uninstall/platform/win_handles_win.h"
#include "uninstall/startup/option_list.h"

namespace uninstall {
namespace {

// The Local prefix makes the name count per session, not for the whole machine.
constexpr const char* kInstanceMutex = "Local\\NVTUninstallWindowClass__";

}  // namespace

void LimitLibrarySearchToSystem() {
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  // Looked up at run time: a direct import would keep the program from loading on a Windows
  // without this function.
  auto set = reinterpret_cast<SetDirectories>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (set != nullptr) set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

int RestartSpoolerMode() {
  const OsInfo os = OsInfo::OfRunningSystem();
  if (os.MajorVersion() > 4) {
    // The stop is waited for: a start asked while the spooler still stops would fail.
    if (StopSpooler() && !StartSpooler()) {
      tanz::ShowMessageBox(nullptr, "Error starting Spooler Service.", "Fatal Error", MB_OK | MB_ICONERROR);
    }
  }
  // The value is deleted whether or not the spooler came back, and a key that cannot be opened is
  // passed over.
  UniqueRegistryKey key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0, KEY_ALL_ACCESS,
                    key.put()) == ERROR_SUCCESS) {
    RegDeleteValueA(key.get(), "tessaline 7310MF");
  }
  return 0;
}

SingleInstance::SingleInstance() {
  // The mutex closes the gap between two starts that both find no window yet.
  mutex_.reset(CreateMutexA(nullptr, FALSE, kInstanceMutex));
  // Creating a mutex that exists still succeeds; only the last error tells, so it is read before
  // another call can change it.
  const bool mutexTaken = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
  HWND running = FindWindowA(kMainWindowClass, nullptr);
  // The first instance may not have its window yet: 50 tries of 100 ms wait up to about five
  // seconds.
  for (int i = 0; running == nullptr && mutexTaken && i < 50; ++i) {
    Sleep(100);
    running = FindWindowA(kMainWindowClass, nullptr);
  }
  if (running != nullptr) {
    ShowWindow(running, SW_SHOWDEFAULT);
    BringWindowToTop(running);
    SetForegroundWindow(running);
    first_ = false;
  } else if (mutexTaken) {
    // No window turned up in time, but the mutex alone is enough to give way.
    first_ = false;
  }
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSA dialogClass = {};
  // The copy keeps the system's dialog window procedure and extra window bytes, which a dialog of
  // this class needs.
  if (!GetClassInfoA(nullptr, "#32770", &dialogClass)) return false;
  dialogClass.hInstance = instance;
  dialogClass.lpszClassName = kMainWindowClass;
  return RegisterClassA(&dialogClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

std::string FullCommandLine() {
  const char* line = GetCommandLineA();
  std::string text = line != nullptr ? line : "";
  if (text.size() > kCommandLineMax) text.resize(kCommandLineMax);
  return text;
}

}  // namespace uninstall
