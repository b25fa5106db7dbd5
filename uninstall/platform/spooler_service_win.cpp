/*
 * Puts the polling logic of spooler_control on the Win32 service calls. The two functions without
 * parameters build a controller on the stack and hand it to the overload that takes a
 * ServiceControl, which opens it before driving the rest. That order matters because stop, start
 * and query use the service handle that Open stores.
 */
#include "uninstall/platform/spooler_service_win.h"

namespace uninstall {

// Stop and Query pass the raw Windows state on untranslated, so a differing constant would make
// the waits test for the wrong state.
static_assert(service::kStopped == SERVICE_STOPPED && service::kStartPending == SERVICE_START_PENDING &&
              service::kStopPending == SERVICE_STOP_PENDING && service::kRunning == SERVICE_RUNNING);
static_assert(service::kErrorAlreadyRunning == ERROR_SERVICE_ALREADY_RUNNING &&
              service::kErrorNotActive == ERROR_SERVICE_NOT_ACTIVE);

std::uint32_t SystemServiceControl::Open() {
  manager_.reset(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (!manager_) return GetLastError();
  service_.reset(OpenServiceA(manager_.get(), name_, SERVICE_ALL_ACCESS));
  return service_ ? 0 : GetLastError();
}

std::uint32_t SystemServiceControl::Stop(ServiceStatus* status) {
  SERVICE_STATUS raw = {};
  if (!ControlService(service_.get(), SERVICE_CONTROL_STOP, &raw)) return GetLastError();
  *status = ServiceStatus{raw.dwCurrentState, raw.dwWaitHint};
  return 0;
}

std::uint32_t SystemServiceControl::Start() {
  return StartServiceA(service_.get(), 0, nullptr) ? 0 : GetLastError();
}

std::uint32_t SystemServiceControl::Query(ServiceStatus* status) {
  SERVICE_STATUS raw = {};
  if (!QueryServiceStatus(service_.get(), &raw)) return GetLastError();
  *status = ServiceStatus{raw.dwCurrentState, raw.dwWaitHint};
  return 0;
}

bool StopSpooler() {
  SystemServiceControl spooler;
  return StopSpooler(spooler);
}

bool StartSpooler() {
  SystemServiceControl spooler;
  return StartSpooler(spooler);
}

int CloseSpoolerWindow() {
  HWND window = FindWindowA("SpoolProcessClass", nullptr);
  if (!window) return 0;
  // SendMessage returns only after the window has handled WM_CLOSE.
  SendMessageA(window, WM_CLOSE, 0, 0);
  Sleep(1000);
  return 1;
}

}  // namespace uninstall
