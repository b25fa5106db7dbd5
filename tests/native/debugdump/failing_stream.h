#pragma once
// A file opener for the small file routines' seam whose streams take or give only a
// set number of bytes and may refuse to seek: the real file behind them is written and
// read as usual up to that point. glibc only (fopencookie).
#include <cstdint>
#include <cstdio>

namespace dumptest {

struct StreamLimits {
  int64_t bytesUntilFailure = -1;  // per opened stream; -1: never fails
  bool seekFails = false;
  bool writersOnly = false;        // streams opened for reading stay whole
};

// Installs the opener with these limits until the object goes away.
class FailingStreams {
 public:
  explicit FailingStreams(StreamLimits limits);
  ~FailingStreams();
  FailingStreams(const FailingStreams&) = delete;
  FailingStreams& operator=(const FailingStreams&) = delete;
};

}  // namespace dumptest
