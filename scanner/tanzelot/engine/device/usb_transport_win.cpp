/*
 * Moves bytes over a file handle opened for overlapped I/O, one transfer at a time. Start first
 * takes in what an aborted read left owed, then Begin issues the transfer and WaitPending collects
 * its result, at once or, for an asynchronous call, later. The transfer state, the events and the
 * owed count are shared with an Abort from another thread and guarded by stateMutex_, which is
 * released during the long waits so that Abort can get in. A wait that ends without completion
 * goes through CancelAndDrain before the OVERLAPPED record is used again.
 */
#include "scanner/tanzelot/engine/device/usb_transport_win.h"

#include <string>

#include "scanner/tanzelot/engine/device/device_test_seams_win.h"
#include "scanner/tanzelot/engine/device/device_timings.h"

namespace tanzelot {
namespace {

UsbPathMapper g_pathMapper = nullptr;
bool g_cancelIoExHidden = false;

using CancelIoExProc = BOOL(WINAPI*)(HANDLE, LPOVERLAPPED);

// Looked up at run time, so the module also loads where kernel32 lacks the function. The lookup
// happens once, but the hidden flag is read on each call and can be switched at any time.
CancelIoExProc CancelIoExEntry() {
  static const auto entry = reinterpret_cast<CancelIoExProc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CancelIoEx")));
  return g_cancelIoExHidden ? nullptr : entry;
}

// Cancels the transfer the calling thread started: the thread that waits for a transfer
// is the one that started it. Systems before 6.0 only have the per-thread cancel.
BOOL CancelOwnTransfer(HANDLE file, OVERLAPPED* overlapped) {
  const CancelIoExProc cancelEx = CancelIoExEntry();
  return cancelEx ? cancelEx(file, overlapped) : CancelIo(file);
}

// Both callers have released stateMutex_ by then, so an Abort is not held up by the pause.
void PauseOnDeviceFailure(DWORD error) {
  if (error == ERROR_GEN_FAILURE) PauseMs(CurrentDeviceTimings().deviceFailurePauseMs);
}

DWORD LimitMs() { return static_cast<DWORD>(CurrentDeviceTimings().usbWaitLimitMs); }

}  // namespace

void SetUsbPathMapperForTests(UsbPathMapper mapper) { g_pathMapper = mapper; }
void SetCancelIoExHiddenForTests(bool hidden) { g_cancelIoExHidden = hidden; }

S_ScannerFileIO_USB::~S_ScannerFileIO_USB() { Close(); }

int S_ScannerFileIO_USB::Open(const char* path, int) {
  Close();
  if (path == nullptr) return io_status::kUsbOpenFailed;
  const std::string target = g_pathMapper ? g_pathMapper(path) : std::string(path);
  // Share mode 0 keeps others from opening the device meanwhile. The overlapped flag is what lets
  // a wait end at a time limit or an abort.
  HANDLE file = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_SYSTEM, nullptr);
  if (file == INVALID_HANDLE_VALUE) return io_status::kUsbOpenFailed;
  // Both events are manual-reset: a completion seen by PollPending is still there for WaitPending,
  // and an abort stays visible to every wait until ClearAbort.
  tanz::ScopedKernelHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  tanz::ScopedKernelHandle abortEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!event || !abortEvent) {
    CloseHandle(file);
    return io_status::kUsbOpenFailed;
  }
  std::lock_guard<std::mutex> hold(stateMutex_);
  file_ = file;
  event_ = std::move(event);
  abortEvent_ = std::move(abortEvent);
  // An Abort while no file was open could only set the flag, as there was no event to signal; it
  // is carried over to the new event here.
  if (aborted_) SetEvent(abortEvent_.get());
  owed_ = 0;
  return 0;
}

// On false, `error` tells two cases apart: ERROR_SUCCESS means the transfer was refused before any
// system call, another value is the system's own error. Start pauses only for the latter.
bool S_ScannerFileIO_USB::Begin(bool write, void* buffer, uint32_t size, DWORD* moved, DWORD* error) {
  *moved = 0;
  *error = ERROR_SUCCESS;
  std::lock_guard<std::mutex> hold(stateMutex_);
  // The one OVERLAPPED record belongs to the transfer on its way; an abort refuses
  // every new transfer until it is cleared.
  if (file_ == INVALID_HANDLE_VALUE || transfer_ == Transfer::kPending || aborted_) return false;
  overlapped_ = OVERLAPPED{};
  overlapped_.hEvent = event_.get();
  ResetEvent(event_.get());
  const BOOL done = write ? WriteFile(file_, buffer, size, moved, &overlapped_)
                          : ReadFile(file_, buffer, size, moved, &overlapped_);
  *error = done ? ERROR_SUCCESS : GetLastError();
  // A transfer that finished at once is also marked pending; its event is already signalled, so
  // WaitPending collects it the same way.
  if (done || *error == ERROR_IO_PENDING) {
    transfer_ = Transfer::kPending;
    expected_ = size;
    reading_ = !write;
    startedAt_ = GetTickCount();
    return true;
  }
  // Remembered so that a following WaitPending returns -1 once instead of reporting that nothing
  // was on its way.
  transfer_ = Transfer::kStartFailed;
  return false;
}

// Reads and drops the bytes still owed, so they are not taken for the answer to a later command.
// If a 512-byte read was cut off after 200 bytes, 312 are owed; when 100 of them arrive, the loop
// goes round again for 212. False means aborted; true also covers giving up on the rest.
bool S_ScannerFileIO_USB::TakeLateAnswer() {
  for (;;) {
    DWORD owed = 0;
    int32_t left = 0;
    {
      std::lock_guard<std::mutex> hold(stateMutex_);
      if (aborted_) return false;
      if (owed_ == 0 || file_ == INVALID_HANDLE_VALUE) return true;
      // The signed difference stays right across the wrap of the tick counter: a deadline of 5
      // seen at tick 0xFFFFFFFB leaves 10 ms.
      left = static_cast<int32_t>(owedUntil_ - GetTickCount());
      // The cut-off read would have given up by now: the device is taken for silent.
      if (left <= 0) owed_ = 0;
      owed = owed_;
    }
    if (owed == 0) return true;
    lateAnswer_.resize(owed);
    DWORD moved = 0;
    DWORD error = ERROR_SUCCESS;
    if (!Begin(false, lateAnswer_.data(), owed, &moved, &error)) {
      std::lock_guard<std::mutex> hold(stateMutex_);
      if (aborted_) return false;
      // The link is broken: the transfer that follows fails on its own.
      transfer_ = Transfer::kNone;
      owed_ = 0;
      return true;
    }
    // Waits only for the time left, so several short pieces together cannot outlast the deadline.
    const Waited waited = WaitForTransfer(static_cast<DWORD>(left));
    if (waited != Waited::kDone) {
      // Passing false keeps this read from adding to the debt. After an abort the debt stands for
      // the next call; after a time-out it is dropped.
      CancelAndDrain(false);
      if (waited == Waited::kAborted) return false;
      std::lock_guard<std::mutex> hold(stateMutex_);
      owed_ = 0;
      return true;
    }
    std::lock_guard<std::mutex> hold(stateMutex_);
    const BOOL ok = GetOverlappedResult(file_, &overlapped_, &moved, FALSE);
    transfer_ = Transfer::kNone;
    owed_ = ok && moved < owed_ ? owed_ - moved : 0;
  }
}

int S_ScannerFileIO_USB::Start(bool write, void* buffer, uint32_t size, uint32_t* count, bool async) {
  const int failure = write ? io_status::kUsbWriteFailed : io_status::kUsbReadFailed;
  if (count) *count = 0;
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    if (file_ == INVALID_HANDLE_VALUE) return io_status::kNotOpen;
  }
  // Writes pass here too: the old answer has to be out of the way before a new command is sent.
  if (!TakeLateAnswer()) return failure;
  DWORD moved = 0;
  DWORD error = ERROR_SUCCESS;
  if (!Begin(write, buffer, size, &moved, &error)) {
    if (error != ERROR_SUCCESS) PauseOnDeviceFailure(error);
    return failure;
  }
  if (async) {
    // An asynchronous call reports bytes only if they moved at once; otherwise the count stays 0
    // and WaitPending's result has to be used.
    if (count) *count = error == ERROR_SUCCESS ? moved : 0;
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

// Copies the handles under the lock but waits without it, since Abort needs the same mutex to
// signal its event. A failed wait counts as timed out, so the transfer is cancelled as well.
S_ScannerFileIO_USB::Waited S_ScannerFileIO_USB::WaitForTransfer(DWORD ms) {
  HANDLE events[2] = {nullptr, nullptr};
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    events[0] = event_.get();
    events[1] = abortEvent_.get();
  }
  // A transfer that is done wins over an abort that came at the same time.
  switch (WaitForMultipleObjects(2, events, FALSE, ms)) {
    case WAIT_OBJECT_0:
      return Waited::kDone;
    case WAIT_OBJECT_0 + 1:
      return Waited::kAborted;
    default:
      return Waited::kTimedOut;
  }
}

int S_ScannerFileIO_USB::WaitPending() {
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    if (transfer_ == Transfer::kNone) return 0;
    if (transfer_ == Transfer::kStartFailed) {
      transfer_ = Transfer::kNone;
      return -1;
    }
  }
  // The full limit runs from this call, not from the start of the transfer.
  const Waited waited = WaitForTransfer(LimitMs());
  if (waited != Waited::kDone) {
    // Only an abort counts as a cut-off. After a time-out the device has had its whole limit, and
    // nothing more is expected of it.
    CancelAndDrain(waited == Waited::kAborted);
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

void S_ScannerFileIO_USB::CancelAndDrain(bool cutOff) {
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    if (transfer_ != Transfer::kPending) {
      transfer_ = Transfer::kNone;
      return;
    }
    // This only requests the cancel; the transfer may still complete normally.
    CancelOwnTransfer(file_, &overlapped_);
  }
  // Only the thread using the transport changes the record, so it stays valid while the
  // system finishes with it.
  DWORD moved = 0;
  // Blocks until the system has finished with the record and the caller's buffer. Returning
  // earlier would let it write into memory already reused.
  GetOverlappedResult(file_, &overlapped_, &moved, TRUE);
  std::lock_guard<std::mutex> hold(stateMutex_);
  transfer_ = Transfer::kNone;
  // A read cut off before its limit: the device still sends the rest of its answer.
  if (cutOff && reading_ && moved < expected_) {
    owed_ += expected_ - moved;
    // The deadline counts from the start of the read, so the late answer gets no more time than
    // the read itself had.
    owedUntil_ = startedAt_ + LimitMs();
  }
}

int S_ScannerFileIO_USB::PollPending() {
  std::lock_guard<std::mutex> hold(stateMutex_);
  if (transfer_ != Transfer::kPending) return 0;
  // A zero wait only looks. The transfer stays marked as pending even when done, so WaitPending
  // must still collect it before the next one can begin.
  return WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0 ? 0 : -1;
}

int S_ScannerFileIO_USB::Close() {
  HANDLE file = INVALID_HANDLE_VALUE;
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    file = file_;
  }
  if (file != INVALID_HANDLE_VALUE) {
    // The transfer has to be drained while the handle is still open. Nothing is recorded as owed,
    // because the debt ends with this handle.
    CancelAndDrain(false);
    std::lock_guard<std::mutex> hold(stateMutex_);
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }
  // Runs without an open file too, clearing a remembered start failure. The lock above ended with
  // its block, so the mutex is not taken twice.
  std::lock_guard<std::mutex> hold(stateMutex_);
  transfer_ = Transfer::kNone;
  owed_ = 0;
  event_.reset();
  abortEvent_.reset();
  return 0;
}

intptr_t S_ScannerFileIO_USB::GetDeviceHandle() {
  std::lock_guard<std::mutex> hold(stateMutex_);
  return file_ == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<intptr_t>(file_);
}

void S_ScannerFileIO_USB::Abort() {
  std::lock_guard<std::mutex> hold(stateMutex_);
  aborted_ = true;
  // Wakes the thread waiting for the transfer; it cancels the transfer and drains it as
  // after a time-out.
  if (abortEvent_) SetEvent(abortEvent_.get());
}

// The owed count is left alone: the first transfer after this call takes in the aborted read's
// late answer.
void S_ScannerFileIO_USB::ClearAbort() {
  std::lock_guard<std::mutex> hold(stateMutex_);
  aborted_ = false;
  if (abortEvent_) ResetEvent(abortEvent_.get());
}

}  // namespace tanzelot
