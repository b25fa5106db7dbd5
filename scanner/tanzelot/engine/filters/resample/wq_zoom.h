#pragma once
// Line-streaming resampler front end, embedded by the scan stages and the file
// scanner. The caller pushes source lines while LinesReady() is 0 and pulls
// destination lines while it is not; after the last source line has been pushed,
// every destination line has been pulled or is ready. A front end serves one page
// between Resets.
#include <cstdint>
#include <memory>

namespace tanzelot {

// The only implemented mode (area reduction, linear enlargement); every caller uses it.
constexpr int32_t kZoomModeBilinear = 2;

// Bits per pixel to set the resampler up with for a scanner format: the black-and-white
// photo format is resampled as 1-bit data, any other format as its own number, so
// formats that are not bit depths (the text format among them) are refused by Setup.
int32_t ZoomBitsOfScanFormat(uint32_t scanFormat);

class WQ_Zoom {
 public:
  WQ_Zoom() = default;
  virtual ~WQ_Zoom();
  WQ_Zoom(const WQ_Zoom&) = delete;
  WQ_Zoom& operator=(const WQ_Zoom&) = delete;

  // 0; 3 after any earlier Setup, also a failed one, until Reset; 2 for a mode without an implementation, a size
  // <= 0 or a bit depth other than 1, 8, 16, 24, 32, 48, 64; 1 when the page's
  // buffers cannot be had. The mode becomes 2 for any reduction, a 1-bit page, or a
  // source under 6 pixels or lines unless the mode is 1.
  virtual int Setup(int32_t destinationWidth, int32_t destinationLines, int32_t sourceWidth,
                    int32_t sourceLines, int32_t bits, int32_t mode);
  // Back to empty: releases the implementation and everything it holds.
  virtual void Reset();
  // Takes one source line of (source width x bits + 7) / 8 bytes. 0; 2 for a null
  // line; 3 when not set up, while lines are ready, or after the last source line.
  virtual int PushLine(const uint8_t* line);
  // Writes one destination line of (destination width x bits + 7) / 8 bytes. 0; 2 for
  // a null line; 3 when not set up or no line is ready.
  virtual int PullLine(uint8_t* line);

  // Destination lines that can be pulled now.
  int32_t LinesReady() const;
  // False when the page keeps its size in both directions (lines pass unchanged).
  bool IsActive() const;

  int32_t Mode() const { return mode_; }
  int32_t DestinationWidth() const { return destinationWidth_; }
  int32_t DestinationLines() const { return destinationLines_; }
  int32_t SourceWidth() const { return sourceWidth_; }
  int32_t SourceLines() const { return sourceLines_; }
  int32_t Bits() const { return bits_; }

 protected:
  // Back to the state of a resampler never set up (the fields above, not the tables).
  void ClearCommonState();

  int32_t linesReady_ = 0;
  int32_t active_ = 0;
  int32_t mode_ = 0;
  int32_t destinationWidth_ = 0;
  int32_t destinationLines_ = 0;
  int32_t sourceWidth_ = 0;
  int32_t sourceLines_ = 0;
  int32_t bits_ = 0;

 private:
  void ClearFrontEnd();

  std::unique_ptr<WQ_Zoom> implementation_;  // owned; null until Setup
};

}  // namespace tanzelot
