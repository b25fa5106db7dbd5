/*
 * Manages the scanner's connection and answers queries about it. OpenScanner drops any earlier
 * link, connects by USB or network, then reads the status block, checks the cover and asks for the
 * status; a failure at any step undoes the connection. Query answers some codes from constants or
 * stored state, and for those that need the device it first restores a lost link. Methods here
 * that use the link or session state hold one recursive lock, which lets CloseScanner call
 * EndSession while holding it.
 */
#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"

#include <cstring>
#include <vector>

#include "scanner/tanzelot/engine/device/device_models.h"
#include "scanner/tanzelot/engine/device/page_geometry.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

constexpr int kEntrySize = static_cast<int>(sizeof(ScannerDeviceEntry));

// A text copied into a fixed field, cut to the field and terminated.
template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  // One byte is kept for the terminator: in an 8-byte field an 11-character text gives n = 7 and
  // one zero byte, while a 3-character text is followed by five zeros.
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

// Queries whose answer is an int written into the caller's buffer.
bool QueryAnswers(int code) {
  // Query checks these codes for a buffer of at least four bytes before it calls Answer. Codes not
  // listed, such as the keep-alive, may come with a null buffer.
  switch (code) {
    case query::kDeviceState:
    case query::kFixedOne20:
    case query::kFeederUsable:
    case query::kFixedZero22:
    case query::kFeederUsable2:
    case query::kPaperInFeeder:
    case query::kOlderDevice:
    case query::kCurrentDevice:
      return true;
    default:
      return false;
  }
}

// Copied bytewise because the caller's buffer need not be aligned for an int.
void Answer(void* buffer, int32_t value) { std::memcpy(buffer, &value, sizeof(value)); }

// Only these codes make Query restore a lost link first; the others are answered even when the
// link is down.
bool QueryTalksToDevice(int code) {
  return code == query::kDeviceState || code == query::kKeepAlive || code == query::kPaperInFeeder ||
         code == query::kReleaseFeeder;
}

}  // namespace

WqScanner_Custom::WqScanner_Custom(DeviceSite* site)
    : site_(site), io_([site](int kind) { return site->CreateTransport(kind); }) {}

WqScanner_Custom::~WqScanner_Custom() {
  // The transport first: closing it ends a read still on its way.
  io_.Close();
  // Freed only after the close, since a pending read may still be writing into one of these
  // buffers.
  ReleaseBuffers();
}

int WqScanner_Custom::ListMatchingDevices(int type, std::vector<StillImageDevice>* matches) {
  std::vector<StillImageDevice> present;
  const int result = site_->ListStillImageDevices(&present);
  // Only the out-of-memory status passes through; any other listing failure is reported as a bad
  // argument.
  if (result != status::kOk) return result == status::kNoMemory ? status::kNoMemory : status::kBadArgument;
  const int model = site_->Model().index;
  for (StillImageDevice& device : present) {
    if (DescriptionMatches(model, type, device.description)) matches->push_back(std::move(device));
  }
  return status::kOk;
}

int WqScanner_Custom::EnumDevices(int type, ScannerDeviceEntry* entries, int* sizeInOut) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  if (sizeInOut == nullptr) return status::kBadArgument;
  if (type != device_type::kUsb && type != device_type::kNetwork && type != device_type::kOlderUsb) {
    return status::kBadArgument;
  }
  if (!ModelHasDevicePath(site_->Model().index)) return status::kDeviceNotFound;

  std::vector<StillImageDevice> matches;
  if (type == device_type::kNetwork) {
    // The network type yields exactly one entry, without a search; its description and path stay
    // empty.
    matches.emplace_back();
  } else {
    const int result = ListMatchingDevices(type, &matches);
    if (result != status::kOk) return result;
    if (matches.empty()) return status::kDeviceNotFound;
  }
  // Callers ask twice: null `entries` returns the size, then a second call fills the array. Two
  // matches need 2 * kEntrySize bytes, and the second call must pass exactly that; even a larger
  // size returns 5 along with the needed one. Devices are listed afresh on each call, so one
  // plugged in between the two also ends in 5.
  const int needed = static_cast<int>(matches.size()) * kEntrySize;
  if (entries == nullptr) {
    *sizeInOut = needed;
    return status::kOk;
  }
  if (*sizeInOut != needed) {
    *sizeInOut = needed;
    return 5;
  }
  for (size_t i = 0; i < matches.size(); ++i) {
    ScannerDeviceEntry& entry = entries[i];
    std::memset(&entry, 0, sizeof(entry));
    entry.type = type;
    if (type != device_type::kNetwork) {
      CopyField(entry.description, matches[i].description);
      CopyField(entry.path, matches[i].path);
    }
  }
  return status::kOk;
}

int WqScanner_Custom::OpenScanner(const ScannerDeviceEntry* entry) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  if (entry == nullptr) return status::kBadArgument;
  // With the flag cleared here, the CloseScanner on the failure path below skips ending a page and
  // session that this connection never began.
  sessionOpen_ = 0;
  deviceType_ = entry->type;
  if (deviceType_ != device_type::kUsb && deviceType_ != device_type::kNetwork &&
      deviceType_ != device_type::kOlderUsb) {
    return status::kBadArgument;
  }
  if (!ModelHasDevicePath(site_->Model().index)) return status::kDeviceNotFound;
  // Nothing of an earlier connection or page carries over.
  networkOpen_ = false;
  io_.Close();
  ReleaseBuffers();
  blockSize_ = 0;

  int result = status::kOk;
  bool connected = false;
  if (deviceType_ == device_type::kNetwork) {
    result = OpenNetwork(&connected);
  } else {
    // The extra zero byte terminates a path that fills its whole field.
    char path[sizeof(entry->path) + 1] = {};
    std::memcpy(path, entry->path, sizeof(entry->path));
    if (io_.Open(path, io_kind::kUsb) != 0) result = status::kDeviceNoAnswer;
    connected = result == status::kOk;
  }
  // Each step runs only if the ones before it succeeded, so `result` keeps the first failure.
  if (result == status::kOk) result = ReadStatusBlock();
  if (result == status::kOk) result = CoverFromStatusBlock();
  if (result == status::kOk) result = StatusQuery(true);
  if (result != status::kOk) {
    // A link that came up gets the full close, which includes the goodbye on a network; one that
    // never did is just closed. The status from CloseScanner is dropped so that the caller sees
    // why the open failed.
    if (connected) {
      CloseScanner();
    } else {
      io_.Close();
    }
  }
  // Set last, because CloseScanner clears it and only a fully checked connection counts as open.
  networkOpen_ = result == status::kOk && deviceType_ == device_type::kNetwork;
  return result;
}

int WqScanner_Custom::CloseScanner() {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  networkOpen_ = false;
  if (sessionOpen_) {
    // The page ends before its session, and both before the goodbye, while the transport is still
    // open.
    EndPage(status::kCancelled);
    EndSession();
  }
  int result = status::kOk;
  if (deviceType_ == device_type::kNetwork && io_.isOpen()) {
    // A goodbye that goes out leaves the result at success; if the write fails, the status query
    // decides what is returned.
    if (WriteBytes(kGoodbye.data(), kConnectMessageSize) != 0) result = StatusQuery(true);
  }
  io_.Close();
  ReleaseBuffers();
  return result;
}

int WqScanner_Custom::BeginSession(const ScanParameters*) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  sessionOpen_ = 1;
  pageCount_ = 0;
  return status::kOk;
}

int WqScanner_Custom::EndSession() {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  sessionOpen_ = 0;
  return status::kOk;
}

// Worked out from the record alone: the dialog's set-up and teardown ask for them
// while a keep-alive query may be waiting on a slow device under the scanner's lock.
int WqScanner_Custom::GetDefaultParameters(ScanParameters* params, int mode) {
  return DeviceDefaultParameters(params, mode);
}

int WqScanner_Custom::SetString(int, int, const char*, int) { return status::kOk; }

int WqScanner_Custom::Query(int code, int, void* buffer, int size) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  if (QueryAnswers(code) && (buffer == nullptr || size < static_cast<int>(sizeof(int32_t)))) {
    return status::kBadArgument;
  }
  if (QueryTalksToDevice(code)) {
    const int link = RestoreLostLink();
    if (link != status::kOk) {
      // The caller gets a usable value even without a link: not ready, or no paper, together with
      // the link's error.
      if (code == query::kDeviceState) Answer(buffer, device_state::kNotReady);
      if (code == query::kPaperInFeeder) Answer(buffer, 0);
      return link;
    }
  }
  switch (code) {
    case query::kDeviceState: {
      // Written before the exchange and replaced only for kNotReady. After any other failure the
      // buffer still says online, so the returned status has to be checked too.
      Answer(buffer, device_state::kOnline);
      const int result = StatusQuery(true);
      if (result == status::kNotReady) Answer(buffer, device_state::kNotReady);
      return result;
    }
    case query::kKeepAlive:
      return StatusQuery(true);
    case query::kFixedOne20:
    case query::kFeederUsable:
    case query::kFeederUsable2:
      Answer(buffer, 1);
      return status::kOk;
    case query::kFixedZero22:
      Answer(buffer, 0);
      return status::kOk;
    case query::kPaperInFeeder: {
      // Zero stands unless the block is read, the cover check passes and the loaded bit is set;
      // paper is then reported as -1, not 1.
      Answer(buffer, 0);
      int result = ReadStatusBlock();
      if (result == status::kOk) result = CoverFromStatusBlock();
      if (result != status::kOk) return result;
      if (statusBlock_[1] & kFeederLoadedBit) Answer(buffer, -1);
      return status::kOk;
    }
    case query::kOlderDevice:
      Answer(buffer, deviceType_ == device_type::kOlderUsb ? 1 : 0);
      return status::kOk;
    case query::kCurrentDevice:
      Answer(buffer, CurrentDevice() ? 1 : 0);
      return status::kOk;
    case query::kReleaseFeeder:
      return Stop();
    default:
      // Unknown codes succeed and leave the buffer untouched.
      return status::kOk;
  }
}

}  // namespace tanzelot
