/*
 * Appends trace entries to a file as text lines, with written_ counting the entries already
 * fetched so that the next call starts after them.
 */
#include "testbed/devicesim/trace_writer.h"

namespace devicesim {

TraceWriter::TraceWriter(const std::string& path) {
  if (path.empty()) return;
  file_ = std::fopen(path.c_str(), "a");
  ok_ = file_ != nullptr;
}

TraceWriter::~TraceWriter() {
  if (file_) std::fclose(file_);
}

void TraceWriter::Append(const DeviceSimulator& device) {
  const std::vector<TraceEntry> entries = device.TraceFrom(written_);
  // Counted even when no file is open.
  written_ += entries.size();
  if (!file_) return;
  for (const TraceEntry& e : entries) std::fprintf(file_, "%s\n", FormatTraceEntry(e).c_str());
  std::fflush(file_);
}

}  // namespace devicesim
