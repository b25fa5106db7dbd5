#pragma once
// Debug image files: a fixed 148-byte uncompressed TIFF header, then the lines of a
// page as they come, padded with zero lines when the dump is closed. The scan session
// dumps its output lines, the Type1 stage its resampler input, when the scan type asks.
#include <cstdint>
#include <cstdio>

namespace tanzelot {

// Where the product writes the dumps.
constexpr char kOutputDumpPath[] = "c:\\wqscan_out.tif";
constexpr char kInputDumpPath[] = "c:\\wqscan_inp.tif";

constexpr int32_t kDumpHeaderBytes = 148;

struct DebugTiffDump {
  std::FILE* file = nullptr;  // null when closed
  int32_t width = 0;          // pixels
  int32_t height = 0;         // lines
  int32_t bits = 0;           // per pixel
  int32_t dpi = 0;
  int32_t bytesPerLine = 0;   // (bits x width + 7) / 8
  int32_t linesWritten = 0;
};

// Whether a dump can be written at this pixel depth: 1, 8, 16 (one sample), 24, 48.
bool IsDumpBitDepth(int32_t bits);

// The 148 header bytes of a page. Widths and heights above 65535 are written as LONG.
void BuildDumpHeader(int32_t bits, int32_t width, int32_t height, int32_t dpi,
                     uint8_t header[kDumpHeaderBytes]);

// Closes a dump still open, then creates the file and writes its header. 2 (no file
// made) for a missing dump or path, a bit depth the header cannot describe, a size <= 0
// or a line or file too long for the header's 32-bit offsets; 3 when the file cannot be
// created or the header not written (the half-written file is removed).
int OpenDump(int32_t bits, DebugTiffDump* dump, const char* path, int32_t width, int32_t height,
             int32_t dpi);
// Writes one line while fewer than `height` lines are in the file; counts it only when
// it was written whole. 0 (2 for a missing dump or line).
int AppendDumpLine(DebugTiffDump* dump, const uint8_t* line);
// Pads with zero lines up to `height` (stopping at the first failed write), closes the
// file and clears the dump. 3 when closing reports a failure, else 0.
int CloseDumpFile(DebugTiffDump* dump);

}  // namespace tanzelot
