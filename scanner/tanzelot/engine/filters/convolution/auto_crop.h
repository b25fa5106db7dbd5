#pragma once
// Finds the box of the document content in the 24-bit preview image, for the dialog's
// auto-crop tool. Two independent detectors look at the same image: one for white
// margins, one for colour, darkness and local contrast after a blur; AutoCropBox takes
// the union of what they find.
#include <cstdint>

namespace tanzelot {

// Status of the data source: no content was found.
constexpr int kContentNotFound = 27;

// Content box in pixels of the image: left, top, right, bottom (the record of the
// preview service's content-box query).
struct ContentBox {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(ContentBox) == 16, "content box record is four int32");

// The image the detectors read; it is never changed. Line y starts at
// pixels + y x stride, so a negative stride walks the lines bottom-up in memory.
struct CropImage {
  const uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t bits;    // only 24 is measured: both detectors read three bytes per pixel
  int32_t stride;  // bytes from one line to the next; its magnitude covers a line
};

// Margin both detectors leave alone: max(3, height / 100).
int32_t AutoCropMargin(int32_t height);

// 0 with the union of the boxes found, or 27 with a zero box when neither detector
// finds content. An image that is not 24-bit, not larger than twice the margin in both
// directions or not readable is refused as a whole with 27 and a zero box. 2 only for a
// missing box.
int AutoCropBox(const CropImage& image, ContentBox* box);

// Box bounded by nearly white rows and columns: 0, or 27 for an image too small to
// measure; 2 for an image that cannot be read (missing pixels, not 24-bit, a stride
// shorter than a line). The box starts as the whole image (right = width, bottom =
// height) and keeps those values where no margin is found.
int FindWhiteMarginBox(const CropImage& image, ContentBox* box);

// Box of coloured, dark or contrasting content after a blur, ignoring the margin: 0,
// 27 when an edge is not found or the image is too small, 2 for an image that cannot
// be read, 1 when the work buffers cannot be allocated. A failure gives a zero box.
int FindEdgeBox(const CropImage& image, ContentBox* box);

}  // namespace tanzelot
