/*
 * Builds the engine from a setup and later closes and deletes it, or only lets go of it. A new
 * engine replaces one already owned, and it stays only if its sample capability list could be
 * built, so after a failure engine_ is empty.
 */
#include "scanner/tanzelot/engine/twain/facade.h"

#include <new>

#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"

namespace tanzelot {

int DeVuvezDS::CreateEngine(const EngineSetup& setup) {
  engine_.reset(new (std::nothrow) DeVuvez(setup.locator));
  if (!engine_) return status::kNoMemory;
  engine_->userData = this;
  engine_->eventCallback = setup.eventCallback;
  engine_->scanCallback = setup.scanCallback;
  engine_->moduleKeeper = setup.moduleKeeper;
  engine_->sourceIdentity = {};
  engine_->appIdentity = {};
  if (setup.memory != nullptr) engine_->hostMemory = setup.memory;
  const int result = BuildSampleCapabilities(*engine_);
  if (result != status::kOk) engine_.reset();
  return result;
}

void DeVuvezDS::DeleteEngine() {
  // Without an engine this does nothing, so a second call is harmless.
  if (engine_ && engine_->sourceOpen) engine_->CloseSource();
  engine_.reset();
}

void DeVuvezDS::AbandonEngine() { static_cast<void>(engine_.release()); }

}  // namespace tanzelot
