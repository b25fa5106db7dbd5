/*
 * Fills the setup with the choices for a Windows process and passes it to the CreateEngine
 * overload that does the work, whose status is returned unchanged. The locator is handed over as a
 * function, not called here.
 */
#include "scanner/tanzelot/engine/twain/facade.h"

#include "scanner/tanzelot/engine/memory/host_memory.h"
#include "scanner/tanzelot/engine/session/default_scan_callback.h"
#include "scanner/tanzelot/engine/twain/module_keeper_win.h"
#include "scanner/tanzelot/engine/twain/sample_callbacks.h"
#include "scanner/tanzelot/engine/twain/source_manager_win.h"

namespace tanzelot {

int DeVuvezDS::CreateEngine() {
  EngineSetup setup;
  setup.locator = FindLoadedSourceManager;
  setup.memory = &WindowsHostMemory();
  setup.eventCallback = SampleEventCallback;
  setup.scanCallback = DefaultScanCallback;
  setup.moduleKeeper = ThisModuleKeeper();
  return CreateEngine(setup);
}

}  // namespace tanzelot
