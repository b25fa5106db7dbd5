#include "scanner/tanzelot/engine/twain/facade.h"

#include <new>

#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/engine/twain/host_memory.h"
#include "scanner/tanzelot/engine/twain/sample_callbacks.h"
#include "scanner/tanzelot/engine/twain/source_manager_win.h"

namespace tanzelot {

int DeVuvezDS::CreateEngine() {
  engine_.reset(new (std::nothrow) DeVuvez(FindLoadedSourceManager));
  if (!engine_) return status::kNoMemory;
  engine_->userData = this;
  engine_->eventCallback = SampleEventCallback;
  engine_->scanCallback = UnavailableScanCallback;
  engine_->sourceIdentity = {};
  engine_->appIdentity = {};
  engine_->hostMemory = &WindowsHostMemory();
  return BuildSampleCapabilities(*engine_);
}

}  // namespace tanzelot
