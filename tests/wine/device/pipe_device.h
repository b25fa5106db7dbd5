#pragma once
// A simulated device behind a named pipe (the simulator's Windows front end), started
// for one test: the USB transport opens the pipe in place of the device path.
#include <windows.h>

#include <string>
#include <vector>

namespace devwine {

class PipeDevice {
 public:
  // Starts devicesim_pipe beside the test program with a fresh pipe name and `arguments`
  // (faults, type, sheets). ok() tells whether the pipe came up.
  explicit PipeDevice(const std::vector<std::string>& arguments);
  ~PipeDevice();
  PipeDevice(const PipeDevice&) = delete;
  PipeDevice& operator=(const PipeDevice&) = delete;

  bool ok() const { return ok_; }
  const std::string& pipeName() const { return pipeName_; }
  // The simulator's trace so far: one line per message received.
  std::vector<std::string> TraceLines() const;
  // The command names of the trace lines from `first` on, space-separated.
  std::string TraceNames(size_t first = 0) const;

 private:
  std::string pipeName_;
  std::string traceFile_;
  PROCESS_INFORMATION process_{};
  bool ok_ = false;
};

// Directory of the running test program, with its trailing backslash.
std::string ProgramDirectory();

}  // namespace devwine
