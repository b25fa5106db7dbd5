// devicesim_pipe: the device simulator behind a byte-mode named pipe, standing in for
// the scanner's USB device path under Wine. It serves one client at a time (a USB device
// has one open handle) and sends each answer and each data block with one WriteFile, so
// the data source's overlapped reads see the transfers a device would make. It ends by
// itself after its time limit, or after its number of clients (--once, --clients N).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "testbed/devicesim/device_simulator.h"
#include "testbed/devicesim/front_end_options.h"
#include "testbed/devicesim/trace_writer.h"

namespace {

using devicesim::DeviceSimulator;

constexpr DWORD kPipeBufferSize = 1 << 17;
constexpr DWORD kReadSize = 4096;
// How long the partial answer of a scripted disconnect stays readable before the pipe
// is cut.
constexpr DWORD kDisconnectGraceMs = 300;

class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE h = nullptr) : h_(h) {}
  ~ScopedHandle() {
    if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

// One overlapped operation on the pipe with its own manual-reset event.
class PipeOperation {
 public:
  PipeOperation() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  bool valid() const { return event_.valid(); }
  OVERLAPPED* Begin() {
    ZeroMemory(&ov_, sizeof(ov_));
    ov_.hEvent = event_.get();
    ResetEvent(event_.get());
    return &ov_;
  }
  // Waits for the operation until `deadline` (a GetTickCount64 value); a late one is
  // cancelled and waited for, so its buffer may be reused.
  bool Finish(HANDLE pipe, ULONGLONG deadline, DWORD* bytes) {
    for (;;) {
      const ULONGLONG now = GetTickCount64();
      const DWORD slice = now >= deadline ? 0 : static_cast<DWORD>(deadline - now > 100 ? 100 : deadline - now);
      if (WaitForSingleObject(event_.get(), slice) == WAIT_OBJECT_0) {
        return GetOverlappedResult(pipe, &ov_, bytes, FALSE) != FALSE;
      }
      if (GetTickCount64() >= deadline) {
        CancelIoEx(pipe, &ov_);
        GetOverlappedResult(pipe, &ov_, bytes, TRUE);
        return false;
      }
    }
  }

 private:
  ScopedHandle event_;
  OVERLAPPED ov_{};
};

// Starts an overlapped call's result: true when it completed or is under way.
bool Started(BOOL result) { return result || GetLastError() == ERROR_IO_PENDING; }

bool WriteChunk(HANDLE pipe, PipeOperation* op, const std::vector<uint8_t>& chunk, ULONGLONG deadline) {
  DWORD written = 0;
  if (!Started(WriteFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), nullptr, op->Begin()))) return false;
  return op->Finish(pipe, deadline, &written) && written == chunk.size();
}

bool FlushAnswers(HANDLE pipe, DeviceSimulator* device, PipeOperation* op, int splitPauseMs, ULONGLONG deadline) {
  while (device->HasOutput()) {
    if (device->NextChunkIsContinuation()) Sleep(static_cast<DWORD>(splitPauseMs));
    // A late answer: never past the front end's deadline.
    const ULONGLONG now = GetTickCount64();
    const int delay = device->NextChunkDelayMs();
    if (delay > 0 && now < deadline) Sleep(static_cast<DWORD>(std::min<ULONGLONG>(static_cast<ULONGLONG>(delay), deadline - now)));
    if (!WriteChunk(pipe, op, device->NextChunk(), deadline)) return false;
  }
  return true;
}

bool WaitForClient(HANDLE pipe, PipeOperation* op, ULONGLONG deadline) {
  if (ConnectNamedPipe(pipe, op->Begin())) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_PIPE_CONNECTED) return true;
  if (error != ERROR_IO_PENDING) return false;
  DWORD ignored = 0;
  return op->Finish(pipe, deadline, &ignored);
}

// Serves one client until it goes, the device drops the link, or time runs out.
void ServeClient(HANDLE pipe, DeviceSimulator* device, devicesim::TraceWriter* trace,
                 const devicesim::FrontEndOptions& options, ULONGLONG deadline) {
  PipeOperation reading, writing;
  if (!reading.valid() || !writing.valid()) return;
  std::vector<uint8_t> buffer(kReadSize);
  while (GetTickCount64() < deadline) {
    DWORD got = 0;
    if (!Started(ReadFile(pipe, buffer.data(), kReadSize, nullptr, reading.Begin()))) return;
    if (!reading.Finish(pipe, deadline, &got) || got == 0) return;
    device->FromHost(buffer.data(), got);
    trace->Append(*device);
    if (!FlushAnswers(pipe, device, &writing, options.splitPauseMs, deadline)) return;
    if (device->Disconnected()) {
      Sleep(kDisconnectGraceMs);
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  devicesim::FrontEndOptions options;
  std::string error;
  if (!devicesim::ParseFrontEndArguments(argc, argv, &options, &error) || options.pipeName.empty()) {
    if (error.empty()) error = "--pipe is required";
    std::fprintf(stderr, "devicesim_pipe: %s\n%s", error.c_str(),
                 devicesim::FrontEndUsage("devicesim_pipe", true).c_str());
    return 2;
  }
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(options.timeLimitSeconds) * 1000;

  DeviceSimulator device(options.device);
  for (const devicesim::FaultRule& rule : options.faults) {
    if (!device.Script(rule)) {
      std::fprintf(stderr, "devicesim_pipe: fault '%s' does not fit command '%s'\n",
                   devicesim::FaultName(rule.fault), devicesim::CommandName(rule.command));
      return 2;
    }
  }
  devicesim::TraceWriter trace(options.traceFile);
  if (!trace.Ok()) {
    std::fprintf(stderr, "devicesim_pipe: cannot open trace file %s\n", options.traceFile.c_str());
    return 2;
  }

  ScopedHandle pipe(CreateNamedPipeA(options.pipeName.c_str(),
                                     PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                     1, kPipeBufferSize, kPipeBufferSize, 0, nullptr));
  if (!pipe.valid()) {
    std::fprintf(stderr, "devicesim_pipe: cannot create %s (error %lu)\n", options.pipeName.c_str(),
                 static_cast<unsigned long>(GetLastError()));
    return 3;
  }
  std::printf("devicesim_pipe listening on %s type %d\n", options.pipeName.c_str(),
              static_cast<int>(options.device.type));
  std::fflush(stdout);

  PipeOperation connecting;
  const char* reason = "time limit";
  int served = 0;
  while (GetTickCount64() < deadline) {
    if (!connecting.valid() || !WaitForClient(pipe.get(), &connecting, deadline)) break;
    device.ResetLink();
    ServeClient(pipe.get(), &device, &trace, options, deadline);
    DisconnectNamedPipe(pipe.get());
    device.ResetLink();
    if (options.clients > 0 && ++served >= options.clients) {
      reason = "clients served";
      break;
    }
  }
  trace.Append(device);
  const std::vector<std::string> violations = device.Violations();
  std::fprintf(stderr, "devicesim_pipe: ended (%s); %u protocol violations\n", reason,
               static_cast<unsigned>(violations.size()));
  for (const std::string& v : violations) std::fprintf(stderr, "devicesim_pipe: %s\n", v.c_str());
  return 0;
}
