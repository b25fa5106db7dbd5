#pragma once
// The UI driver as a thread of the test host: the session's "ui:STEP" steps queue up for
// it and it works them, in order, on the dialogs the source shows on the host's thread,
// while that thread goes on with its own steps (which pump the messages the dialogs
// need). Besides the driver's steps (ui_steps_win.h) it knows:
//   dialog        waits for the next dialog the host's thread initialises (at most 20 s);
//                 the steps after it work that dialog
//   dialog:<id>   the same for the next dialog with a control <id>; others are passed by
// Each step prints "ui ok STEP" or "ui failed STEP" (with the reason on the next line,
// "ui why ..."), and the lines the step itself prints as "ui LINE". Pictures go to
// TANZ_SCREENSHOT_DIR/tanzhost/<name>.png.
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/win/unique_handle.h"
#include "testbed/uidriver/ui_driver_win.h"

namespace tanzhost {

class HostUiDriver {
 public:
  // On the host's thread: watches its dialogs from now on.
  HostUiDriver();
  // Drops the queued steps and waits for the running one, serving the messages it sends
  // to the host's windows meanwhile.
  ~HostUiDriver();
  HostUiDriver(const HostUiDriver&) = delete;
  HostUiDriver& operator=(const HostUiDriver&) = delete;

  void Queue(const std::string& step);
  // Every queued step has run.
  bool Idle();
  int failed();
  int done();

 private:
  void Main();
  bool RunStep(const std::string& step, std::string* why);
  void Print(const std::string& line);

  testbed::UiThreadWatch watch_;  // the host's thread, the one that makes this
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  bool running_ = false;  // a step is being worked
  bool stopping_ = false;
  int done_ = 0;
  int failed_ = 0;
  HWND dialog_ = nullptr;  // the driver thread's only
  tanz::UniqueKernelHandle finished_{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  std::thread thread_;
};

}  // namespace tanzhost
