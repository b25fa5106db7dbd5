#include "scanner/tanzelot/engine/twain/devuvez.h"

#include <cstring>

#include "scanner/tanzelot/engine/status/exception_status.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/dispatcher_lock.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"
#include "scanner/tanzelot/engine/twain/tick_count.h"
#include "scanner/tanzelot/engine/twain/triplet_table.h"

namespace tanzelot {
namespace {

constexpr int kCapXferCount = 0x0001;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Until the platform's global memory is given: no block can be had or read.
class NoHostMemory : public HostMemory {
 public:
  void* Allocate(size_t) override { return nullptr; }
  void Free(void*) override {}
  void* Lock(void*, size_t* bytes) override {
    *bytes = 0;
    return nullptr;
  }
  void Unlock(void*) override {}
};
NoHostMemory g_noHostMemory;

void Refuse(CallbackRecord& record, uint16_t condition) {
  record.returnCode = twain::TWRC_FAILURE;
  record.conditionCode = condition;
}

}  // namespace

DeVuvez::DeVuvez(SourceManagerLocator locator) : hostMemory(&g_noHostMemory), locator_(locator) {}

DeVuvez::~DeVuvez() = default;

uint16_t DeVuvez::HandleTriplet(twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                                void* data) {
  CallbackRecord record{};
  record.data = data;
  // The last codes are the triplet's own also when the host calls from several threads:
  // they are kept under the lock the triplet ran under.
  std::lock_guard<std::recursive_mutex> hold(DispatcherLock());
  // The boundary to the host: an exception must not reach its process. The handler
  // that threw has left the source's state as it found it (or as a failure leaves it).
  try {
    DispatchTriplet(origin, dg, dat, msg, data, &record);
  } catch (...) {
    const TwainResult failure = TwainResultOfCurrentException();
    record.returnCode = failure.returnCode;
    record.conditionCode = failure.conditionCode;
  }
  lastReturnCode = record.returnCode;
  lastConditionCode = record.conditionCode;
  return record.returnCode;
}

int DeVuvez::DispatchTriplet(twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg, void* data,
                             CallbackRecord* record) {
  std::lock_guard<std::recursive_mutex> hold(DispatcherLock());
  int status = status::kOk;

  if (dg == twain::DG_CONTROL && dat == twain::DAT_EVENT && msg == twain::MSG_PROCESSEVENT) {
    auto* ev = static_cast<twain::TW_EVENT*>(data);
    if (ev == nullptr) {
      Refuse(*record, twain::TWCC_BADVALUE);
      status = status::kBadArgument;
    } else {
      int consumed = 0;
      record->output = &consumed;
      record->outputSize = sizeof(consumed);
      status = CallEvent(event::kMessage, record);
      record->output = nullptr;
      record->outputSize = 0;
      if (consumed != 0) {
        record->returnCode = twain::TWRC_DSEVENT;
        ev->TWMessage = twain::MSG_NULL;
      } else {
        record->returnCode = twain::TWRC_NOTDSEVENT;
      }
    }
  } else if (openInProgress || transfer.transferRunning) {
    // The open's connection step and the transfers pump the host's messages; a triplet
    // sent from there would meet a half-opened source or pull a page from under the
    // transfer.
    Refuse(*record, twain::TWCC_SEQERROR);
    status = status::kWrongState;
  } else if (uiCommandRunning && dg == twain::DG_CONTROL &&
             ((dat == twain::DAT_USERINTERFACE && msg == twain::MSG_DISABLEDS) ||
              (dat == twain::DAT_IDENTITY && msg == twain::MSG_CLOSEDS))) {
    // The dialog's command goes on after its modal loop returns: its window and the
    // scanner stay until it has ended, and the host may ask again afterwards.
    Refuse(*record, twain::TWCC_SEQERROR);
    status = status::kWrongState;
  } else if (const TripletRow* row = FindTriplet(dg, dat, msg)) {
    if (row->readsData && data == nullptr) {
      Refuse(*record, twain::TWCC_BADVALUE);
      status = status::kBadArgument;
    } else {
      TripletHandler handler = row->handler;
      if (dat == twain::DAT_CAPABILITY && static_cast<twain::TW_CAPABILITY*>(data)->Cap == ICAP_FRAMES) {
        handler = HandleFramesCapability;
      }
      status = handler(*this, origin, dg, dat, msg, data, *record);
    }
  } else {
    Refuse(*record, twain::TWCC_BADVALUE);
    status = status::kBadArgument;
  }

  if (record->returnCode == twain::TWRC_XFERDONE && record->conditionCode == twain::TWCC_SUCCESS) {
    // The page is already the host's: a question that fails here must not turn it into
    // a failure.
    StatusOfStep([&] {
      CheckFeederAfterPage(*this);
      return status::kOk;
    });
  }
  lastTripletTick = TickCountMs();
  return status;
}

int DeVuvez::NotifySourceManager(uint16_t msg) {
  twain::DSMENTRYPROC dsmEntry = locator_ ? locator_() : nullptr;
  if (dsmEntry == nullptr) return status::kBadArgument;
  const uint16_t rc = dsmEntry(&sourceIdentity, &appIdentity, twain::DG_CONTROL, twain::DAT_NULL, msg, nullptr);
  return rc == twain::TWRC_SUCCESS ? status::kOk : status::kBadArgument;
}

void DeVuvez::ResetTransferState() {
  AbandonMemoryTransfer(*this);
  if (scanThread.started()) scanThread.StopScanThread();
  scanThread.ResetForOpen();
}

int DeVuvez::SendXferReady() {
  ResetTransferState();
  int32_t count = -1;
  if (GetCapabilityValue(*this, kCapXferCount, &count) != status::kOk) count = -1;
  scanThread.setRemainingPages(count);
  transferReady = true;
  const int result = NotifySourceManager(twain::MSG_XFERREADY);
  if (result != status::kOk) transferReady = false;
  return result;
}

void DeVuvez::HoldModule() {
  if (moduleHeld_) return;
  heldModule_ = moduleKeeper.hold ? moduleKeeper.hold() : nullptr;
  moduleHeld_ = true;
}

void DeVuvez::LetModuleGo() {
  if (!moduleHeld_) return;
  void* const held = heldModule_;
  moduleHeld_ = false;
  heldModule_ = nullptr;
  if (moduleKeeper.release) moduleKeeper.release(held);
}

int DeVuvez::ReportStatus(int status) {
  CallbackRecord record{};
  record.input = &status;
  record.inputSize = sizeof(status);
  return CallEvent(event::kError, &record);
}

bool DeVuvez::IsHostProduct(const char* name) const {
  if (name == nullptr) return false;
  const size_t length = std::strlen(name);
  const size_t field = sizeof(appIdentity.ProductName);
  for (size_t i = 0; i < length; ++i) {
    if (i >= field) return false;
    const char host = appIdentity.ProductName[i];
    if (host == '\0' || LowerAscii(host) != LowerAscii(name[i])) return false;
  }
  return true;
}

DeVuvez_CapCont* DeVuvez::FindCapability(int capability) {
  for (DeVuvez_CapCont& cap : capabilities) {
    if (cap.capability == capability) return &cap;
  }
  return nullptr;
}

const DeVuvez_CapCont* DeVuvez::FindDeviceCapability(int capability) const {
  for (const DeVuvez_CapCont& cap : deviceCapabilities) {
    if (cap.capability == capability) return &cap;
  }
  return nullptr;
}

int DeVuvez::CallEvent(int code, CallbackRecord* record) {
  return eventCallback ? eventCallback(userData, code, record) : status::kWrongState;
}

int DeVuvez::CallScan(int code, CallbackRecord* record) {
  return scanCallback ? scanCallback(userData, code, record) : status::kWrongState;
}

}  // namespace tanzelot
