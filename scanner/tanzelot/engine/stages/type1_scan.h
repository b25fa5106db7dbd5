#pragma once
// The full processing chain of a scan: descreen blur, resampler, format conversion,
// descreen sharpen, whitening, the tone tables, hue/saturation/lightness, sharpness.
// Also serves the preview (24-bit scanner lines that fill the preview image) and the
// re-processing of the preview image without the scanner.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"
#include "scanner/tanzelot/engine/filters/convolution/sharpness.h"
#include "scanner/tanzelot/engine/filters/pixel/hsl_filter.h"
#include "scanner/tanzelot/engine/filters/pixel/whitening_filter.h"
#include "scanner/tanzelot/engine/filters/resample/wq_zoom.h"
#include "scanner/tanzelot/engine/stages/base_scan.h"
#include "scanner/tanzelot/engine/stages/scan_input_dump.h"
#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "scanner/tanzelot/engine/stages/stage_lut_tables.h"

namespace tanzelot {

class WqScan_Type1 : public WqScan_BaseScan {
 public:
  WqScan_Type1() = default;
  ~WqScan_Type1() override;

  // 3 (after detaching it) when a scanner is already held; 2 for a null scanner;
  // otherwise BeginSession's result, detaching again on failure.
  int AttachScanner(WqScanner_BaseScanner* scanner, const ScanParameters* deviceRecord,
                    uint32_t scanType) override;
  int DetachScanner() override;
  // Refuses with 2: output bits other than 1, 8, 24; an output size <= 0; colour
  // adjustments on a grey or 1-bit scan; sharpness on 1-bit output; a scanner format
  // that cannot be converted to the output bits; a missing preview block in preview or
  // re-processing mode. Every failure ends the page (EndScan) first.
  int StartScan(ScanParameters* params, ScanPreviewBlock* preview) override;
  int ReadLine(uint8_t* line, ScanPreviewBlock* preview) override;
  int EndScan(int status) override;

  // Where the input dump goes when the scan type asks for it; not owned, none by default.
  void SetInputDump(ScanInputDump* dump) { inputDump_ = dump; }

  // Page state, for the session and the tests.
  bool Attached() const { return attached_; }
  bool PageStarted() const { return pageStarted_; }
  bool HslOn() const { return hslOn_; }
  bool SharpnessOn() const { return sharpnessOn_; }
  bool DescreenOn() const { return descreenOn_; }
  bool WhiteningOn() const { return whiteningOn_; }
  bool LutNeeded() const { return lutNeeded_; }
  bool InputDumpOn() const { return inputDumpOn_; }
  int32_t LineIndex() const { return lineIndex_; }
  const ScanParameters& PageParameters() const { return params_; }

 private:
  bool Preview() const { return (scanType_ & scan_type::kPreview) != 0; }
  bool Reprocess() const { return (scanType_ & scan_type::kReprocess) != 0; }

  int CheckRequest(const ScanParameters& params, const ScanPreviewBlock* preview) const;
  int StartScannerPage(ScanParameters* params, ScanPreviewBlock* preview);
  int SetUpPage();
  int SetUpFilters();
  int SetUpDescreen();

  int ProduceSharpenedOutput(uint8_t* line, ScanPreviewBlock* preview);  // steps A-F
  int ProduceAdjustedLine(uint8_t* line, ScanPreviewBlock* preview);     // steps A-E
  int ProduceDescreenedLine(uint8_t* line, ScanPreviewBlock* preview);   // steps A-B
  int ProduceResampledLine(uint8_t* line, ScanPreviewBlock* preview);    // step A
  int ObtainScannerLine();
  int ReadReprocessLine(ScanPreviewBlock* preview);
  int StorePreviewLine(ScanPreviewBlock* preview);
  int FinishPreviewLine(uint8_t* line);
  void DumpInputLine();

  uint32_t scanType_ = 0;
  ScanParameters params_{};
  std::unique_ptr<uint8_t[]> stageBuffer_;
  size_t stageBufferBytes_ = 0;
  size_t outputLineBytes_ = 0;
  StageLutTables tables_;
  bool attached_ = false;
  bool pageStarted_ = false;
  bool hslOn_ = false;
  bool sharpnessOn_ = false;
  bool descreenOn_ = false;
  bool whiteningOn_ = false;
  bool lutNeeded_ = false;
  ScanInputDump* inputDump_ = nullptr;  // not owned
  bool inputDumpOn_ = false;            // off until a scan type asks for it
  bool inputDumpOpen_ = false;
  int32_t inputDumpLines_ = 0;
  int32_t lineIndex_ = 0;
  WQ_Zoom zoom_;
  HslFilterParams hslParams_{};
  HslFilterHandle hsl_;
  SharpnessParameters sharpnessParams_{};
  ConvolutionRing sharpnessRing_;  // this stage's own: stages never share it
  ConvolutionRing descreenBlurRing_;
  ConvolutionRing descreenSharpenRing_;
  WhiteningFilterHandle whitening_;
};

}  // namespace tanzelot
