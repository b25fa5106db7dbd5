#pragma once
// Through this facade the application object owns the engine; its address is the user
// data of every callback call.
#include <memory>

#include "scanner/tanzelot/engine/twain/devuvez.h"

namespace tanzelot {

// What a new engine starts with.
struct EngineSetup {
  SourceManagerLocator locator = nullptr;
  HostMemory* memory = nullptr;          // not owned; null keeps the engine's own
  EngineCallback eventCallback = nullptr;
  EngineCallback scanCallback = nullptr;
  ModuleKeeper moduleKeeper;  // empty: the module is not kept
};

class DeVuvezDS {
 public:
  DeVuvezDS() = default;
  virtual ~DeVuvezDS() = default;
  DeVuvezDS(const DeVuvezDS&) = delete;
  DeVuvezDS& operator=(const DeVuvezDS&) = delete;

  // Allocates the engine with the given callbacks, clears both identities and installs
  // the sample capability list; 0, 1 when memory runs out, or the list's failure (the
  // engine is then deleted again).
  int CreateEngine(const EngineSetup& setup);
  // The data source's engine: this process's source manager and global memory, the
  // sample event callback and the default scan callback.
  int CreateEngine();
  // Closes a source the host left open, then deletes the engine.
  void DeleteEngine();
  // At the process's end: the engine, its threads' state and whatever they use are left
  // to the system, not destroyed (the threads are gone, and locks they held may never
  // be released).
  void AbandonEngine();
  DeVuvez* engine() { return engine_.get(); }

  int SendCloseDsRequest() { return engine_ ? engine_->SendCloseDsRequest() : 3; }

 private:
  std::unique_ptr<DeVuvez> engine_;
};

// The engine behind a callback's user data; null when there is none.
inline DeVuvez* EngineOf(void* userData) {
  return userData ? static_cast<DeVuvezDS*>(userData)->engine() : nullptr;
}

}  // namespace tanzelot
