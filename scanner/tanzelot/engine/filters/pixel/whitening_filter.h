#pragma once
// Background whitening: pixels lighter than a level become pure white. The stage runs
// each output line through ProcessWhiteningLine and copies it back with
// TakeWhiteningLine.
#include <cstdint>
#include <memory>
#include <vector>

namespace tanzelot {

struct WhiteningParams {
  int32_t level;         // 1..100: grey values from 255 - level up become white
  int32_t bits;          // 24 or 8
  int32_t pixelsPerLine;
  int32_t lines;
  int32_t bytesPerLine;  // at least pixelsPerLine x bits / 8
};
static_assert(sizeof(WhiteningParams) == 20, "five int32");

// Only the functions below touch these fields.
struct WhiteningFilter {
  WhiteningParams params;
  std::vector<uint8_t> line;  // bytesPerLine bytes: the last processed line
  int32_t linesProcessed = 0;
  int32_t ready = 0;          // 1 while `line` holds a line not yet taken
};

using WhiteningFilterHandle = std::unique_ptr<WhiteningFilter>;

// 3 for a level outside 1..100, bits other than 24 and 8, sizes below 1 or fewer bytes
// per line than the pixels need; 2 without `out`; 1 when memory runs out. On success
// `out` holds a new filter with zeroed counters.
int CreateWhiteningFilter(const WhiteningParams& params, WhiteningFilterHandle* out);

// Whitens bytesPerLine bytes of `line` into the filter's buffer and marks it ready;
// bytes after the pixels are copied unchanged.
int ProcessWhiteningLine(WhiteningFilter* filter, const uint8_t* line);

// Copies bytesPerLine bytes of the filter's buffer into `line` and clears ready.
int TakeWhiteningLine(WhiteningFilter* filter, uint8_t* line);

// 1 while a processed line waits to be taken, else 0 (also for a null filter).
int32_t WhiteningLineReady(const WhiteningFilter* filter);

// Releases the filter (a null handle is allowed).
void FreeWhiteningFilter(WhiteningFilterHandle* filter);

}  // namespace tanzelot
