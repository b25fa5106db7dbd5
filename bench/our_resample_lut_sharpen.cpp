#include "bench/our_resample_lut_sharpen.h"

#include "scanner/tanzelot/engine/filters/convolution/sharpness.h"
#include "scanner/tanzelot/engine/filters/lut/lut_line.h"

namespace tanzelot::bench {

bool OurResampleLutSharpen::Fail(int status) {
  lastStatus_ = status;
  zoom_.Reset();
  FreeSharpness(&ring_);
  return false;
}

bool OurResampleLutSharpen::Run(const Page& in, Page* out) {
  lastStatus_ = 0;
  // Per page, as the stage does: tables, resampler and ring are set up afresh.
  int status = BuildStageLutTables(params_, &tables_);
  if (status != 0) return Fail(status);
  zoom_.Reset();
  status = zoom_.Setup(out->width, out->lines, in.width, in.lines, 24, kZoomModeBilinear);
  if (status != 0) return Fail(status);
  const SharpnessParameters sharpness = {params_.sharpness, 24, out->width, out->lines,
                                         static_cast<int32_t>(out->Stride())};
  status = SetupSharpness(sharpness, &ring_);
  if (status != 0) return Fail(status);

  const size_t lineBytes = out->Stride();
  int32_t sourceLine = 0;
  int32_t outputLine = 0;
  // The adjusted line goes into the output line it will become, then into the ring;
  // the ring hands back the sharpened line of one line earlier.
  auto produce = [&](uint8_t* line) -> int {
    while (zoom_.LinesReady() == 0) {
      if (sourceLine >= in.lines) return 3;
      const int pushed = zoom_.PushLine(in.Line(sourceLine++));
      if (pushed != 0) return pushed;
    }
    const int pulled = zoom_.PullLine(line);
    if (pulled != 0) return pulled;
    return ApplyLutToLine(24, out->width, line, tables_.r.get(), tables_.g.get(), tables_.b.get());
  };
  for (; outputLine < out->lines; ++outputLine) {
    status = PullRingLine(&ring_, out->Line(outputLine), lineBytes, produce);
    if (status != 0) return Fail(status);
  }
  zoom_.Reset();
  FreeSharpness(&ring_);
  return true;
}

}  // namespace tanzelot::bench
