#pragma once
// Appends the simulator's trace to a file as it grows, one line per message, so a test
// can read it while the front end runs or after it was stopped.
#include <cstdio>
#include <string>

#include "testbed/devicesim/device_simulator.h"

namespace devicesim {

class TraceWriter {
 public:
  // An empty path writes nothing.
  explicit TraceWriter(const std::string& path);
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // False when a path was given and the file could not be opened.
  bool Ok() const { return ok_; }
  // Writes the entries the device traced since the last call.
  void Append(const DeviceSimulator& device);

 private:
  std::FILE* file_ = nullptr;
  bool ok_ = true;
  size_t written_ = 0;
};

}  // namespace devicesim
