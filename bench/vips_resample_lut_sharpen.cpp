/*
 * Does the same reduce, table and sharpen work through libvips, for comparison. Prepare turns the
 * adjustments into a table image and a kernel image, and must succeed before Run. Each Run builds
 * a new lazy pipeline from them, and the chosen sink then makes libvips compute the pixels.
 * Failures come back as false, with the text taken from libvips' shared error buffer.
 */
#include "bench/vips_resample_lut_sharpen.h"

#include <vips/vips.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "scanner/tanzelot/engine/filters/convolution/sharpness.h"
#include "scanner/tanzelot/engine/stages/stage_lut_tables.h"

namespace tanzelot::bench {
namespace {

// Drops one reference when it goes out of scope; libvips images are GObjects.
struct ImageRef {
  VipsImage* image = nullptr;
  ~ImageRef() {
    if (image != nullptr) g_object_unref(image);
  }
};

std::string TakeVipsError() {
  // Copied before the clear, which empties the buffer; without the clear, old messages would show
  // up in the next error.
  std::string text = vips_error_buffer();
  vips_error_clear();
  return text.empty() ? std::string("libvips failed without a message") : text;
}

}  // namespace

bool StartVipsSingleThreaded(const char* programName, std::string* error) {
  // The variable is read at start-up; the call below also covers a libvips that
  // started before us.
  setenv("VIPS_CONCURRENCY", "1", 1);
  if (VIPS_INIT(programName) != 0) {
    *error = TakeVipsError();
    return false;
  }
  vips_concurrency_set(1);
  // With the operation cache on, a repeated run could be handed earlier results instead of doing
  // the work again.
  vips_cache_set_max(0);
  return true;
}

void StopVips() { vips_shutdown(); }

std::string VipsVersion() { return vips_version_string(); }

VipsResampleLutSharpen::~VipsResampleLutSharpen() {
  if (lut_ != nullptr) g_object_unref(lut_);
  if (mask_ != nullptr) g_object_unref(mask_);
}

bool VipsResampleLutSharpen::Prepare(const ScanParameters& params, std::string* error) {
  StageLutTables tables;
  if (BuildStageLutTables(params, &tables) != 0) {
    *error = "the tone tables were refused";
    return false;
  }
  // One row of 256 three-band pixels: pixel i holds the red, green and blue results for input
  // value i, so vips_maplut maps each band through its own table.
  uint8_t interleaved[256 * 3];
  for (int i = 0; i < 256; ++i) {
    interleaved[3 * i] = tables.r[i];
    interleaved[3 * i + 1] = tables.g[i];
    interleaved[3 * i + 2] = tables.b[i];
  }
  lut_ = vips_image_new_from_memory_copy(interleaved, sizeof interleaved, 256, 1, 3, VIPS_FORMAT_UCHAR);
  const SharpnessKernelRow* kernel = FindSharpnessKernel(params.sharpness);
  if (lut_ == nullptr || kernel == nullptr) {
    *error = lut_ == nullptr ? TakeVipsError() : "no kernel for the sharpness level";
    return false;
  }
  mask_ = vips_image_new_matrix(3, 3);
  if (mask_ == nullptr) {
    *error = TakeVipsError();
    return false;
  }
  // Weights are stored row by row: i = 5 lands at column 2, row 1.
  for (int i = 0; i < 9; ++i) *VIPS_MATRIX(mask_, i % 3, i / 3) = kernel->weights[i];
  // vips_conv divides the weighted sum by the scale and then adds the offset, so the divisor goes
  // here and the weights stay whole numbers.
  vips_image_set_double(mask_, "scale", kernel->divisor);
  vips_image_set_double(mask_, "offset", 0.0);
  return true;
}

// libvips allocates the written buffer with GLib, so it has to be released with g_free.
void VipsResampleLutSharpen::GFree::operator()(void* p) const { g_free(p); }

// Builds the lazy chain and passes its last image to the caller, who must unref it. The pixels of
// `in` are not copied, so that page must outlive the result.
bool VipsResampleLutSharpen::BuildPipeline(const Page& in, double scale, const Page& out, VipsImage** result,
                                           std::string* error) {
  // Each image holds its own references to its inputs, so dropping ours on return leaves the chain
  // intact; on a failure it frees whatever was built so far.
  ImageRef source, resized, mapped, sharpened;
  // Wraps our buffer without a copy; the pipeline runs when the result is written.
  source.image = vips_image_new_from_memory(in.pixels.data(), in.Bytes(), in.width, in.lines, 3,
                                            VIPS_FORMAT_UCHAR);
  if (source.image == nullptr ||
      vips_resize(source.image, &resized.image, scale, "kernel", VIPS_KERNEL_LINEAR, nullptr) != 0 ||
      vips_maplut(resized.image, &mapped.image, lut_, nullptr) != 0 ||
      vips_conv(mapped.image, &sharpened.image, mask_, "precision", VIPS_PRECISION_INTEGER, nullptr) != 0) {
    *error = TakeVipsError();
    return false;
  }
  VipsImage* image = sharpened.image;
  // The sinks copy by the size of `out`, so a rounding difference between ScaledLength and libvips
  // must stop here.
  if (vips_image_get_width(image) != out.width || vips_image_get_height(image) != out.lines ||
      vips_image_get_bands(image) != 3 || vips_image_get_format(image) != VIPS_FORMAT_UCHAR) {
    *error = "libvips made an image of another size or format";
    return false;
  }
  sharpened.image = nullptr;  // handed to the caller
  *result = image;
  return true;
}

namespace {

// vips_sink_disc hands over the finished bands top to bottom; each goes into our page.
int WriteBand(VipsRegion* region, VipsRect* area, void* pageArg) {
  Page* page = static_cast<Page*>(pageArg);
  const size_t bytes = static_cast<size_t>(area->width) * 3;
  if (area->left != 0 || area->width != page->width || area->top < 0 || area->top + area->height > page->lines) {
    // Puts a message in the buffer that Run reads through TakeVipsError once the sink fails.
    vips_error("image_pipeline_bench", "band outside the page");
    return -1;
  }
  for (int y = 0; y < area->height; ++y) {
    std::memcpy(page->Line(area->top + y), VIPS_REGION_ADDR(region, 0, area->top + y), bytes);
  }
  return 0;
}

}  // namespace

// Pulls the result through one region in bands of 64 lines, computed as they are asked for. The
// last band is cut to what remains: 439 lines give six full bands and one of 55.
bool VipsResampleLutSharpen::AskBands(VipsImage* result, Page* out, std::string* error) {
  VipsRegion* region = vips_region_new(result);
  if (region == nullptr) {
    *error = TakeVipsError();
    return false;
  }
  const int32_t band = 64;
  bool ok = true;
  for (int32_t top = 0; ok && top < out->lines; top += band) {
    VipsRect rect = {0, top, out->width, std::min(band, out->lines - top)};
    if (vips_region_prepare(region, &rect) != 0) {
      *error = TakeVipsError();
      ok = false;
      break;
    }
    for (int32_t y = 0; y < rect.height; ++y) {
      // Copied line by line because a region's lines may lie further apart in memory than the
      // page's stride.
      std::memcpy(out->Line(top + y), VIPS_REGION_ADDR(region, 0, top + y), out->Stride());
    }
  }
  g_object_unref(region);
  return ok;
}

bool VipsResampleLutSharpen::Run(const Page& in, double scale, Sink sink, Page* out, std::string* error) {
  ImageRef result;
  if (!BuildPipeline(in, scale, *out, &result.image, error)) return false;
  switch (sink) {
    case Sink::kOwnDisc:
      if (vips_sink_disc(result.image, WriteBand, out) != 0) {
        *error = TakeVipsError();
        return false;
      }
      return true;
    case Sink::kWriteToMemory: {
      // Frees the previous result first, so two output buffers are not held at once.
      lastBuffer_.reset();
      size_t bytes = 0;
      lastBuffer_.reset(vips_image_write_to_memory(result.image, &bytes));
      lastBytes_ = bytes;
      if (lastBuffer_ == nullptr || bytes != out->Bytes()) {
        *error = lastBuffer_ == nullptr ? TakeVipsError() : "libvips wrote another number of bytes";
        return false;
      }
      return true;
    }
    case Sink::kAskedBands:
      return AskBands(result.image, out, error);
  }
  return false;
}

// Copies the buffer kept by the latest kWriteToMemory run, which leaves its `out` untouched; this
// keeps the extra copy out of the timed run.
bool VipsResampleLutSharpen::CopyLastResult(Page* out) const {
  if (lastBuffer_ == nullptr || lastBytes_ != out->Bytes()) return false;
  std::memcpy(out->pixels.data(), lastBuffer_.get(), lastBytes_);
  return true;
}

}  // namespace tanzelot::bench
