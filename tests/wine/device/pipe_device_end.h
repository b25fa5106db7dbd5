#pragma once
// The device's end of a named pipe, driven by the test step by step: unlike the
// simulator, it sends and drops the link exactly when the test says, so a test can order
// what the device does against what the transport has done (connected, sent a command,
// closed). The USB transport opens the pipe in place of the device path.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/win/scoped_kernel_handle.h"

namespace devwine {

class PipeDeviceEnd {
 public:
  // Creates a pipe with a fresh name and one instance.
  PipeDeviceEnd();
  PipeDeviceEnd(const PipeDeviceEnd&) = delete;
  PipeDeviceEnd& operator=(const PipeDeviceEnd&) = delete;

  bool ok() const { return pipe_ && event_; }
  const std::string& name() const { return name_; }

  // True when a client has the pipe open; never waits.
  bool ClientConnected();
  // Waits (at most a few seconds) for `size` bytes from the client; true when they came.
  bool Receive(size_t size, std::vector<uint8_t>* bytes);
  // Sends `bytes` in one write; the number the pipe took (0 when no client holds it).
  DWORD Send(const std::vector<uint8_t>& bytes);
  // Drops the link as a device that goes away: the client's transfer on its way fails,
  // and its next one fails at once.
  void Drop();

 private:
  // Finishes the operation started on `overlapped`: waits at most `limitMs`, then cancels.
  bool Finish(OVERLAPPED* overlapped, DWORD limitMs, DWORD* moved);

  std::string name_;
  tanz::ScopedKernelHandle pipe_;
  tanz::ScopedKernelHandle event_;
};

}  // namespace devwine
