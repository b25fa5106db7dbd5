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
  file_ = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_SYSTEM, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) return io_status::kUsbOpenFailed;
  event_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!event_) {
    Close();
    return io_status::kUsbOpenFailed;
  }
  return 0;
}

int S_ScannerFileIO_USB::Start(bool write, void* buffer, uint32_t size, uint32_t* count, bool async) {
  const int failure = write ? io_status::kUsbWriteFailed : io_status::kUsbReadFailed;
  if (count) *count = 0;
  if (file_ == INVALID_HANDLE_VALUE) return io_status::kNotOpen;
  // The one OVERLAPPED record belongs to the transfer on its way.
  if (transfer_ == Transfer::kPending) return failure;

  overlapped_ = OVERLAPPED{};
  overlapped_.hEvent = event_.get();
  ResetEvent(event_.get());
  DWORD moved = 0;
  const BOOL done = write ? WriteFile(file_, buffer, size, &moved, &overlapped_)
                          : ReadFile(file_, buffer, size, &moved, &overlapped_);
  const DWORD error = done ? ERROR_SUCCESS : GetLastError();
  if (!done && error != ERROR_IO_PENDING) {
    PauseOnDeviceFailure(error);
    transfer_ = Transfer::kStartFailed;
    return failure;
  }
  transfer_ = Transfer::kPending;
  expected_ = size;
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
  if (transfer_ == Transfer::kNone) return 0;
  if (transfer_ == Transfer::kStartFailed) {
    transfer_ = Transfer::kNone;
    return -1;
  }
  const DWORD waited = WaitForSingleObject(event_.get(), static_cast<DWORD>(CurrentDeviceTimings().usbWaitLimitMs));
  if (waited != WAIT_OBJECT_0) {
    CancelAndDrain();
    return -1;
  }
  DWORD moved = 0;
  const BOOL ok = GetOverlappedResult(file_, &overlapped_, &moved, FALSE);
  const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  transfer_ = Transfer::kNone;
  if (!ok) {
    PauseOnDeviceFailure(error);
    return -1;
  }
  // A short transfer leaves part of the buffer stale: it is a failure, not data.
  return moved == expected_ ? 0 : -1;
}

void S_ScannerFileIO_USB::CancelAndDrain() {
  if (transfer_ != Transfer::kPending) {
    transfer_ = Transfer::kNone;
    return;
  }
  CancelTransfers(file_, &overlapped_);
  DWORD moved = 0;
  GetOverlappedResult(file_, &overlapped_, &moved, TRUE);
  transfer_ = Transfer::kNone;
}

int S_ScannerFileIO_USB::PollPending() {
  if (transfer_ != Transfer::kPending) return 0;
  return WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0 ? 0 : -1;
}

int S_ScannerFileIO_USB::Close() {
  if (file_ != INVALID_HANDLE_VALUE) {
    CancelAndDrain();
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }
  transfer_ = Transfer::kNone;
  event_.reset();
  return 0;
}

intptr_t S_ScannerFileIO_USB::GetDeviceHandle() {
  return file_ == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<intptr_t>(file_);
}

}  // namespace tanzelot
