#pragma once
// A scan session binds one opened scanner to at most one scan stage and keeps what the
// preview needs between scans. It lives from the opening of the data source to its
// closing; one thread uses it at a time (the scan thread, a preview thread or the
// dialogs), so it has no lock of its own.
#include <cstdint>
#include <memory>
#include <vector>

#include "scanner/tanzelot/engine/debugdump/debug_tiff_dump.h"
#include "scanner/tanzelot/engine/debugdump/tiff_input_dump.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/stages/base_scan.h"
#include "scanner/tanzelot/engine/stages/scan_preview_block.h"

namespace tanzelot {

struct ScanSession {
  WqScanner_BaseScanner* scanner = nullptr;  // opened; released through the registry
  std::unique_ptr<WqScan_BaseScan> stage;     // the current stage; null when none
  int32_t deviceId = 0;                       // type of the device list entry (240, 241, 242 or 1)
  uint32_t scanType = 0;                      // scan type of the current stage
  bool stageAttached = false;
  bool pageOpen = false;
  DebugTiffDump dump;                         // output dump of the current page
  bool dumpOn = true;                         // output dump of the page (scan type bit 31)
  const char* outputDumpPath = kOutputDumpPath;  // not owned; tests point it elsewhere
  TiffScanInputDump inputDump;                // the Type1 stage's input dump (bit 30)
  ScanParameters current{};                   // the record the engine's next page is built in
  ScanPreviewBlock preview;                   // preview parameters, image and histogram
  std::vector<uint8_t> previewPixels;         // storage behind preview.image.pixels
};

// Creates the session and opens the scanner of `entry` through the registry. On
// failure nothing is left and `*out` stays null.
int CreateSession(const ScannerDeviceEntry* entry, ScanSession** out);
// Closes an open stage, closes and releases the scanner and frees the session; null is
// fine (0). Returns the scanner's close result.
int DestroySession(ScanSession** session);

// The stage for the kind in bits 0-23 of `scanType` (1 direct, 2 resizing, 7140 full
// chain); any other kind closes the current stage and answers 2.
int OpenScanStage(ScanSession* session, const ScanParameters* record, uint32_t scanType);
int StartScanPage(ScanSession* session, ScanParameters* record);
// 3 without an open page.
int ReadScanLine(ScanSession* session, uint8_t* buffer);
// Ends the page with `code` (the stage's EndScan); 0 without a page.
int FinishScanPage(ScanSession* session, int code);
// Ends an open page (3), detaches and deletes the stage; twice in a row is harmless.
int CloseScanStage(ScanSession* session);

// The scanner's Query(code, 0, buffer, size); 2 without a scanner.
int SessionQuery(ScanSession* session, int code, void* buffer, int size);
// Defaults of the record for `mode` (modes 0-2 start from the built-in defaults).
int SessionDefaultParameters(ScanSession* session, ScanParameters* record, int mode);
// Points the file scanner at its source image.
int SetFileScannerPath(ScanSession* session);

// One row of the preview image to or from `buffer` (stride bytes); 2 for a row outside
// the image, 3 without pixels.
int PreviewLineOut(ScanSession* session, int32_t line, uint8_t* buffer);
int PreviewLineIn(ScanSession* session, int32_t line, const uint8_t* buffer);

// Preview services by number (reset, save, load, histogram bars, pixel colour, content
// box, automatic levels).
namespace preview_service {
constexpr int kReset = 1;
constexpr int kSave = 2;
constexpr int kLoad = 3;
constexpr int kHistogramBars = 10;
constexpr int kPixelColour = 11;
constexpr int kContentBox = 12;
constexpr int kAutoLevels = 13;
}  // namespace preview_service
int PreviewService(ScanSession* session, int number, void* data, int size);

}  // namespace tanzelot
