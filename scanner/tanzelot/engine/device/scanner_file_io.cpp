/*
 * Forwards link operations to a transport that a factory makes for the requested kind, and adds an
 * optional pause after a successful open or write. Open closes the previous transport first;
 * without one, Read and Write answer kNotOpen. The mutex covers the abort flag and the replacement
 * of the transport, but not the blocking calls, so Abort can act while another thread waits in
 * one. The flag outlives Close and stops new links until ClearAbort.
 */
#include "scanner/tanzelot/engine/device/scanner_file_io.h"

#include <chrono>
#include <thread>

namespace tanzelot {

S_ScannerFileIO::~S_ScannerFileIO() {
  if (transport_) transport_->Close();
}

void S_ScannerFileIO::PauseAfterSuccess() const {
  if (delayMs_ != 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
}

int S_ScannerFileIO::Open(const char* address, int kind) {
  Close();
  kind_ = kind;
  if (kind != io_kind::kUsb && kind != io_kind::kTcp) return 2;
  if (!factory_) return 2;
  std::unique_ptr<S_ScannerFileIO> made = factory_(kind);
  if (!made) return 1;
  {
    std::lock_guard<std::mutex> hold(transportMutex_);
    // A link opened while the caller is being cut off would keep it waiting on the
    // device for the whole connection attempt.
    if (aborted_) return kind == io_kind::kUsb ? io_status::kUsbOpenFailed : io_status::kConnectFailed;
    transport_ = std::move(made);
  }
  // Called without the mutex, so Abort can reach a connection attempt in progress. If it fails,
  // the transport stays in place until the next Open or Close.
  const int result = transport_->Open(address, kind);
  if (result != 0) return result;
  PauseAfterSuccess();
  return 0;
}

int S_ScannerFileIO::Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool async) {
  if (count) *count = 0;
  if (!transport_) return io_status::kNotOpen;
  return transport_->Read(buffer, size, count, async);
}

int S_ScannerFileIO::Write(const uint8_t* buffer, uint32_t size, uint32_t* count, bool async) {
  if (count) *count = 0;
  if (!transport_) return io_status::kNotOpen;
  const int result = transport_->Write(buffer, size, count, async);
  if (result == 0) PauseAfterSuccess();
  return result;
}

int S_ScannerFileIO::Close() {
  int result = 0;
  if (transport_) {
    result = transport_->Close();
    // Declared before the lock guard and so destroyed after it: the old transport's destructor
    // runs with the mutex already released.
    std::unique_ptr<S_ScannerFileIO> closed;
    std::lock_guard<std::mutex> hold(transportMutex_);
    closed = std::move(transport_);
  }
  kind_ = io_kind::kClosed;
  return result;
}

void S_ScannerFileIO::Abort() {
  std::lock_guard<std::mutex> hold(transportMutex_);
  aborted_ = true;
  // Forwarded under the mutex, so Close cannot take the transport away and destroy it during this
  // call.
  if (transport_) transport_->Abort();
}

void S_ScannerFileIO::ClearAbort() {
  std::lock_guard<std::mutex> hold(transportMutex_);
  aborted_ = false;
  if (transport_) transport_->ClearAbort();
}

bool S_ScannerFileIO::aborted() const {
  std::lock_guard<std::mutex> hold(transportMutex_);
  return aborted_;
}

bool S_ScannerFileIO::LinkLost() { return transport_ ? transport_->LinkLost() : false; }

// Without a transport there is nothing to wait for, which counts as success.
int S_ScannerFileIO::WaitPending() { return transport_ ? transport_->WaitPending() : 0; }

int S_ScannerFileIO::PollPending() { return transport_ ? transport_->PollPending() : 0; }

intptr_t S_ScannerFileIO::GetDeviceHandle() { return transport_ ? transport_->GetDeviceHandle() : 0; }

}  // namespace tanzelot
