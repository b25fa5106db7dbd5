/*
 * Replaces USB, network and stored settings with memory, so the back end runs without hardware.
 * SimSite makes SimChannel transports, and a channel's Open looks its address up in the site's
 * devices. Write hands bytes straight to the device, and Read collects the device's chunks through
 * Take. An asynchronous USB read only notes its buffer, which WaitPending fills later. Channels
 * write misuse and open counts into the site, which must therefore outlive them. Abort, ClearAbort
 * and the waiting read share flags guarded by abortMutex_, so a read can be cut off from another
 * thread.
 */
#include "tests/native/device/sim_site.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "scanner/tanzelot/engine/device/scanner_file_io.h"

namespace devtest {

using tanzelot::io_kind::kTcp;
using tanzelot::io_kind::kUsb;
namespace io_status = tanzelot::io_status;

// Closing here ends a read still on its way and keeps the site's count of open channels right when
// an owner just drops the transport.
SimChannel::~SimChannel() { Close(); }

void SimChannel::Violation(const std::string& text) { site_->violations.push_back(text); }

int SimChannel::Open(const char* address, int) {
  Close();
  lost_ = false;
  {
    std::lock_guard<std::mutex> hold(abortMutex_);
    // Only the connection's own shutdown is forgotten. An abort requested earlier stays in force
    // across Open until ClearAbort.
    shutDown_ = false;
  }
  // Recorded before the lookup, so failed attempts show up too.
  site_->opened.push_back(address ? address : "");
  const auto it = site_->devices.find(address ? address : "");
  if (it == site_->devices.end()) return kind_ == kUsb ? io_status::kUsbOpenFailed : io_status::kConnectFailed;
  device_ = it->second;
  if (kind_ == kTcp) {
    // A TCP channel gets a client of its own for each connection, while USB talks to the device
    // directly and only resets the link.
    client_ = std::make_unique<devicesim::NetworkClient>(*device_);
  } else {
    device_->ResetLink();
  }
  ++site_->channelsOpen;
  return 0;
}

uint32_t SimChannel::Take(uint8_t* buffer, uint32_t size) {
  uint32_t got = 0;
  while (got < size) {
    // Chunks need not match the size of a read. With chunks of 6 and 8 bytes, a read of 10 takes 6
    // and then 4, and the other 4 wait in leftover_ for the next read. An empty chunk means the
    // device has nothing more to say, and the count comes back short.
    if (leftover_.empty()) {
      leftover_ = client_ ? client_->NextChunk() : device_->NextChunk();
      if (leftover_.empty()) break;
    }
    const uint32_t n = std::min<uint32_t>(size - got, static_cast<uint32_t>(leftover_.size()));
    std::memcpy(buffer + got, leftover_.data(), n);
    leftover_.erase(leftover_.begin(), leftover_.begin() + n);
    got += n;
  }
  return got;
}

int SimChannel::Write(const uint8_t* buffer, uint32_t size, uint32_t* count, bool) {
  if (count) *count = 0;
  if (device_ == nullptr) return kind_ == kUsb ? io_status::kNotOpen : io_status::kNetWriteFailed;
  // An aborted TCP channel loses its connection for good, while a USB channel keeps its device and
  // can go on after ClearAbort.
  if (aborted()) return kind_ == kTcp ? EndConnection(io_status::kNetWriteFailed) : io_status::kUsbWriteFailed;
  if (pending_) Violation("write while a read is on its way");
  if (client_) {
    client_->FromHost(buffer, size);
  } else {
    device_->FromHost(buffer, size);
  }
  if (count) *count = size;
  return 0;
}

int SimChannel::Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool async) {
  if (count) *count = 0;
  if (device_ == nullptr) return kind_ == kUsb ? io_status::kNotOpen : io_status::kNetReadFailed;
  if (pending_) {
    Violation("read started while another is on its way");
    return kind_ == kUsb ? io_status::kUsbReadFailed : io_status::kNetReadFailed;
  }
  if (aborted()) return kind_ == kTcp ? EndConnection(io_status::kNetReadFailed) : io_status::kUsbReadFailed;
  // Only USB defers the read: the count stays 0, and the caller must keep the buffer alive until
  // WaitPending or Close. TCP ignores the flag and reads at once.
  if (async && kind_ == kUsb) {
    pending_ = buffer;
    pendingSize_ = size;
    return 0;
  }
  uint32_t got = Take(buffer, size);
  // With silenceWaits set, a silent device blocks the reader as a real one would, until Abort or
  // the time limit. Whatever has arrived by then is still taken.
  if (got < size && site_->silenceWaits) {
    WaitUntilCutOff();
    got += Take(buffer + got, size - got);
  }
  if (count) *count = got;
  // Even a complete read fails if an abort came in meanwhile.
  if (got == size && !aborted()) return 0;
  if (kind_ == kTcp) return EndConnection(io_status::kNetReadFailed);
  return io_status::kUsbReadFailed;
}

int SimChannel::EndConnection(int failure) {
  Close();
  // Close does not touch lost_, so LinkLost keeps reporting the broken connection until the next
  // Open.
  lost_ = true;
  return failure;
}

bool SimChannel::aborted() const {
  std::lock_guard<std::mutex> hold(abortMutex_);
  return aborted_ || shutDown_;
}

void SimChannel::WaitUntilCutOff() {
  std::unique_lock<std::mutex> hold(abortMutex_);
  // The limit lets a test in which nobody aborts fail after ten seconds instead of hanging. The
  // condition also covers an abort that came before the wait began.
  abortChanged_.wait_for(hold, std::chrono::seconds(10), [&] { return aborted_ || shutDown_; });
}

void SimChannel::Abort() {
  std::lock_guard<std::mutex> hold(abortMutex_);
  aborted_ = true;
  // ClearAbort does not undo this, so a TCP channel needs a new Open after an abort.
  if (kind_ == kTcp) shutDown_ = true;
  abortChanged_.notify_all();
}

void SimChannel::ClearAbort() {
  std::lock_guard<std::mutex> hold(abortMutex_);
  aborted_ = false;
}

bool SimChannel::LinkLost() {
  std::lock_guard<std::mutex> hold(abortMutex_);
  return kind_ == kTcp && (lost_ || shutDown_);
}

int SimChannel::WaitPending() {
  if (!pending_) return 0;
  uint8_t* buffer = pending_;
  // Cleared first, so a later Close does not overwrite the buffer that has just been filled.
  pending_ = nullptr;
  return Take(buffer, pendingSize_) == pendingSize_ ? 0 : -1;
}

int SimChannel::Close() {
  // A read still on its way ends now and writes its buffer, as the system's transfer
  // would: the owner must not have let the buffer go before closing.
  if (pending_) {
    std::memset(pending_, 0xCD, pendingSize_);
    pending_ = nullptr;
  }
  // Only a channel that really opened is counted down, which makes repeated calls harmless to the
  // count.
  if (device_ != nullptr) --site_->channelsOpen;
  client_.reset();
  device_ = nullptr;
  // Bytes left from this session must not appear as the first answer of the next one.
  leftover_.clear();
  return 0;
}

int SimSite::ListStillImageDevices(std::vector<tanzelot::StillImageDevice>* list) {
  *list = stillImage;
  return listResult;
}

int SimSite::ReadNetworkValue(const char* name, char* buffer, size_t size) {
  const auto it = networkValues.find(name);
  if (it == networkValues.end()) return 1;
  // Zeroing the buffer and copying at most size - 1 characters keeps the text terminated even when
  // it is cut. The size must be at least 1.
  std::memset(buffer, 0, size);
  std::strncpy(buffer, it->second.c_str(), size - 1);
  return 0;
}

int SimSite::WriteNetworkAddress(const char* address) {
  writtenAddresses.push_back(address);
  // Later reads of IPAddress return the new address, as they would from real stored settings.
  networkValues["IPAddress"] = address;
  return 0;
}

int SimSite::SearchNetwork(const std::string& filter, std::vector<tanzelot::FoundNetworkDevice>* result) {
  searchFilters.push_back(filter);
  *result = found;
  return searchResult;
}

std::unique_ptr<tanzelot::S_ScannerFileIO> SimSite::CreateTransport(int kind) {
  ++transportsMade;
  return std::make_unique<SimChannel>(this, kind);
}

std::string Names(const std::vector<devicesim::TraceEntry>& trace) {
  std::string text;
  for (const devicesim::TraceEntry& e : trace) {
    // The space goes before every name but the first, so expected strings need none at the end,
    // and an empty trace gives an empty text.
    if (!text.empty()) text += ' ';
    text += devicesim::CommandName(e.command);
  }
  return text;
}

}  // namespace devtest
