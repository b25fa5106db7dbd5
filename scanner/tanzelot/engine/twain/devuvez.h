#pragma once
// The TWAIN engine: identities, last codes and callbacks, and the dispatcher that hands
// every triplet to its handler under one process-wide lock.
#include <cstdint>
#include <vector>

#include "common/twain/twain_types.h"
#include "scanner/tanzelot/engine/twain/callback_record.h"
#include "scanner/tanzelot/engine/twain/capability_record.h"
#include "scanner/tanzelot/engine/twain/frame.h"
#include "scanner/tanzelot/engine/memory/host_memory.h"
#include "scanner/tanzelot/engine/twain/keep_alive.h"
#include "scanner/tanzelot/engine/twain/transfer_state.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/session/scan_thread_control.h"

namespace tanzelot {

struct ScanSession;

// Finds DSM_Entry of the source manager the host has loaded; nullptr when none is.
// The data source never loads a source manager itself.
using SourceManagerLocator = twain::DSMENTRYPROC (*)();

// Keeps the library that holds the engine's code loaded while the source's threads may
// run, so a host that frees it without closing the source cannot unmap code a thread
// runs. The Windows side takes a reference on its own module; the hold's answer (null
// when none was taken) is what the release gets back.
struct ModuleKeeper {
  void* (*hold)() = nullptr;
  void (*release)(void* held) = nullptr;
};

class DeVuvez {
 public:
  explicit DeVuvez(SourceManagerLocator locator);
  virtual ~DeVuvez();
  DeVuvez(const DeVuvez&) = delete;
  DeVuvez& operator=(const DeVuvez&) = delete;

  // Runs one triplet and keeps its codes as the last codes; returns the return code.
  uint16_t HandleTriplet(twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg, void* data);

  // Finds the handler and runs it under the dispatcher lock; returns its status.
  int DispatchTriplet(twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg, void* data,
                      CallbackRecord* record);

  // Posts MSG_CLOSEDSREQ (or another notification) to the source manager. Returns 0
  // when the manager took it; 2 when no manager is loaded or it refused, so callers can
  // tell the host instead of leaving it waiting for a message that never comes.
  int NotifySourceManager(uint16_t msg);
  int SendCloseDsRequest() { return NotifySourceManager(twain::MSG_CLOSEDSREQ); }

  // Drops a transfer in progress and makes the scan-thread block idle with no limit on
  // the remaining transfers (before an open, an enable and a transfer-ready message).
  void ResetTransferState();

  // Prepares a transfer (remaining transfers from CAP_XFERCOUNT) and tells the host that
  // one is ready. 0, or 2 when the message could not be delivered.
  int SendXferReady();

  // Undoes an open step by step (each step tolerates what was never made): stops the
  // threads, runs the disable path when still enabled, forgets the session, unlocks the
  // device and frees the scanner side.
  void CloseSource();

  // The open takes the module reference, the end of the close lets it go; both at most
  // once per open, without a keeper nothing.
  void HoldModule();
  void LetModuleGo();
  bool holdsModule() const { return moduleHeld_; }

  // Event 8: the user-interface side shows or records the failure.
  int ReportStatus(int status);

  // Whether the host's product name begins with `name`, ignoring case.
  bool IsHostProduct(const char* name) const;

  // The negotiated capabilities, and the device's own records that a reset restores.
  DeVuvez_CapCont* FindCapability(int capability);
  const DeVuvez_CapCont* FindDeviceCapability(int capability) const;

  int CallEvent(int code, CallbackRecord* record);
  int CallScan(int code, CallbackRecord* record);

  void* userData = nullptr;
  EngineCallback eventCallback = nullptr;
  EngineCallback scanCallback = nullptr;
  twain::TW_IDENTITY sourceIdentity{};
  twain::TW_IDENTITY appIdentity{};
  uint16_t lastReturnCode = twain::TWRC_SUCCESS;
  uint16_t lastConditionCode = twain::TWCC_SUCCESS;
  uint32_t lastTripletTick = 0;  // read by the keep-alive thread under the lock
  std::vector<DeVuvez_CapCont> capabilities;
  std::vector<DeVuvez_CapCont> deviceCapabilities;
  twain::TW_SETUPFILEXFER defaultFileSetup{};
  twain::TW_SETUPFILEXFER currentFileSetup{};
  TwainFrame defaultFrame{};
  TwainFrame currentFrame{};
  HostMemory* hostMemory;  // where capability containers live (not owned, never null)
  ModuleKeeper moduleKeeper;

  // The scanner side, from scan callback 102 to 103 (owned by the scan callback).
  ScanSession* session = nullptr;
  // The transfer's scan thread and the hand-over of its lines.
  ScanThreadControl scanThread;
  // The parameters of the current transfer.
  ScanParameters transferParameters{};
  // The connection was chosen without the connection dialog: a failed open asks again
  // with it.
  bool askAgain = false;
  bool feederHasPaper = false;
  bool photoshopHost = false;  // memory transfers split long rows for this host
  bool stripMode = false;

  // Where the source stands in the protocol. The handlers refuse a triplet only where
  // running it out of order would leave something half-made.
  bool sourceOpen = false;
  bool openInProgress = false;  // MSG_OPENDS runs (its connection step may pump messages)
  bool enabled = false;
  bool transferReady = false;   // MSG_XFERREADY was sent and the transfers are not over
  // A command of the main dialog (or one of its modal loops) runs on the host's thread:
  // a host message dispatched from there must not disable or close the source under it.
  bool uiCommandRunning = false;

  // The image transfers' state between triplets.
  TransferState transfer;

  // Declared last: it stops before anything it reads goes away.
  KeepAliveThread keepAlive;

 private:
  SourceManagerLocator locator_;
  bool moduleHeld_ = false;
  void* heldModule_ = nullptr;
};

}  // namespace tanzelot
