#include "scanner/tanzelot/engine/device/usb_transport_win.h"

#include <string>

#include "scanner/tanzelot/engine/device/device_test_seams_win.h"
#include "scanner/tanzelot/engine/device/device_timings.h"

namespace tanzelot {
namespace {

UsbPathMapper g_pathMapper = nullptr;

// Cancels the calling process's transfers on the handle whatever thread started them;
// systems before 6.0 only have the per-thread cancel.
BOOL CancelTransfers(HANDLE file, OVERLAPPED* overlapped) {
  using CancelIoExProc = BOOL(WINAPI*)(HANDLE, LPOVERLAPPED);
  static const auto cancelEx = reinterpret_cast<CancelIoExProc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CancelIoEx")));
  return cancelEx ? cancelEx(file, overlapped) : CancelIo(file);
}

void PauseOnDeviceFailure(DWORD error) {
  if (error == ERROR_GEN_FAILURE) PauseMs(CurrentDeviceTimings().deviceFailurePauseMs);
}

}  // namespace

void SetUsbPathMapperForTests(UsbPathMapper mapper) { g_pathMapper = mapper; }

S_ScannerFileIO_USB::~S_ScannerFileIO_USB() { Close(); }

int S_ScannerFileIO_USB::Open(const char* path, int) {
  Close();
  if (path == nullptr) return io_status::kUsbOpenFailed;
  const std::string target = g_pathMapper ? g_pathMapper(path) : std::string(path);
  HANDLE file = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_SYSTEM, nullptr);
  if (file == INVALID_HANDLE_VALUE) return io_status::kUsbOpenFailed;
  tanz::ScopedKernelHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!event) {
    CloseHandle(file);
    return io_status::kUsbOpenFailed;
  }
  std::lock_guard<std::mutex> hold(stateMutex_);
  file_ = file;
  event_ = std::move(event);
  return 0;
}

int S_ScannerFileIO_USB::Start(bool write, void* buffer, uint32_t size, uint32_t* count, bool async) {
  const int failure = write ? io_status::kUsbWriteFailed : io_status::kUsbReadFailed;
  if (count) *count = 0;
  DWORD moved = 0;
  BOOL done = FALSE;
  DWORD error = ERROR_SUCCESS;
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    if (file_ == INVALID_HANDLE_VALUE) return io_status::kNotOpen;
    // The one OVERLAPPED record belongs to the transfer on its way; an abort refuses
    // every new transfer until it is cleared.
    if (transfer_ == Transfer::kPending || aborted_) return failure;

    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.get();
    ResetEvent(event_.get());
    done = write ? WriteFile(file_, buffer, size, &moved, &overlapped_)
                 : ReadFile(file_, buffer, size, &moved, &overlapped_);
    error = done ? ERROR_SUCCESS : GetLastError();
    if (done || error == ERROR_IO_PENDING) {
      transfer_ = Transfer::kPending;
      expected_ = size;
    } else {
      transfer_ = Transfer::kStartFailed;
    }
  }
  if (!done && error != ERROR_IO_PENDING) {
    PauseOnDeviceFailure(error);
    return failure;
  }
  if (async) {
    if (count) *count = done ? moved : 0;
    return 0;
  }
  if (WaitPending() != 0) return failure;
  if (count) *count = size;
  return 0;
}

int S_ScannerFileIO_USB::Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool async) {
  return Start(false, buffer, size, count, async);
}

int S_ScannerFileIO_USB::Write(const uint8_t* buffer, uint32_t size, uint32_t* count, bool async) {
  return Start(true, const_cast<uint8_t*>(buffer), size, count, async);
}

int S_ScannerFileIO_USB::WaitPending() {
  HANDLE event = nullptr;
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    if (transfer_ == Transfer::kNone) return 0;
    if (transfer_ == Transfer::kStartFailed) {
      transfer_ = Transfer::kNone;
      return -1;
    }
    event = event_.get();
  }
  const DWORD waited = WaitForSingleObject(event, static_cast<DWORD>(CurrentDeviceTimings().usbWaitLimitMs));
  if (waited != WAIT_OBJECT_0) {
    CancelAndDrain();
    return -1;
  }
  DWORD error = ERROR_SUCCESS;
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    DWORD moved = 0;
    const BOOL ok = GetOverlappedResult(file_, &overlapped_, &moved, FALSE);
    error = ok ? ERROR_SUCCESS : GetLastError();
    transfer_ = Transfer::kNone;
    // A short transfer leaves part of the buffer stale: it is a failure, not data.
    if (ok) return moved == expected_ ? 0 : -1;
  }
  PauseOnDeviceFailure(error);
  return -1;
}

void S_ScannerFileIO_USB::CancelAndDrain() {
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    if (transfer_ != Transfer::kPending) {
      transfer_ = Transfer::kNone;
      return;
    }
    CancelTransfers(file_, &overlapped_);
  }
  // Only the thread using the transport changes the record, so it stays valid while the
  // system finishes with it.
  DWORD moved = 0;
  GetOverlappedResult(file_, &overlapped_, &moved, TRUE);
  std::lock_guard<std::mutex> hold(stateMutex_);
  transfer_ = Transfer::kNone;
}

int S_ScannerFileIO_USB::PollPending() {
  std::lock_guard<std::mutex> hold(stateMutex_);
  if (transfer_ != Transfer::kPending) return 0;
  return WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0 ? 0 : -1;
}

int S_ScannerFileIO_USB::Close() {
  HANDLE file = INVALID_HANDLE_VALUE;
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    file = file_;
  }
  if (file != INVALID_HANDLE_VALUE) {
    CancelAndDrain();
    std::lock_guard<std::mutex> hold(stateMutex_);
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }
  std::lock_guard<std::mutex> hold(stateMutex_);
  transfer_ = Transfer::kNone;
  event_.reset();
  return 0;
}

intptr_t S_ScannerFileIO_USB::GetDeviceHandle() {
  std::lock_guard<std::mutex> hold(stateMutex_);
  return file_ == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<intptr_t>(file_);
}

void S_ScannerFileIO_USB::Abort() {
  std::lock_guard<std::mutex> hold(stateMutex_);
  aborted_ = true;
  // Ends the wait of the thread using the transport; it then drains the transfer as
  // after a time-out.
  if (transfer_ == Transfer::kPending) CancelTransfers(file_, &overlapped_);
}

void S_ScannerFileIO_USB::ClearAbort() {
  std::lock_guard<std::mutex> hold(stateMutex_);
  aborted_ = false;
}

}  // namespace tanzelot
