#pragma once
// The same kind of work done by libvips for comparison: resize with the linear kernel,
// maplut through our three tables, 3x3 integer convolution with our sharpness kernel,
// over in-memory images, on one thread.
#include <cstdint>
#include <string>

#include "bench/bench_page.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"

// libvips' image type, kept out of this header so only one file sees the C API.
struct _VipsImage;

namespace tanzelot::bench {

// Starts libvips on one thread with its operation cache off (so every run computes).
// False, with the reason in *error, when it cannot start.
bool StartVipsSingleThreaded(const char* programName, std::string* error);
void StopVips();
std::string VipsVersion();

class VipsResampleLutSharpen {
 public:
  VipsResampleLutSharpen() = default;
  ~VipsResampleLutSharpen();
  VipsResampleLutSharpen(const VipsResampleLutSharpen&) = delete;
  VipsResampleLutSharpen& operator=(const VipsResampleLutSharpen&) = delete;

  // Takes the tables and the kernel from `params`. False when either is refused.
  bool Prepare(const ScanParameters& params, std::string* error);
  // Reduces `in` by `scale` into `out`, whose size must be what libvips makes of it.
  bool Run(const Page& in, double scale, Page* out, std::string* error);

 private:
  _VipsImage* lut_ = nullptr;   // 256 x 1, three bands
  _VipsImage* mask_ = nullptr;  // 3 x 3 integer matrix with its scale
};

}  // namespace tanzelot::bench
