/*
 * Turns the stored dialog settings, the crop rectangle and the last preview's record into one
 * ScanParameters for the requested kind of pass. BuildScanParameters checks its input, normalises
 * the crop and lets a builder fill a local record, or copies the preview record for a
 * re-processing pass. The builders call the scanner's GetDefaultParameters again after each change
 * of resolution and then read the scan size from the record. ApplyAdjustments runs last because it
 * depends on the scanFormat and outDpi already chosen. When the feeder query fails, the caller
 * still receives the record, but without adjustments.
 */
#include "scanner/tanzelot/engine/settings/scan_parameter_builder.h"

#include <cstring>
#include <string>
#include <utility>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/settings/curve_text.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

// ReadDialog fills these members by position, and they share one type, so reordering them here
// without reordering the reads there would still compile and silently mix up the settings.
struct DialogSettings {
  int32_t adfMode, colorMode, documentSize, resolution, scale, rotation, mirror, descreen, rotateBackSide, adjustMode;
};

// The status of ReadDword is dropped, so a missing or unreadable value becomes the fallback and
// callers cannot tell it from a stored one.
int32_t Read(SettingsBackend& s, const char* name, int32_t fallback) {
  int32_t v = fallback;
  s.ReadDword(name, fallback, &v);
  return v;
}

DialogSettings ReadDialog(SettingsBackend& s) {
  // The fallbacks equal the defaults in the settings table. They matter most for a re-processing
  // pass, which reads the settings without validating them first.
  return {Read(s, "ADF_Mode", 0),     Read(s, "ColorMode", 1),      Read(s, "DocumentSize", 1),
          Read(s, "Resolution", 300), Read(s, "Scale", 100),        Read(s, "Rotation", 0),
          Read(s, "ImageMirror", 0),  Read(s, "AdjustDescreen", 0), Read(s, "RotateBackSide", 0),
          Read(s, "AdjustMode", 0)};
}

uint32_t PixelFormatOf(int32_t colorMode) {
  switch (colorMode) {
    case 24: return format::kColour;
    case 8: return format::kGrey;
    case 1: return format::kBlackWhite;
    // The table's 0x4D4E5048 lands here, as does any value the table does not list.
    default: return format::kHalftone;
  }
}

// Meant for the formats PixelFormatOf returns; anything other than kColour and kGrey counts as one
// bit.
int OutBitsOf(uint32_t pixelFormat) {
  return pixelFormat == format::kColour ? 24 : pixelFormat == format::kGrey ? 8 : 1;
}

bool IsOneBit(uint32_t f) { return f == format::kBlackWhite || f == format::kHalftone || f == format::kText; }

int Defaults(WqScanner_BaseScanner* scanner, ScanParameters* p, int mode) {
  return scanner ? scanner->GetDefaultParameters(p, mode) : status::kBadArgument;
}

bool CropIsSet(const double crop[4]) { return crop[0] != 0 || crop[1] != 0 || crop[2] != 0 || crop[3] != 0; }

// The area: the preview area, or the crop moved by the preview area's origin.
void AreaFromCrop(ScanParameters* p, const double crop[4]) {
  if (!CropIsSet(crop)) return;
  // The origin is saved first because areaLeft and areaTop are overwritten before the right and
  // bottom edges are computed. With an area starting at 10, a crop from 20 to 100 becomes 30 to
  // 110.
  const double left = p->areaLeft, top = p->areaTop;
  p->areaLeft = left + crop[0];
  p->areaTop = top + crop[1];
  p->areaRight = left + crop[2];
  p->areaBottom = top + crop[3];
}

// The shrunk pane fitted to the aspect of the scanner's size; false when either is empty.
bool FitToPane(const PaneRect& pane, int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight) {
  // Takes 24 pixels off each dimension. The 64-bit type also keeps the products below from
  // overflowing.
  const int64_t w = static_cast<int64_t>(pane.right - pane.left) - 24;
  const int64_t h = static_cast<int64_t>(pane.bottom - pane.top) - 24;
  if (pane.empty() || w <= 0 || h <= 0 || width <= 0 || height <= 0) return false;
  // Cross-multiplying compares the two aspect ratios without division. A 424 by 624 pane shrinks
  // to 400 by 600; for a 1000 by 2000 scan, 800000 is not below 600000, so the height is the limit
  // and the result is 300 by 600.
  if (w * height < h * width) {
    *outWidth = static_cast<int32_t>(w);
    *outHeight = static_cast<int32_t>(w * height / width);
  } else {
    *outHeight = static_cast<int32_t>(h);
    *outWidth = static_cast<int32_t>(h * width / height);
  }
  return true;
}

// Mirroring adds one for rotations 0 and 2, but 4 and 6 swap their mirrored codes (7 and 5), so
// the value cannot be computed as rotation plus one. An unlisted rotation gives 0 even when
// mirrored.
int32_t OrientationOf(int32_t rotation, bool mirror) {
  switch (rotation) {
    case 0: return mirror ? 1 : 0;
    case 2: return mirror ? 3 : 2;
    case 4: return mirror ? 7 : 4;
    case 6: return mirror ? 5 : 6;
    default: return 0;
  }
}

// "x,y,x,y,..." taken two by two; a missing number reads as 0.
void ReadCurvePoints(const std::string& text, int count, int32_t points[kMaxCurvePoints][2]) {
  size_t pos = 0;
  for (int i = 0; i < count * 2; ++i) {
    int value = 0;
    // After the last field pos is one past the end of the text, so the remaining numbers skip
    // parsing and stay 0. An empty text still gets one parse attempt.
    if (pos <= text.size()) {
      size_t end = text.find(',', pos);
      if (end == std::string::npos) end = text.size();
      // The substring starts at 0 so that pos remains a valid index into it, and it ends at the
      // comma so that a number cannot run into the next field. Whatever the parser leaves unread
      // is skipped by the assignment that follows.
      ReadCurveNumber(text.substr(0, end), &pos, &value);
      pos = end + 1;
    }
    points[i / 2][i % 2] = value;
  }
}

void ApplyAdjustments(ScanParameters* p, int request, const DialogSettings& d, const BuilderInputs& in) {
  SettingsBackend& s = *in.settings;
  // A neutral record supplies the starting values, so adjustments carried in a copied preview
  // record do not leak into this pass.
  ScanParameters neutral;
  SetDefaultScanParameters(&neutral);
  Defaults(in.scanner, &neutral, defaults::kPreview);
  p->sharpness = neutral.sharpness;
  p->descreen = neutral.descreen;
  p->lowDensity = neutral.lowDensity;
  // Copies every field from brightness through threshold as one block. This relies on the
  // declaration order in ScanParameters: a field placed between those two is reset here as well,
  // and one moved outside them no longer is.
  const size_t from = offsetof(ScanParameters, brightness);
  const size_t to = offsetof(ScanParameters, threshold) + sizeof(p->threshold);
  std::memcpy(reinterpret_cast<uint8_t*>(p) + from, reinterpret_cast<const uint8_t*>(&neutral) + from, to - from);

  if (d.adjustMode != 0) {
    const int32_t brightness = Read(s, "AdjustBrightness", 0);
    if (IsOneBit(p->scanFormat)) {
      // No brightness is the middle threshold for every request.
      if (brightness == 0) {
        p->threshold = 0x8000;
      } else {
        // A final scan maps -100..100 onto 0..65535, while the other requests map it onto
        // 49152..16384. Brightness 50 gives 49151 for a final scan and 24576 otherwise.
        p->threshold = request == request::kFinalScan ? (brightness + 100) * 65535 / 200
                                                      : 0x8000 - brightness * 16384 / 100;
      }
    } else {
      p->brightness[0] = brightness;
      p->contrast[0] = Read(s, "AdjustContorast", 0);
      p->sharpness = Read(s, "AdjustSharpness", 0);
      // Uses the outDpi set by BuildFinal, so the builder has to run first. At 600 dpi output and
      // above, and for every other request, descreening is off.
      p->descreen = (request == request::kFinalScan && p->outDpi < 600) ? Read(s, "AdjustDescreen", 0) : 0;
      p->lowDensity = Read(s, "AdjustLowDensityAdjustment", 0);
      p->toneCurveMode = Read(s, "AdjustTonecurveMode", 4);
      p->toneCurveValue[0] = Read(s, "AdjustTonecurveValue", 0);
      int32_t count = Read(s, "AdjustTonecurvePointCount", 5);
      // Keeps ReadCurvePoints inside the point array. A re-processing pass skips validation, so
      // the stored count may be any number here.
      if (count > kMaxCurvePoints) count = kMaxCurvePoints;
      if (count < 0) count = 0;
      p->toneCurvePointCount[0] = count;
      std::string points;
      s.ReadString("AdjustTonecurvePointPos", "0,0,64,64,128,128,192,192,255,255", &points);
      ReadCurvePoints(points, count, p->toneCurvePoints[0]);
      p->blackPoint[0] = Read(s, "AdjustBlackPoint", 0);
      p->whitePoint[0] = Read(s, "AdjustWhitePoint", 255);
      p->blackLevel[0] = Read(s, "AdjustBlackLevel", 0);
      p->whiteLevel[0] = Read(s, "AdjustWhiteLevel", 255);
      p->gamma[0] = Read(s, "AdjustGamma", 1000);
      if (p->scanFormat == format::kColour || p->scanFormat == format::kColour48) {
        static const char* const kBalance[3][3] = {
            {"AdjustColorBalanceCR_S", "AdjustColorBalanceMG_S", "AdjustColorBalanceYB_S"},
            {"AdjustColorBalanceCR_M", "AdjustColorBalanceMG_M", "AdjustColorBalanceYB_M"},
            {"AdjustColorBalanceCR_H", "AdjustColorBalanceMG_H", "AdjustColorBalanceYB_H"}};
        int32_t* ranges[3] = {p->balanceShadows, p->balanceMidtones, p->balanceHighlights};
        for (int r = 0; r < 3; ++r) {
          // Index 0 of each balance array is skipped and keeps its neutral value; the three stored
          // settings go to indexes 1 to 3.
          for (int c = 0; c < 3; ++c) ranges[r][c + 1] = Read(s, kBalance[r][c], 0);
        }
        p->hue = Read(s, "AdjustHue", 0);
        p->saturation = Read(s, "AdjustSaturation", 0);
        p->lightness = Read(s, "AdjustLightness", 0);
      }
    }
  } else if (in.previewPresent && (p->scanFormat == format::kGrey || p->scanFormat == format::kGrey16 ||
                                   p->scanFormat == format::kColour || p->scanFormat == format::kColour48)) {
    // With manual adjustment off, the preview's automatic levels are used instead. One-bit formats
    // and sessions without a preview keep the neutral values.
    p->blackPoint[0] = in.autoBlackPoint;
    p->whitePoint[0] = in.autoWhitePoint;
    p->gamma[0] = in.autoGamma;
  }
  // Read whether or not adjustMode is on.
  p->colorReverse = Read(s, "AdjustColorReverse", 0);
}

int BuildFinal(ScanParameters* p, const DialogSettings& d, uint32_t pixelFormat, const double crop[4],
               const BuilderInputs& in, bool* adjust) {
  *p = in.preview;
  // Stays a failure unless the feeder answers with success. The rest of the record is filled in
  // either way; only the adjustments depend on this result.
  int result = status::kBadArgument;
  p->feederState = 0;
  if (in.askFeeder) {
    // The status of the last query asked is the result.
    const FeederReading feeder = in.askFeeder();
    result = feeder.status;
    if (result == status::kOk && feeder.loaded) p->feederState = 4;
  }
  *adjust = result == status::kOk;

  p->reserved0 = 0;
  p->reserved1 = 0;
  p->duplexMode = (d.adfMode == 1 && d.rotateBackSide == 1) ? kDuplexKeepBackSide | 1 : d.adfMode;
  p->scanFormat = pixelFormat;
  // The resolution that yields the requested output size: 300 dpi at 50 percent gives 150.
  const int32_t scaled = d.scale * d.resolution / 100;
  p->scanDpiX = p->scanDpiY = scaled;
  p->paperCode = d.documentSize;
  AreaFromCrop(p, crop);
  Defaults(in.scanner, p, defaults::kPixelSizesOfRecord);
  // Saved before the second GetDefaultParameters call, which runs at the stepped scan resolution.
  // The output size must stay that of the scaled resolution.
  const int32_t outWidth = p->scanWidth, outHeight = p->scanHeight;
  p->outBits = OutBitsOf(pixelFormat);
  p->outDpi = d.resolution;

  int32_t j = scaled;
  if (pixelFormat == format::kGrey || pixelFormat == format::kColour) {
    // Descreening picks the scan resolution itself: 600 when the scaled value is above 150,
    // otherwise 300.
    if (d.descreen != 0) j = j > 150 ? 600 : 300;
    j = j < 150 ? 150 : j > 600 ? 600 : j;
  }
  // Rounds down to the nearest step, so 300 dpi at 150 percent, scaled to 450, is scanned at 300.
  // A one-bit scan below 150 matches no step and is raised to 150 by the clamp after the loop.
  for (int32_t step : {600, 300, 150}) {
    if (step <= j) {
      j = step;
      break;
    }
  }
  j = j < 150 ? 150 : j > 600 ? 600 : j;
  p->scanDpiX = p->scanDpiY = j;
  Defaults(in.scanner, p, defaults::kPixelSizesOfRecord);
  p->outWidth = outWidth;
  p->outHeight = outHeight;
  return result;
}

int BuildPreview(ScanParameters* p, uint32_t pixelFormat, const BuilderInputs& in) {
  SetDefaultScanParameters(p);
  Defaults(in.scanner, p, defaults::kPreview);
  p->scanFormat = pixelFormat;
  p->scanDpiX = p->scanDpiY = 150;
  p->paperCode = 0;
  Defaults(in.scanner, p, defaults::kPixelSizes);
  p->outBits = 24;
  p->outDpi = 150;
  // Without a usable pane or scan size the preview is delivered at the size it was scanned.
  if (!FitToPane(in.pane, p->scanWidth, p->scanHeight, &p->outWidth, &p->outHeight)) {
    p->outWidth = p->scanWidth;
    p->outHeight = p->scanHeight;
  }
  return status::kOk;
}

// Looks for the lowest scan resolution whose pixels cover the fitted pane size, so the zoomed crop
// need not be enlarged.
int BuildZoom(ScanParameters* p, uint32_t pixelFormat, const double crop[4], const BuilderInputs& in) {
  *p = in.preview;
  p->scanFormat = pixelFormat;
  p->paperCode = 0;
  AreaFromCrop(p, crop);
  p->scanDpiX = p->scanDpiY = 150;
  Defaults(in.scanner, p, defaults::kPixelSizesOfRecord);
  p->outBits = 24;
  int32_t targetWidth = 0, targetHeight = 0;
  if (!FitToPane(in.pane, p->scanWidth, p->scanHeight, &targetWidth, &targetHeight)) {
    p->outWidth = p->scanWidth;
    p->outHeight = p->scanHeight;
    p->outDpi = 150;
    return status::kOk;
  }
  int32_t r = 150;
  bool filled = false;
  // Tries 150, 300 and 600, asking the scanner for the pixel size at each.
  while (r <= 600) {
    p->scanDpiX = p->scanDpiY = r;
    Defaults(in.scanner, p, defaults::kPixelSizesOfRecord);
    if (p->scanWidth >= targetWidth && p->scanHeight >= targetHeight) {
      filled = true;
      break;
    }
    r *= 2;
  }
  p->outWidth = targetWidth;
  p->outHeight = targetHeight;
  // When even 600 dpi does not fill the target, outDpi becomes 1200 although no scan resolution
  // above 600 was tried.
  p->outDpi = filled ? r : 1200;
  return status::kOk;
}

}  // namespace

int BuildScanParameters(ScanParameters* out, int request, const BuilderInputs& in) {
  if (out == nullptr || in.settings == nullptr) return status::kBadArgument;
  if (request != request::kFinalScan && request != request::kPreview && request != request::kZoom &&
      request != request::kReprocess) {
    return status::kBadArgument;
  }
  // Validation can write to the store, because it replaces an all-zero preview crop. A
  // re-processing pass skips it and works with whatever is stored.
  if (request != request::kReprocess) {
    const int valid = ValidateSettings(*in.settings);
    if (valid != 0) return valid;
  }
  const DialogSettings d = ReadDialog(*in.settings);
  double crop[4] = {in.crop[0], in.crop[1], in.crop[2], in.crop[3]};
  // Orders the edges so that left is not beyond right and top is not beyond bottom, whichever
  // corner came first.
  if (crop[0] > crop[2]) std::swap(crop[0], crop[2]);
  if (crop[1] > crop[3]) std::swap(crop[1], crop[3]);
  if (CropIsSet(crop) && d.mirror == 1) {
    const double w = in.preview.areaRight - in.preview.areaLeft;
    // Reflects the crop within the preview width. With a width of 216, a crop from 10 to 60
    // becomes 156 to 206, and the edges stay in order.
    const double left = w - crop[2], right = w - crop[0];
    crop[0] = left;
    crop[2] = right;
  }
  const uint32_t pixelFormat = PixelFormatOf(d.colorMode);

  ScanParameters p;
  int result = status::kOk;
  bool adjust = true;
  switch (request) {
    case request::kFinalScan: result = BuildFinal(&p, d, pixelFormat, crop, in, &adjust); break;
    case request::kPreview: result = BuildPreview(&p, pixelFormat, in); break;
    case request::kZoom: result = BuildZoom(&p, pixelFormat, crop, in); break;
    // Only kReprocess reaches this case, since other requests were rejected above. It keeps the
    // preview's area and sizes and changes only the format.
    default:
      p = in.preview;
      p.scanFormat = pixelFormat;
      break;
  }
  p.orientation = OrientationOf(d.rotation, d.mirror == 1);
  if (result == status::kOk && adjust) ApplyAdjustments(&p, request, d, in);
  *out = p;
  return result;
}

}  // namespace tanzelot
