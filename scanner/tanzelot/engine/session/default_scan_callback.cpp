#include "scanner/tanzelot/engine/session/default_scan_callback.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "common/twain/twain_types.h"
#include "scanner/tanzelot/engine/device/scanner_registry.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/facade.h"

namespace tanzelot {
namespace {

std::atomic<DeviceSite*> g_site{nullptr};

constexpr int kDeviceEntryBytes = static_cast<int>(sizeof(ScannerDeviceEntry));
constexpr int kPageFailed = 255;
constexpr int kUnusedCode = 116;  // answered, never sent by the engine

// What code 115 hands out, in this order.
struct ImageInformation {
  int32_t scanFormat;
  int32_t outWidth;
  int32_t outHeight;
  int32_t outBits;
  int32_t outDpi;
  int32_t orientation;
};
static_assert(sizeof(ImageInformation) == 24, "the engine reads six ints");

// The connection the user interface chose (event 10); both 0 unless it writes them.
struct ConnectionChoice {
  int32_t deviceType;
  int32_t scanType;  // not used: the scan thread always opens the full chain
};
static_assert(sizeof(ConnectionChoice) == 8, "event 10 writes two ints");

// Event 13: the user interface fills the session's record for the next page.
int AskPageParameters(DeVuvez& engine, ScanSession& session, const CallbackRecord* caller) {
  CallbackRecord record{};
  if (caller != nullptr) record = *caller;
  record.outputSize = static_cast<int>(sizeof(ScanParameters));
  record.output = &session.current;
  return engine.CallEvent(event::kScanParameters, &record);
}

int CallPlainEvent(DeVuvez& engine, int code) {
  CallbackRecord record{};
  return engine.CallEvent(code, &record);
}

// Steps 3-7 of opening: the device list of the chosen id, the session on its first
// entry, the file scanner's source and the default parameters. A failure leaves no
// session behind.
int OpenSessionFor(DeVuvez& engine, int32_t deviceType) {
  int size = 0;
  int result = EnumDevices(deviceType, nullptr, &size);
  if (result != status::kOk) return result;
  if (size < kDeviceEntryBytes) return status::kDeviceNotFound;
  std::vector<ScannerDeviceEntry> list;
  try {
    list.resize(static_cast<size_t>(size / kDeviceEntryBytes));
  } catch (const std::bad_alloc&) {
    return status::kNoMemory;
  }
  size = static_cast<int>(list.size()) * kDeviceEntryBytes;
  result = EnumDevices(deviceType, list.data(), &size);
  if (result != status::kOk) return result;

  ScanSession* session = nullptr;
  result = CreateSession(&list[0], &session);
  if (result != status::kOk) return result;
  engine.session = session;
  result = SetFileScannerPath(session);
  if (result == status::kOk) result = SessionDefaultParameters(session, &session->current, defaults::kFullArea);
  if (result != status::kOk) DestroySession(&engine.session);
  return result;
}

/* scan callback 102: open the session */
int OpenScannerSession(DeVuvez& engine) {
  // A session still open would be lost, and a transfer may be using it.
  if (engine.session != nullptr) return status::kWrongState;
  engine.askAgain = false;
  for (int attempt = 1;; ++attempt) {
    ConnectionChoice choice{0, 0};
    CallbackRecord record{};
    record.outputSize = static_cast<int>(sizeof(choice));
    record.output = &choice;
    int result = engine.CallEvent(event::kConnection, &record);
    if (result == status::kOk) result = OpenSessionFor(engine, choice.deviceType);
    if (result == status::kOk) return status::kOk;
    // The connection was taken without asking: ask once more, with the dialog.
    if (!(engine.askAgain && attempt == 1)) return result;
  }
}

/* scan callback 103: close and free the session */
int CloseScannerSession(DeVuvez& engine) {
  // The scan thread works on the session: it ends before the session goes.
  if (engine.scanThread.started()) engine.scanThread.StopScanThread();
  return DestroySession(&engine.session);
}

/* scan callback 110: start the scan thread */
int StartThread(DeVuvez& engine, CallbackRecord* record) {
  ScanSession* session = engine.session;
  if (session == nullptr) return status::kWrongState;
  const int asked = AskPageParameters(engine, *session, record);
  if (asked != status::kOk) return asked;
  // After event 13, so that the transfer's parameters are those of this page.
  engine.transferParameters = session->current;
  const int started = engine.scanThread.StartScanThread(&engine, session, session->current);
  if (started != status::kOk) return started;
  return CallPlainEvent(engine, event::kPageStarts);
}

/* scan callback 111: start the page */
int StartPage(DeVuvez& engine, CallbackRecord* record) {
  ScanSession* session = engine.session;
  if (session == nullptr) return status::kWrongState;
  const int asked = AskPageParameters(engine, *session, record);
  if (asked != status::kOk) return asked;
  engine.transferParameters = session->current;
  return engine.scanThread.RequestScanPage(session->current);
}

/* scan callback 112: one line */
int ReadLine(DeVuvez& engine, CallbackRecord* record) {
  if (record == nullptr || record->output == nullptr || record->outputSize <= 0) return status::kBadArgument;
  return engine.scanThread.WaitScanLine(static_cast<uint8_t*>(record->output),
                                        static_cast<size_t>(record->outputSize));
}

/* scan callback 113: end the page */
int EndPage(DeVuvez& engine, const CallbackRecord* record) {
  int code = kPageFailed;
  if (record != nullptr && record->returnCode == twain::TWRC_XFERDONE) code = status::kOk;
  if (record != nullptr && record->returnCode == twain::TWRC_CANCEL) code = status::kCancelled;
  return engine.scanThread.EndScanPage(code);
}

/* scan callback 114: stop the scan thread */
int StopThread(DeVuvez& engine) {
  CallPlainEvent(engine, event::kPageEnds);
  return engine.scanThread.StopScanThread();
}

/* scan callback 115: image information */
int ImageInfo(DeVuvez& engine, CallbackRecord* record) {
  if (record == nullptr || record->output == nullptr || record->outputSize != static_cast<int>(sizeof(ImageInformation))) {
    return status::kBadArgument;
  }
  ScanSession* session = engine.session;
  if (session == nullptr) return status::kWrongState;
  void* const output = record->output;
  const int asked = AskPageParameters(engine, *session, record);
  if (asked != status::kOk) return asked;
  const ScanParameters& p = session->current;
  const ImageInformation info{static_cast<int32_t>(p.scanFormat), p.outWidth, p.outHeight,
                              p.outBits, p.outDpi, p.orientation};
  std::memcpy(output, &info, sizeof(info));
  return status::kOk;
}

}  // namespace

void SetScannerSite(DeviceSite* site) { g_site.store(site); }

int DefaultScanCallback(void* userData, int code, CallbackRecord* record) {
  switch (code) {
    case scan::kCreate:
      return CreateInstances(g_site.load());
    case scan::kDestroy:
      return DeleteInstances();
    case kUnusedCode:
      return status::kOk;
    default:
      break;
  }
  DeVuvez* engine = EngineOf(userData);
  if (engine == nullptr) return status::kWrongState;
  switch (code) {
    case scan::kOpenScanner:
      return OpenScannerSession(*engine);
    case scan::kCloseScanner:
      return CloseScannerSession(*engine);
    case scan::kStartThread:
      return StartThread(*engine, record);
    case scan::kStartPage:
      return StartPage(*engine, record);
    case scan::kReadLine:
      return ReadLine(*engine, record);
    case scan::kEndPage:
      return EndPage(*engine, record);
    case scan::kStopThread:
      return StopThread(*engine);
    case scan::kImageInfo:
      return ImageInfo(*engine, record);
    case scan::kKeepAlive:
      engine->scanThread.RequestKeepAlive();
      return status::kOk;
    default:
      return status::kWrongState;
  }
}

}  // namespace tanzelot
