/*
 * Runs queued UI steps one after another on a thread of its own, so that the host's thread stays
 * free to serve the dialog being driven. Queue adds a step, Main takes it and RunStep carries it
 * out; a "dialog" step finds the window that later steps act on. The queue, the counters and the
 * two flags are shared under lock_, while dialog_ is used by the driver's thread.
 */
#include "testbed/twainhost/host_ui_driver.h"

#include <cstdlib>

#include "testbed/twainhost/commands.h"
#include "testbed/uidriver/ui_steps_win.h"

namespace tanzhost {
namespace {

constexpr char kPictureFolder[] = "tanzhost";
constexpr DWORD kDialogSliceMs = 100;

// "dialog" or "dialog:<id>": true with the control id the dialog must have (0: any).
bool ParseDialogStep(const std::string& step, int* controlId) {
  *controlId = 0;
  if (step == "dialog") return true;
  // "dialog:12" asks for control 12. "dialog:", "dialog:0" and "dialog:x" are refused here and go
  // on as ordinary steps.
  if (step.compare(0, 7, "dialog:") != 0 || step.size() == 7) return false;
  char* end = nullptr;
  const long id = std::strtol(step.c_str() + 7, &end, 10);
  if (*end != '\0' || id <= 0) return false;
  *controlId = static_cast<int>(id);
  return true;
}

}  // namespace

// Main may run before this constructor returns, so the members it uses must be declared ahead of
// thread_.
HostUiDriver::HostUiDriver() : thread_([this] { Main(); }) {}

HostUiDriver::~HostUiDriver() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  // A step may be sending a message to a window of this thread: serve it, or both wait.
  HANDLE finished = finished_.get();
  while (MsgWaitForMultipleObjects(1, &finished, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  // Main has signalled its end by now, so the join no longer waits on a step.
  thread_.join();
}

void HostUiDriver::Queue(const std::string& step) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back(step);
  }
  wake_.notify_all();
}

bool HostUiDriver::Idle() {
  std::lock_guard<std::mutex> hold(lock_);
  return queue_.empty() && !running_;
}

int HostUiDriver::failed() {
  std::lock_guard<std::mutex> hold(lock_);
  return failed_;
}

int HostUiDriver::done() {
  std::lock_guard<std::mutex> hold(lock_);
  return done_;
}

void HostUiDriver::Print(const std::string& line) { PrintLine("ui " + line); }

void HostUiDriver::Main() {
  // The destructor sets the event on every way out of Main; ~HostUiDriver waits for it.
  struct Finished {
    HANDLE event;
    ~Finished() { SetEvent(event); }
  } finished{finished_.get()};
  for (;;) {
    std::string step;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      step = queue_.front();
      queue_.pop_front();
      // Set under the same lock as the pop, so Idle never sees an empty queue while a step is
      // about to run.
      running_ = true;
    }
    std::string why;
    const bool ok = RunStep(step, &why);
    Print(std::string(ok ? "ok " : "failed ") + step);
    if (!ok && !why.empty()) Print("why " + why);
    std::lock_guard<std::mutex> hold(lock_);
    running_ = false;
    // Counts failed steps too, and only after their lines are printed, so an idle driver has
    // reported everything.
    ++done_;
    if (!ok) ++failed_;
  }
}

bool HostUiDriver::RunStep(const std::string& step, std::string* why) {
  int controlId = 0;
  if (ParseDialogStep(step, &controlId)) {
    // In slices, so that the end of the session need not wait out the whole time-out.
    const ULONGLONG deadline = GetTickCount64() + testbed::kUiStepWaitMs;
    for (;;) {
      dialog_ = watch_.WaitForDialog(kDialogSliceMs);
      // A dialog without the wanted control is passed over and the wait goes on.
      if (dialog_ != nullptr && (controlId == 0 || GetDlgItem(dialog_, controlId) != nullptr)) return true;
      dialog_ = nullptr;
      {
        std::lock_guard<std::mutex> hold(lock_);
        // Leaves the reason empty, so Main prints no "why" line.
        if (stopping_) return false;
      }
      if (GetTickCount64() >= deadline) {
        *why = "no dialog came";
        return false;
      }
    }
  }
  if (dialog_ == nullptr) {
    *why = "no dialog yet (step \"dialog\" first)";
    return false;
  }
  testbed::UiDriver driver(dialog_, &watch_);
  return testbed::RunUiStep(driver, kPictureFolder, step, [this](const std::string& line) { Print(line); }, why);
}

}  // namespace tanzhost
