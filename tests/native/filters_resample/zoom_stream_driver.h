#pragma once
// Drives a resampler the way the scan stages do and collects what it gives, with each
// source line in a heap block of its exact size (so a read past it is caught by the
// sanitizer) and each destination line poisoned and guarded.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "scanner/tanzelot/engine/filters/resample/wq_zoom.h"
#include "tests/native/filters_resample/zoom_reference.h"

namespace zoomtest {

constexpr std::size_t kGuardBytes = 16;
constexpr uint8_t kGuard = 0xC3;

struct StreamOutcome {
  int setupStatus = -1;
  int failedStatus = 0;  // first non-zero push or pull status
  int32_t pushes = 0;
  int32_t pulls = 0;
  bool guardsIntact = true;
  Image image;
};

inline Image RandomImage(int32_t width, int32_t height, int32_t bits, std::mt19937* rng) {
  Image image;
  image.width = width;
  image.height = height;
  image.bits = bits;
  image.bytes.resize(image.LineBytes() * static_cast<std::size_t>(height));
  for (uint8_t& b : image.bytes) b = static_cast<uint8_t>((*rng)() & 0xFF);
  return image;
}

// Pulls while lines are ready, else pushes the next source line, until dh lines are out.
inline StreamOutcome StreamThrough(tanzelot::WQ_Zoom* zoom, const Image& src, int32_t dw, int32_t dh,
                                   int32_t mode = tanzelot::kZoomModeBilinear) {
  StreamOutcome out;
  out.image.width = dw;
  out.image.height = dh;
  out.image.bits = src.bits;
  out.image.bytes.assign(out.image.LineBytes() * static_cast<std::size_t>(dh), 0);
  out.setupStatus = zoom->Setup(dw, dh, src.width, src.height, src.bits, mode);
  if (out.setupStatus != 0) return out;
  const std::size_t inBytes = src.LineBytes();
  const std::size_t outBytes = out.image.LineBytes();
  while (out.pulls < dh) {
    if (zoom->LinesReady() > 0) {
      std::vector<uint8_t> line(outBytes + kGuardBytes, kGuard);
      std::memset(line.data(), (out.pulls & 1) ? 0x5A : 0xA5, outBytes);
      const int status = zoom->PullLine(line.data());
      if (status != 0) {
        out.failedStatus = status;
        return out;
      }
      for (std::size_t i = outBytes; i < line.size(); ++i) {
        if (line[i] != kGuard) out.guardsIntact = false;
      }
      std::memcpy(out.image.bytes.data() + outBytes * static_cast<std::size_t>(out.pulls), line.data(), outBytes);
      ++out.pulls;
    } else {
      if (out.pushes >= src.height) break;  // nothing left to push: the caller checks the count
      std::vector<uint8_t> line(src.Line(out.pushes), src.Line(out.pushes) + inBytes);
      const int status = zoom->PushLine(line.data());
      if (status != 0) {
        out.failedStatus = status;
        return out;
      }
      ++out.pushes;
    }
  }
  return out;
}

}  // namespace zoomtest
