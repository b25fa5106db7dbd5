/*
 * Drives the server end of a pipe with overlapped calls, so that waits can have a limit. Each
 * connect, read or write resets the shared event, starts on its own OVERLAPPED and leaves the
 * outcome to Finish unless it is settled at once. Since one event signals them all, calls on the
 * same object must not overlap.
 */
#include "tests/wine/device/pipe_device_end.h"

namespace devwine {
namespace {

// Long enough for anything the client has already done to arrive; only a test that
// fails waits this long.
constexpr DWORD kArrivalLimitMs = 5000;

}  // namespace

PipeDeviceEnd::PipeDeviceEnd() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  static int serial = 0;
  name_ = "\\\\.\\pipe\\tanz-device-end-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  const HANDLE pipe =
      CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 1 << 16, 1 << 16, 0,
                       nullptr);
  if (pipe != INVALID_HANDLE_VALUE) pipe_.reset(pipe);
}

// Passing TRUE to GetOverlappedResult waits until the operation is really over, cancelled or not:
// until then the system may still write to the caller's OVERLAPPED and buffer. An operation that
// completes just before the cancel counts as done.
bool PipeDeviceEnd::Finish(OVERLAPPED* overlapped, DWORD limitMs, DWORD* moved) {
  *moved = 0;
  if (WaitForSingleObject(event_.get(), limitMs) != WAIT_OBJECT_0) CancelIoEx(pipe_.get(), overlapped);
  return GetOverlappedResult(pipe_.get(), overlapped, moved, TRUE) != FALSE;
}

bool PipeDeviceEnd::ClientConnected() {
  OVERLAPPED overlapped{};
  overlapped.hEvent = event_.get();
  ResetEvent(event_.get());
  if (ConnectNamedPipe(pipe_.get(), &overlapped)) return true;
  const DWORD error = GetLastError();
  // The client opened the pipe before this call, so there is nothing to wait for.
  if (error == ERROR_PIPE_CONNECTED) return true;
  if (error != ERROR_IO_PENDING) return false;
  // Nobody yet: take the offer back rather than wait.
  DWORD ignored = 0;
  return Finish(&overlapped, 0, &ignored);
}

bool PipeDeviceEnd::Receive(size_t size, std::vector<uint8_t>* bytes) {
  bytes->assign(size, 0);
  size_t got = 0;
  while (got < size) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event_.get();
    ResetEvent(event_.get());
    DWORD moved = 0;
    const BOOL done = ReadFile(pipe_.get(), bytes->data() + got, static_cast<DWORD>(size - got), nullptr, &overlapped);
    if (!done && GetLastError() != ERROR_IO_PENDING) return false;
    // The limit starts anew for each part: if 3 of 8 bytes arrive, the next read asks for 5 at
    // offset 3.
    if (!Finish(&overlapped, kArrivalLimitMs, &moved) || moved == 0) return false;
    got += moved;
  }
  return true;
}

DWORD PipeDeviceEnd::Send(const std::vector<uint8_t>& bytes) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = event_.get();
  ResetEvent(event_.get());
  DWORD moved = 0;
  const BOOL done = WriteFile(pipe_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &overlapped);
  if (!done && GetLastError() != ERROR_IO_PENDING) return 0;
  return Finish(&overlapped, kArrivalLimitMs, &moved) ? moved : 0;
}

void PipeDeviceEnd::Drop() { DisconnectNamedPipe(pipe_.get()); }

}  // namespace devwine
