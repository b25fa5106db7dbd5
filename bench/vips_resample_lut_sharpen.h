#pragma once
// The same work done by libvips for comparison, on one thread over in-memory images:
// resize by the same factor with its linear kernel (the nearest it has to our area
// average; its box shrink runs slower here), maplut through our three tables, 3x3
// integer convolution with our sharpness kernel and divisor.
#include <cstdint>
#include <memory>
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
  // How the result is computed and handed over.
  enum class Sink {
    kOwnDisc,        // vips_sink_disc: libvips' own loop, bands written into `out`
    kWriteToMemory,  // vips_image_write_to_memory: libvips' buffer, copied untimed
    kAskedBands,     // 64-line bands asked through vips_region_prepare (the old way)
  };
  // Reduces `in` by `scale` into `out`, whose size must be what libvips makes of it.
  // With kWriteToMemory the pixels reach `out` only through CopyLastResult.
  bool Run(const Page& in, double scale, Sink sink, Page* out, std::string* error);
  // Copies the buffer of the last kWriteToMemory run into `out` (outside the timing).
  bool CopyLastResult(Page* out) const;

 private:
  bool BuildPipeline(const Page& in, double scale, const Page& out, _VipsImage** result, std::string* error);
  bool AskBands(_VipsImage* result, Page* out, std::string* error);

  struct GFree {
    void operator()(void* p) const;
  };
  std::unique_ptr<void, GFree> lastBuffer_;
  size_t lastBytes_ = 0;
  _VipsImage* lut_ = nullptr;   // 256 x 1, three bands
  _VipsImage* mask_ = nullptr;  // 3 x 3 integer matrix with its scale
};

}  // namespace tanzelot::bench
