/*
 * Produces finished output lines by pulling each one through a chain of optional steps. A line
 * comes from the scanner or, when re-processing, from the stored preview image; scanner lines pass
 * the descreen blur and the resampler. After conversion to the output format come the descreen
 * sharpening, whitening, lookup tables, HSL and sharpness. Each Produce method asks the one before
 * it for lines until it can deliver one. AttachScanner comes first, StartScan builds the page's
 * filters and buffer, and EndScan releases them.
 */
#include "scanner/tanzelot/engine/stages/type1_scan.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "scanner/tanzelot/engine/filters/convolution/descreen.h"
#include "scanner/tanzelot/engine/filters/lut/lut_line.h"
#include "scanner/tanzelot/engine/filters/pixel/filter_status.h"
#include "scanner/tanzelot/engine/filters/pixel/line_format.h"
#include "scanner/tanzelot/engine/stages/preview_line.h"
#include "scanner/tanzelot/engine/stages/stage_line_bytes.h"

namespace tanzelot {

namespace {

constexpr int kNoMemory = 1;
constexpr int kBadParameter = 2;
constexpr int kWrongState = 3;
constexpr int32_t kConversionThreshold = 128;
constexpr int32_t kPreviewBits = 24;

bool IsColourFormat(uint32_t scanFormat) {
  return scanFormat == format::kColour || scanFormat == format::kColour48;
}

}  // namespace

// Only the session is ended here, so a started page has to be closed with EndScan before the stage
// is destroyed.
WqScan_Type1::~WqScan_Type1() {
  if (attached_) ScannerEndSession(scanner_);
}

int WqScan_Type1::AttachScanner(WqScanner_BaseScanner* scanner, const ScanParameters* deviceRecord,
                                uint32_t scanType) {
  // Attaching while a scanner is stored does more than refuse: it also ends the old session and
  // forgets that scanner, so the caller has to attach again.
  if (scanner_ != nullptr) {
    DetachScanner();
    return kWrongState;
  }
  scanner_ = scanner;
  scanType_ = scanType;
  const int status = ScannerBeginSession(scanner_, deviceRecord);
  if (status != 0) {
    // attached_ is still false here, so this only clears the pointer and sends no EndSession for a
    // session that never began.
    DetachScanner();
    return status;
  }
  inputDumpOn_ = (scanType & scan_type::kInputDump) != 0;
  attached_ = true;
  return 0;
}

int WqScan_Type1::DetachScanner() {
  int status = 0;
  if (attached_) {
    status = ScannerEndSession(scanner_);
    attached_ = false;
  }
  scanner_ = nullptr;
  return status;
}

// Runs before the scanner is touched, so a refused request never starts a page.
int WqScan_Type1::CheckRequest(const ScanParameters& params, const ScanPreviewBlock* preview) const {
  if (params.outBits != 1 && params.outBits != 8 && params.outBits != 24) return kBadParameter;
  // The preview's parameter builder can shrink a small pane to a negative size.
  if (params.outWidth <= 0 || params.outHeight <= 0) return kBadParameter;
  const bool colourAdjusted = params.hue != 0 || params.saturation != 0 || params.lightness != 0;
  if (colourAdjusted && !IsColourFormat(params.scanFormat)) return kBadParameter;
  if (params.sharpness != 0 && params.outBits == 1) return kBadParameter;
  // StartScannerPage writes through `preview` in both modes, so null has to be refused here.
  if ((Preview() || Reprocess()) && preview == nullptr) return kBadParameter;
  return 0;
}

int WqScan_Type1::StartScannerPage(ScanParameters* params, ScanPreviewBlock* preview) {
  if (Reprocess()) {
    // Re-processing reads the stored image, so no scanner page is started; only the parameters are
    // recorded.
    preview->reloadParams = *params;
    return 0;
  }
  if (Preview()) {
    const uint32_t requested = params->scanFormat;
    // The scanner is asked for colour while a preview runs, then the requested format is put back
    // so that the later reduction knows its target. The copies are taken after StartPage and so
    // include any field it changed.
    params->scanFormat = format::kColour;
    const int status = ScannerStartPage(scanner_, params);
    params->scanFormat = requested;
    preview->previewParams = *params;
    preview->reloadParams = *params;
    return status;
  }
  return ScannerStartPage(scanner_, params);
}

int WqScan_Type1::StartScan(ScanParameters* params, ScanPreviewBlock* preview) {
  if (params == nullptr) return kBadParameter;
  int status = CheckRequest(*params, preview);
  if (status == 0) status = StartScannerPage(params, preview);
  if (status == 0) {
    // Set only after the page has begun, so EndScan does not end a page that never started, and
    // before SetUpPage, so that a failure there does end it.
    pageStarted_ = true;
    lineIndex_ = 0;
    params_ = *params;
    // Only the stage's copy changes: the scanner has already been given the halftone format, and
    // from here its lines are handled as black and white.
    if (params_.scanFormat == format::kHalftone) params_.scanFormat = format::kBlackWhite;
    status = SetUpPage();
  }
  if (status != 0) EndScan(status);
  return status;
}

int WqScan_Type1::SetUpPage() {
  const uint32_t scanFormat = params_.scanFormat;
  // Refused here rather than on the first line: the page would fail midway otherwise.
  if (!CanConvertLineFormat(params_.outBits, ZoomBitsOfScanFormat(scanFormat))) return kBadParameter;

  const int32_t zoomBits = Preview() ? kPreviewBits : ZoomBitsOfScanFormat(scanFormat);
  int status = zoom_.Setup(params_.outWidth, params_.outHeight, params_.scanWidth, params_.scanHeight,
                           zoomBits, kZoomModeBilinear);
  if (status != 0) return status;

  // Preview and re-processing lines are 24-bit whatever the formats, and a 48-bit scan
  // widens them in place.
  int32_t bufferBits = std::max({zoomBits, ZoomBitsOfScanFormat(scanFormat), params_.outBits});
  if (Preview() || Reprocess()) bufferBits = std::max(bufferBits, kPreviewBits);
  // The buffer holds lines before and after resampling, so the wider one counts: 1000 scanned and
  // 2000 output pixels at 24 bits need 6000 bytes.
  stageBufferBytes_ = StageLineBytes(std::max(params_.scanWidth, params_.outWidth), bufferBits);
  outputLineBytes_ = StageLineBytes(params_.outWidth, params_.outBits);
  // A zero size means the line does not fit in size_t, hence the out of memory status.
  if (stageBufferBytes_ == 0 || outputLineBytes_ == 0) return kNoMemory;
  stageBuffer_.reset(new (std::nothrow) uint8_t[stageBufferBytes_]);
  if (stageBuffer_ == nullptr) return kNoMemory;
  std::memset(stageBuffer_.get(), 0, stageBufferBytes_);

  lutNeeded_ = false;
  status = BuildStageLutTables(params_, &tables_);
  if (status != 0) return status;
  lutNeeded_ = StageLutNeeded(params_, params_.outBits, tables_);

  status = SetUpFilters();
  if (status != 0) return status;

  // Opened last, so a failure in an earlier step leaves no dump behind. inputDumpOpen_ is set only
  // after Open succeeds, which keeps EndScan from closing a dump that never opened.
  if (inputDumpOn_ && inputDump_ != nullptr) {
    status = inputDump_->Open(scanFormat, params_.scanWidth, params_.scanHeight, params_.scanDpiX);
    if (status != 0) return status;
    inputDumpOpen_ = true;
    inputDumpLines_ = 0;
  }
  return 0;
}

// Each flag is set only once its filter exists. The line methods test these flags, and a failure
// part way leaves EndScan to release what was built.
int WqScan_Type1::SetUpFilters() {
  const int32_t outBits = params_.outBits;
  const int32_t outBytes = static_cast<int32_t>(outputLineBytes_);
  // Colour scans reduced to 8 or 1 bits get no HSL filter, as their output has no separate
  // channels left to adjust.
  if (IsColourFormat(params_.scanFormat) && outBits == 24 &&
      (params_.hue != 0 || params_.saturation != 0 || params_.lightness != 0)) {
    hslParams_ = {params_.hue, params_.saturation, params_.lightness, 24,
                  params_.outWidth, params_.outHeight, outBytes};
    const int status = MapFilterStatus(CreateHslFilter(hslParams_, &hsl_));
    if (status != 0) return status;
    hslOn_ = true;
  }
  if (params_.sharpness != 0 && (outBits == 24 || outBits == 48 || outBits == 8 || outBits == 16)) {
    const bool colour = outBits == 24 || outBits == 48;
    sharpnessParams_ = {params_.sharpness, colour ? 24 : 8, params_.outWidth, params_.outHeight, outBytes};
    const int status = MapFilterStatus(SetupSharpness(sharpnessParams_, &sharpnessRing_));
    if (status != 0) return status;
    sharpnessOn_ = true;
  }
  // The sharpening ring is set up with the scan format but is fed lines in the output format, so
  // the two must match. A scan in format 24 with 8-bit output is therefore not descreened.
  if (params_.descreen != 0 && static_cast<int32_t>(params_.scanFormat) == outBits) {
    const int status = SetUpDescreen();
    if (status != 0) return status;
    descreenOn_ = true;
  }
  if (params_.lowDensity != 0 && (outBits == 8 || outBits == 16 || outBits == 24 || outBits == 48)) {
    const WhiteningParams whitening = {params_.lowDensity, outBits, params_.outWidth,
                                       params_.outHeight, outBytes};
    const int status = MapFilterStatus(CreateWhiteningFilter(whitening, &whitening_));
    if (status != 0) return status;
    whiteningOn_ = true;
  }
  return 0;
}

// Descreening takes two rings: the blur works at the scanned size before the resampler, the
// sharpening at the output size after it. If either cannot be set up, both are freed.
int WqScan_Type1::SetUpDescreen() {
  // The blur works on what the resampler takes: 24-bit lines in preview mode.
  const int32_t blurBits = Preview() ? kPreviewBits : static_cast<int32_t>(params_.scanFormat);
  int status = SetupRing(params_.scanWidth, blurBits, params_.scanHeight, &descreenBlurRing_,
                         kDescreenBlurKernel);
  if (status == 0) {
    status = SetupRing(params_.outWidth, static_cast<int32_t>(params_.scanFormat), params_.outHeight,
                       &descreenSharpenRing_, kDescreenSharpenKernel);
  }
  if (status != 0) FreeDescreen(&descreenBlurRing_, &descreenSharpenRing_);
  return status;
}

// Also cleans up a page that StartScan built only partly, so each piece is released according to
// its own flag. A second call finds nothing started and returns 0 without reaching the scanner.
int WqScan_Type1::EndScan(int status) {
  if (whiteningOn_) {
    FreeWhiteningFilter(&whitening_);
    whiteningOn_ = false;
  }
  descreenOn_ = false;
  FreeDescreen(&descreenBlurRing_, &descreenSharpenRing_);
  sharpnessOn_ = false;
  FreeSharpness(&sharpnessRing_);
  if (hslOn_) {
    FreeHslFilter(&hsl_);
    hslOn_ = false;
  }
  lutNeeded_ = false;
  tables_.Free();
  zoom_.Reset();
  stageBuffer_.reset();
  stageBufferBytes_ = 0;
  outputLineBytes_ = 0;
  if (inputDumpOpen_) {
    inputDump_->Close();
    inputDumpOpen_ = false;
  }
  if (!pageStarted_) return 0;
  pageStarted_ = false;
  // No scanner page was started for re-processing, so there is none to end.
  if (Reprocess()) return 0;
  return ScannerEndPage(scanner_, status);
}

// `line` must hold a full output line; the steps below also use it as working space.
int WqScan_Type1::ReadLine(uint8_t* line, ScanPreviewBlock* preview) {
  if (!pageStarted_ || stageBuffer_ == nullptr) return kWrongState;
  if (line == nullptr) return kBadParameter;
  if ((Preview() || Reprocess()) && preview == nullptr) return kBadParameter;
  return ProduceSharpenedOutput(line, preview);
}

// Sharpening needs neighbouring lines, so adjusted lines are pushed into the ring until one can be
// filtered. `line` carries each input to the ring and at last receives the result.
int WqScan_Type1::ProduceSharpenedOutput(uint8_t* line, ScanPreviewBlock* preview) {
  if (!sharpnessOn_) return ProduceAdjustedLine(line, preview);
  while (SharpnessLinesReady(sharpnessRing_) == 0) {
    // Once the page's last line has been pushed, no further input can make a line ready; reading
    // on would run past the end of the page.
    if (sharpnessRing_.pushed >= sharpnessRing_.lines) return kBadParameter;
    const int status = ProduceAdjustedLine(line, preview);
    if (status != 0) return status;
    if (PushSharpnessLine(line, outputLineBytes_, &sharpnessRing_) != 0) return kBadParameter;
  }
  return FilterSharpnessLine(line, outputLineBytes_, &sharpnessRing_) == 0 ? 0 : kBadParameter;
}

// Works in place on a line in the output format. The order matters: whitening sees the tones
// before the tables change them, and HSL works on the table results.
int WqScan_Type1::ProduceAdjustedLine(uint8_t* line, ScanPreviewBlock* preview) {
  int status = ProduceDescreenedLine(line, preview);
  if (status != 0) return status;
  if (whiteningOn_) {
    status = ProcessWhiteningLine(whitening_.get(), line);
    if (status != 0) return status;
    status = TakeWhiteningLine(whitening_.get(), line);
    if (status != 0) return status;
  }
  if (lutNeeded_) {
    status = ApplyLutToLine(params_.outBits, params_.outWidth, line, tables_.r.get(), tables_.g.get(),
                            tables_.b.get());
    if (status != 0) return status;
  }
  if (hslOn_) return ApplyHslFilter(hsl_.get(), line);
  return 0;
}

int WqScan_Type1::ProduceDescreenedLine(uint8_t* line, ScanPreviewBlock* preview) {
  if (!descreenOn_) return ProduceResampledLine(line, preview);
  ConvolutionRing* ring = &descreenSharpenRing_;
  while (ring->ready == 0) {
    // Stops when all the page's lines are in the ring and none is ready, instead of asking the
    // scanner for more.
    if (ring->pushed >= ring->lines) return kWrongState;
    const int status = ProduceResampledLine(line, preview);
    if (status != 0) return status;
    const int pushed = PushRingLine(line, outputLineBytes_, ring);
    if (pushed != 0) return pushed;
  }
  return FilterRingLine(line, outputLineBytes_, ring);
}

int WqScan_Type1::ProduceResampledLine(uint8_t* line, ScanPreviewBlock* preview) {
  const bool sameFormat = static_cast<int32_t>(params_.scanFormat) == params_.outBits;
  // With no resampling, descreening, format change or preview, the scanner writes straight into
  // the caller's buffer and stageBuffer_ is not used.
  if (!zoom_.IsActive() && !descreenOn_ && sameFormat && !Preview() && !Reprocess()) {
    const int status = ScannerReadLine(scanner_, line);
    if (status == 0 && inputDumpOpen_ && inputDumpLines_ < params_.scanHeight &&
        inputDump_->AppendLine(line) == 0) {
      ++inputDumpLines_;
    }
    // A dump that cannot be written only stops growing; the scan goes on.
    return status;
  }
  // Image rows bypass the resampler: each row supplies one output line and is taken to be at the
  // output size already.
  if (Reprocess()) {
    const int status = ReadReprocessLine(preview);
    if (status != 0) return status;
    return FinishPreviewLine(line);
  }
  // Reads as many scanner lines as the next output line needs, possibly none. When 200 lines
  // shrink to 100, that is about two per output line.
  while (zoom_.LinesReady() == 0) {
    int status = ObtainScannerLine();
    if (status != 0) return status;
    DumpInputLine();
    status = zoom_.PushLine(stageBuffer_.get());
    if (status != 0) return status;
    if (Preview()) {
      const size_t bytes = std::min(StageLineBytes(params_.scanWidth, kPreviewBits), stageBufferBytes_);
      // Counts the bytes of all three channels together, before resampling: a pixel of 10, 20, 30
      // adds one to each of those entries. With descreening on, these are the blurred values.
      for (size_t i = 0; i < bytes; ++i) ++preview->histogram[stageBuffer_[i]];
    }
  }
  if (Preview()) {
    int status = zoom_.PullLine(stageBuffer_.get());
    if (status != 0) return status;
    // The image has to be stored first, because FinishPreviewLine reduces the 24-bit line in the
    // same buffer.
    status = StorePreviewLine(preview);
    if (status != 0) return status;
    return FinishPreviewLine(line);
  }
  if (sameFormat) return zoom_.PullLine(line);
  const int status = zoom_.PullLine(stageBuffer_.get());
  if (status != 0) return status;
  return ConvertLineFormat(params_.outBits, params_.outWidth, line, stageBuffer_.get(),
                           static_cast<int32_t>(params_.scanFormat), kConversionThreshold);
}

int WqScan_Type1::ObtainScannerLine() {
  uint8_t* buffer = stageBuffer_.get();
  if (!descreenOn_) return ScannerReadLine(scanner_, buffer);
  // The blur ring calls the lambda when it needs another scanner line, and the blurred line ends
  // up in stageBuffer_.
  return PullRingLine(&descreenBlurRing_, buffer, stageBufferBytes_,
                      [this](uint8_t* into) { return ScannerReadLine(scanner_, into); });
}

void WqScan_Type1::DumpInputLine() {
  // Open was told scanHeight lines, so no more than that are appended.
  if (!inputDumpOpen_ || inputDumpLines_ >= params_.scanHeight) return;
  if (inputDump_->AppendLine(stageBuffer_.get()) == 0) ++inputDumpLines_;
}

int WqScan_Type1::ReadReprocessLine(ScanPreviewBlock* preview) {
  const PreviewImage& image = preview->image;
  if (image.pixels == nullptr || image.stride <= 0 || lineIndex_ < 0 || lineIndex_ >= image.height) {
    return kBadParameter;
  }
  const size_t stride = static_cast<size_t>(image.stride);
  // With a 300-byte row and a 450-byte buffer, 300 bytes are copied and the other 150 are set to
  // white below.
  const size_t bytes = std::min(stride, stageBufferBytes_);
  std::memcpy(stageBuffer_.get(), image.pixels + stride * static_cast<size_t>(lineIndex_), bytes);
  // A preview narrower than the page leaves white, not the previous line, at the right.
  std::memset(stageBuffer_.get() + bytes, 0xFF, stageBufferBytes_ - bytes);
  ++lineIndex_;
  return 0;
}

int WqScan_Type1::StorePreviewLine(ScanPreviewBlock* preview) {
  PreviewImage& image = preview->image;
  if (image.pixels == nullptr || image.stride <= 0 || lineIndex_ < 0 || lineIndex_ >= image.height) {
    return kBadParameter;
  }
  const size_t stride = static_cast<size_t>(image.stride);
  // Limited by the image row, the buffer and the output line: 100 output pixels need 300 bytes,
  // but a stride of 240 keeps only the first 240. A wider image row keeps its old bytes at the
  // right.
  const size_t bytes = std::min({stride, stageBufferBytes_, StageLineBytes(params_.outWidth, kPreviewBits)});
  std::memcpy(image.pixels + stride * static_cast<size_t>(lineIndex_), stageBuffer_.get(), bytes);
  ++lineIndex_;
  return 0;
}

// Goes through the scan format on the way to the output depth, so that a preview shows the same
// loss as a real scan: with scan format 1, the page's threshold decides each pixel before
// conversion.
int WqScan_Type1::FinishPreviewLine(uint8_t* line) {
  const int status = ReducePreviewLine(stageBuffer_.get(), stageBufferBytes_, params_.outWidth,
                                       params_.scanFormat, params_.threshold);
  if (status != 0) return status;
  return ConvertLineFormat(params_.outBits, params_.outWidth, line, stageBuffer_.get(),
                           ZoomBitsOfScanFormat(params_.scanFormat), kConversionThreshold);
}

}  // namespace tanzelot
