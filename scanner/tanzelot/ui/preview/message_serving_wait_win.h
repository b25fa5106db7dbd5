#pragma once
// The dialog's thread waits for the re-processing worker here. While it waits it serves
// messages sent to it from other threads, so that a thread sending to one of its
// windows (a repaint from the worker, the host, a hook) is never blocked by the wait.
#include <windows.h>

#include "common/win/unique_handle.h"
#include "scanner/tanzelot/ui/preview/reprocess_worker.h"

namespace tanzelot::ui {

class MessageServingWait final : public WorkerWait {
 public:
  MessageServingWait();
  // False when the wake event could not be made: the wait then polls.
  bool Valid() const { return static_cast<bool>(wake_); }

  void Wake() override;
  void WaitUntil(const std::function<bool()>& ready) override;

 private:
  tanz::UniqueHandle<tanz::KernelHandleTraits> wake_;  // auto-reset
};

}  // namespace tanzelot::ui
