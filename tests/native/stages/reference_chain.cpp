/*
 * Computes the expected output of a scan by running each filter over a complete image before the
 * next one starts. A normal scan is blurred for descreening, resampled, converted to the output
 * depth and then adjusted; the preview path splits this after resampling, so ReferencePreviewImage
 * supplies the lines that ReferenceFromPreviewLines finishes. Both paths end in the same
 * adjustment step, which takes its tone tables from ReferenceTables. The filters themselves are
 * the engine's own, so a comparison checks how a stage orders and feeds them, not their
 * arithmetic.
 */
#include "tests/native/stages/reference_chain.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "scanner/tanzelot/engine/filters/convolution/descreen.h"
#include "scanner/tanzelot/engine/filters/convolution/sharpness.h"
#include "scanner/tanzelot/engine/filters/lut/brightness_contrast_filter.h"
#include "scanner/tanzelot/engine/filters/lut/color_balance_filter.h"
#include "scanner/tanzelot/engine/filters/lut/levels_filter.h"
#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"
#include "scanner/tanzelot/engine/filters/lut/lut_line.h"
#include "scanner/tanzelot/engine/filters/lut/tone_curve_filter.h"
#include "scanner/tanzelot/engine/filters/pixel/hsl_filter.h"
#include "scanner/tanzelot/engine/filters/pixel/line_format.h"
#include "scanner/tanzelot/engine/filters/pixel/whitening_filter.h"
#include "scanner/tanzelot/engine/filters/resample/wq_zoom.h"

namespace tanzelot::test {

namespace {

// Throws because these helpers return images, not statuses; a failing library call thus ends the
// test instead of yielding a half-made reference.
void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

int32_t ScanBits(const ScanParameters& p) { return BitsPerPixelOf(p.scanFormat); }

size_t Bytes(int32_t width, int32_t bits) {
  return static_cast<size_t>((static_cast<int64_t>(width) * bits + 7) / 8);
}

// Compares the raw format value with the output depth, so a 24-bit scan to 24 bits qualifies and
// 48 to 24 does not. Both halves of descreening ask this, which keeps the blur and the later
// sharpening paired.
bool DescreenApplies(const ScanParameters& p) {
  return p.descreen != 0 && static_cast<int32_t>(p.scanFormat) == p.outBits;
}

// Expects lines already resampled to the output width; only the depth changes here.
Image Converted(const ScanParameters& p, const Image& in, int32_t fromBits) {
  Image out;
  for (const auto& line : in) {
    std::vector<uint8_t> converted(Bytes(p.outWidth, p.outBits));
    Require(ConvertLineFormat(p.outBits, p.outWidth, converted.data(), line.data(), fromBits, 128) == 0,
            "conversion");
    out.push_back(converted);
  }
  return out;
}

// What the scanner would have delivered in its own format, made from a 24-bit line.
std::vector<uint8_t> ScannerFormatOfPreviewLine(const ScanParameters& p, const std::vector<uint8_t>& rgb) {
  const int32_t w = p.outWidth;
  const int32_t bits = ScanBits(p);
  if (bits == 1) {
    std::vector<uint8_t> line(Bytes(w, 1), 0);
    for (int32_t x = 0; x < w; ++x) {
      // The threshold is on a 16-bit scale: 32768 / 256 = 128, so a green value of 129 sets the
      // bit and 128 leaves it clear. The leftmost pixel goes in the highest bit.
      if (rgb[3 * x + 1] > p.threshold / 256) line[x / 8] = static_cast<uint8_t>(line[x / 8] | (0x80 >> (x % 8)));
    }
    return line;
  }
  if (bits == 8) {
    std::vector<uint8_t> line(w);
    for (int32_t x = 0; x < w; ++x) line[x] = rgb[3 * x + 1];
    return line;
  }
  if (bits == 48) {
    std::vector<uint8_t> line(6 * static_cast<size_t>(w));
    for (size_t i = 0; i < 3 * static_cast<size_t>(w); ++i) {
      // Multiplying by 257 repeats the byte in both halves, so 0xAB becomes 0xABAB and 255 reaches
      // the full 65535.
      const uint32_t v = rgb[i] * 257u;
      line[2 * i] = static_cast<uint8_t>(v & 0xFF);
      line[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return line;
  }
  return rgb;
}

// Takes the image by value because whitening, tables and HSL rewrite the lines in place. The order
// is part of the expected result: these steps clamp or round, so swapping two of them changes
// pixels.
Image Adjusted(const ScanParameters& p, Image image) {
  const size_t bytes = Bytes(p.outWidth, p.outBits);
  // Second half of descreening: the blur ran before resampling at scan width, this sharpening runs
  // after it at output width.
  if (DescreenApplies(p)) image = ConvolveImage(image, p.outWidth, p.outBits, kDescreenSharpenKernel);
  if (p.lowDensity != 0 && p.outBits != 1) {
    WhiteningFilterHandle whitening;
    Require(CreateWhiteningFilter({p.lowDensity, p.outBits, p.outWidth, p.outHeight,
                                   static_cast<int32_t>(bytes)}, &whitening) == 0, "whitening");
    for (auto& line : image) {
      // One filter handle sees the lines in page order, and each line is processed and then taken
      // back into the same buffer before the next goes in.
      Require(ProcessWhiteningLine(whitening.get(), line.data()) == 0, "whiten");
      Require(TakeWhiteningLine(whitening.get(), line.data()) == 0, "take");
    }
  }
  uint8_t r[256], g[256], b[256];
  ReferenceTables(p, r, g, b);
  // One-bit output skips the tone tables unless the page is reversed.
  if (p.outBits != 1 || p.colorReverse != 0) {
    for (auto& line : image) Require(ApplyLutToLine(p.outBits, p.outWidth, line.data(), r, g, b) == 0, "lut");
  }
  // HSL looks at the scan format as well as the output, so a grey scan written as 24 bits is left
  // alone.
  const bool colourScan = p.scanFormat == 24 || p.scanFormat == 48;
  if (colourScan && p.outBits == 24 && (p.hue != 0 || p.saturation != 0 || p.lightness != 0)) {
    HslFilterHandle hsl;
    Require(CreateHslFilter({p.hue, p.saturation, p.lightness, 24, p.outWidth, p.outHeight,
                             static_cast<int32_t>(bytes)}, &hsl) == 0, "hsl");
    for (auto& line : image) Require(ApplyHslFilter(hsl.get(), line.data()) == 0, "hsl line");
  }
  if (p.sharpness != 0) {
    const SharpnessKernelRow* row = FindSharpnessKernel(p.sharpness);
    // A sharpness level without a row in the kernel table stops the test here, before the row is
    // dereferenced.
    Require(row != nullptr, "sharpness level");
    ConvolutionKernel kernel{};
    std::copy(row->weights, row->weights + 9, kernel.weights);
    kernel.divisor = row->divisor;
    image = ConvolveImage(image, p.outWidth, p.outBits == 24 ? 24 : 8, kernel);
  }
  return image;
}

}  // namespace

Image ConvolveImage(const Image& in, int32_t width, int32_t bits, const ConvolutionKernel& kernel) {
  ConvolutionRing ring;
  Require(SetupRing(width, bits, static_cast<int32_t>(in.size()), &ring, kernel) == 0, "ring");
  Image out;
  const size_t bytes = Bytes(width, bits);
  for (const auto& line : in) {
    Require(PushRingLine(line.data(), line.size(), &ring) == 0, "push");
    // Pushing a line may make none, one or several results ready, since a 3x3 kernel needs the
    // line below. FilterRingLine has to lower the ready count or this loop would not end.
    while (ring.ready != 0) {
      std::vector<uint8_t> filtered(bytes);
      Require(FilterRingLine(filtered.data(), bytes, &ring) == 0, "filter");
      out.push_back(filtered);
    }
  }
  // There is no flush call: the ring was told the line count at set-up and must release the last
  // lines by itself.
  Require(out.size() == in.size(), "ring delivered every line");
  return out;
}

Image ResampleImage(const Image& in, int32_t outWidth, int32_t outLines, int32_t inWidth,
                    int32_t inLines, int32_t bits) {
  WQ_Zoom zoom;
  Require(zoom.Setup(outWidth, outLines, inWidth, inLines, bits, kZoomModeBilinear) == 0, "zoom");
  Image out;
  for (const auto& line : in) {
    Require(zoom.PushLine(line.data()) == 0, "zoom push");
    // Enlarging 7 lines to 15 needs more than one pull for some pushes, while reducing 22 to 9
    // leaves some pushes with none.
    while (zoom.LinesReady() > 0) {
      std::vector<uint8_t> pulled(Bytes(outWidth, bits));
      Require(zoom.PullLine(pulled.data()) == 0, "zoom pull");
      out.push_back(pulled);
    }
  }
  Require(static_cast<int32_t>(out.size()) == outLines, "zoom delivered every line");
  return out;
}

void ReferenceTables(const ScanParameters& p, uint8_t r[256], uint8_t g[256], uint8_t b[256]) {
  std::unique_ptr<LutFilterChain> chain;
  Require(CreateFilterChain(&chain) == 0, "chain");
  // The chain takes ownership of each filter, and the raw pointer stays usable for setting
  // properties until FreeFilterChain. Filters apply in the order they are added: balance, curve,
  // levels, then brightness and contrast.
  auto add = [&](int32_t (*construct)(LutFilter*)) {
    std::unique_ptr<LutFilter> f;
    Require(CreateEmptyFilter(&f) == 0 && construct(f.get()) == 0, "filter");
    LutFilter* raw = f.get();
    Require(AppendFilter(chain.get(), std::move(f)) == 0, "append");
    return raw;
  };
  LutFilter* balance = add(CreateColorBalanceFilter);
  // Elements 1 to 3 hold red, green and blue; the later filters read element 0 and so treat the
  // channels alike.
  SetIntProperty(balance, lut_key::kCbsR, p.balanceShadows[1]);
  SetIntProperty(balance, lut_key::kCbsG, p.balanceShadows[2]);
  SetIntProperty(balance, lut_key::kCbsB, p.balanceShadows[3]);
  SetIntProperty(balance, lut_key::kCbmR, p.balanceMidtones[1]);
  SetIntProperty(balance, lut_key::kCbmG, p.balanceMidtones[2]);
  SetIntProperty(balance, lut_key::kCbmB, p.balanceMidtones[3]);
  SetIntProperty(balance, lut_key::kCbhR, p.balanceHighlights[1]);
  SetIntProperty(balance, lut_key::kCbhG, p.balanceHighlights[2]);
  SetIntProperty(balance, lut_key::kCbhB, p.balanceHighlights[3]);
  LutFilter* curve = add(CreateCurveFilter);
  if (p.toneCurveMode == 2) {
    SetIntProperty(curve, lut_key::kCurS, curve_style::kGamma);
    SetIntProperty(curve, lut_key::kCurV, p.toneCurveValue[0]);
  } else if (p.toneCurveMode == 3 || p.toneCurveMode == 4) {
    SetIntProperty(curve, lut_key::kCurS, p.toneCurveMode == 3 ? curve_style::kPolyline : curve_style::kSpline);
    for (int32_t i = 0; i < std::min(p.toneCurvePointCount[0], 5); ++i) {
      SetPointProperty(curve, lut_key::kCurvePoints[i], static_cast<float>(p.toneCurvePoints[0][i][0]),
                       static_cast<float>(p.toneCurvePoints[0][i][1]));
    }
  } else {
    // Every mode other than 2, 3 and 4 ends up here with no points set, including values the
    // engine refuses.
    SetIntProperty(curve, lut_key::kCurS, curve_style::kLegacySpline);
  }
  LutFilter* levels = add(CreateLevelsFilter);
  SetIntProperty(levels, lut_key::kIMin, p.blackPoint[0]);
  // Gamma is stored in thousandths: 1700 becomes 1.7.
  SetDoubleProperty(levels, lut_key::kIMid, p.gamma[0] / 1000.0);
  SetIntProperty(levels, lut_key::kIMax, p.whitePoint[0]);
  SetIntProperty(levels, lut_key::kOMin, p.blackLevel[0]);
  SetIntProperty(levels, lut_key::kOMax, p.whiteLevel[0]);
  LutFilter* bc = add(CreateBrightnessContrastFilter);
  SetIntProperty(bc, lut_key::kBriT, p.brightness[0]);
  SetIntProperty(bc, lut_key::kConT, p.contrast[0]);

  LutSet set;
  // The set only points at the caller's arrays, so applying the chain writes the results straight
  // into them.
  set.r = r;
  set.g = g;
  set.b = b;
  Require(ApplyFilterChain(chain.get(), &set) == 0, "apply chain");
  FreeFilterChain(&chain);
  if (p.colorReverse != 0) {
    for (uint8_t* table : {r, g, b}) {
      // The copy is needed because the loop overwrites entries it reads later: table[0] takes the
      // old entry 255, and table[255] must still get the old entry 0.
      uint8_t copy[256];
      std::copy(table, table + 256, copy);
      for (int i = 0; i < 256; ++i) table[i] = copy[255 - i];
    }
  }
}

Image ReferenceScan(const ScanParameters& p, const Image& scannerLines) {
  const int32_t bits = ScanBits(p);
  Image input = scannerLines;
  if (DescreenApplies(p)) input = ConvolveImage(input, p.scanWidth, bits, kDescreenBlurKernel);
  const Image resampled = ResampleImage(input, p.outWidth, p.outHeight, p.scanWidth, p.scanHeight, bits);
  return Adjusted(p, Converted(p, resampled, bits));
}

// Works at 24 bits whatever p.scanFormat says, though the record's format still decides whether
// the blur applies.
Image ReferencePreviewImage(const ScanParameters& p, const Image& scannerLines24) {
  Image input = scannerLines24;
  if (DescreenApplies(p)) input = ConvolveImage(input, p.scanWidth, 24, kDescreenBlurKernel);
  return ResampleImage(input, p.outWidth, p.outHeight, p.scanWidth, p.scanHeight, 24);
}

Image ReferenceFromPreviewLines(const ScanParameters& p, const Image& previewLines) {
  Image reduced;
  // Lines drop to the scanner's format first, so a grey or black-and-white page goes through the
  // same conversion as in a normal scan.
  for (const auto& line : previewLines) reduced.push_back(ScannerFormatOfPreviewLine(p, line));
  return Adjusted(p, Converted(p, reduced, ScanBits(p)));
}

}  // namespace tanzelot::test
