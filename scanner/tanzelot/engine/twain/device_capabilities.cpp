/*
 * Fills the engine's capability list with fixed records and later turns the negotiated values into
 * the parameters of a scan. Both build functions append records through a small list builder, then
 * copy the finished list as the set that a reset restores. CapabilitiesToScanParameters works in
 * layers: general defaults, the scanner's defaults, then each capability that can be read. The
 * order of its steps matters, because the output size and resolution are taken from the scan
 * fields before the scan resolution is raised to one the scanner supports.
 */
#include "scanner/tanzelot/engine/twain/device_capabilities.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "common/twain/fix32.h"
#include "common/twain/twain_types.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/feeder_check.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"

namespace tanzelot {
namespace {

using namespace twain;

constexpr uint16_t kAll = 0;  // marker: no stored values

// Capability ids of the device list.
constexpr int CAP_XFERCOUNT = 0x0001;
constexpr int CAP_FEEDERENABLED = 0x1002;
constexpr int CAP_FEEDERLOADED = 0x1003;
constexpr int CAP_SUPPORTEDCAPS = 0x1005;
constexpr int CAP_AUTOFEED = 0x1007;
constexpr int CAP_INDICATORS = 0x100B;
constexpr int CAP_UICONTROLLABLE = 0x100E;
constexpr int CAP_DEVICEONLINE = 0x100F;
constexpr int CAP_DUPLEX = 0x1012;
constexpr int CAP_DUPLEXENABLED = 0x1013;
constexpr int CAP_FEEDERORDER = 0x102E;
constexpr int ICAP_COMPRESSION = 0x0100;
constexpr int ICAP_PIXELTYPE = 0x0101;
constexpr int ICAP_UNITS = 0x0102;
constexpr int ICAP_XFERMECH = 0x0103;
constexpr int ICAP_BRIGHTNESS = 0x1101;
constexpr int ICAP_CONTRAST = 0x1103;
constexpr int ICAP_IMAGEFILEFORMAT = 0x110C;
constexpr int ICAP_LIGHTSOURCE = 0x110E;
constexpr int ICAP_PHYSICALWIDTH = 0x1111;
constexpr int ICAP_PHYSICALHEIGHT = 0x1112;
constexpr int ICAP_FRAMES_ID = 0x1114;
constexpr int ICAP_XRESOLUTION = 0x1118;
constexpr int ICAP_YRESOLUTION = 0x1119;
constexpr int ICAP_MAXFRAMES = 0x111A;
constexpr int ICAP_BITORDER = 0x111C;
constexpr int ICAP_LIGHTPATH = 0x111E;
constexpr int ICAP_PIXELFLAVOR = 0x111F;
constexpr int ICAP_PLANARCHUNKY = 0x1120;
constexpr int ICAP_SUPPORTEDSIZES = 0x1122;
constexpr int ICAP_XSCALING = 0x1124;
constexpr int ICAP_YSCALING = 0x1125;
constexpr int ICAP_BITDEPTH = 0x112B;

// Appends capability records to a list, one call per capability. In the enumerations, current and
// def are zero-based positions in the item list, not values: 3 in {75, 150, 200, 300, 400, 600}
// selects 300.
class ListBuilder {
 public:
  // Starting a builder empties the list, so pointers into it obtained earlier, for example from
  // FindCapability, are no longer valid.
  explicit ListBuilder(std::vector<DeVuvez_CapCont>* list) : list_(list) { list_->clear(); }

  // Makes a record with its type and access but gives it no values here.
  void None(int cap, const char* name, uint16_t type, const char* access, uint16_t reply) {
    Add(cap, name, type, access, reply);
  }

  // An enumeration of 16-bit items (UINT16, BOOL).
  void Enum16(int cap, const char* name, uint16_t type, const char* access, uint16_t reply,
              std::initializer_list<uint16_t> items, int current = 0, int def = 0) {
    std::vector<uint16_t> v(items);
    SetEnumeration(Add(cap, name, type, access, reply), current, static_cast<int>(v.size()), v.data(), def);
  }

  void EnumFix32(int cap, const char* name, const char* access, uint16_t reply, std::initializer_list<double> items,
                 int current, int def) {
    std::vector<TW_FIX32> v;
    for (double d : items) v.push_back(DoubleToFix32(d));
    SetEnumeration(Add(cap, name, TWTY_FIX32, access, reply), current, static_cast<int>(v.size()), v.data(), def);
  }

  void RangeFix32(int cap, const char* name, const char* access, uint16_t reply, double min, double max, double step,
                  double def, double current) {
    // The order is that of a TWAIN range: minimum, maximum, step, default, current. The default
    // comes before the current value, the reverse of the enumeration methods' parameters.
    const TW_FIX32 five[] = {DoubleToFix32(min), DoubleToFix32(max), DoubleToFix32(step), DoubleToFix32(def),
                             DoubleToFix32(current)};
    SetRange(Add(cap, name, TWTY_FIX32, access, reply), five);
  }

  void RangeInt16(int cap, const char* name, const char* access, uint16_t reply, int16_t min, int16_t max,
                  int16_t step, int16_t def, int16_t current) {
    const int16_t five[] = {min, max, step, def, current};
    SetRange(Add(cap, name, TWTY_INT16, access, reply), five);
  }

  void EnumText(int cap, const char* name, const char* access, uint16_t reply, const std::vector<std::string>& texts,
                int current, int def) {
    // The texts lie in one zero-filled block with 256 bytes each, so text 1 starts at byte 256. At
    // most 255 characters are copied, which leaves every slot terminated; a longer text is cut.
    std::vector<char> items(texts.size() * 256, '\0');
    for (size_t i = 0; i < texts.size(); ++i) std::strncpy(&items[i * 256], texts[i].c_str(), 255);
    SetEnumeration(Add(cap, name, TWTY_STR255, access, reply), current, static_cast<int>(texts.size()), items.data(),
                   def);
  }

 private:
  // The returned pointer holds only until the next record is added, since growing the vector can
  // move its elements. The callers therefore use it at once and do not keep it.
  DeVuvez_CapCont* Add(int cap, const char* name, uint16_t type, const char* access, uint16_t reply) {
    list_->emplace_back();
    SetupCapability(&list_->back(), cap, name, type, access, reply);
    return &list_->back();
  }
  std::vector<DeVuvez_CapCont>* list_;
};

// True only when the capability gave a value; on false the callers leave the parameter at its
// default.
bool Read(DeVuvez& engine, int cap, int32_t* value) {
  return GetCapabilityValue(engine, cap, value) == status::kOk;
}

}  // namespace

int BuildDeviceCapabilities(DeVuvez& engine, const std::string& settingsKey) {
  ListBuilder b(&engine.capabilities);
  b.None(CAP_SUPPORTEDCAPS, "CAP_SUPPORTEDCAPS", TWTY_UINT16, "GxCDx", TWON_ARRAY);
  b.None(ICAP_FRAMES_ID, "ICAP_FRAMES", TWTY_FRAME, "GSCDR", TWON_ONEVALUE);
  b.Enum16(ICAP_MAXFRAMES, "ICAP_MAXFRAMES", TWTY_UINT16, "GSCDR", TWON_ONEVALUE, {1});
  b.Enum16(ICAP_PIXELTYPE, "ICAP_PIXELTYPE", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {0, 1, 2});
  b.Enum16(ICAP_UNITS, "ICAP_UNITS", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {0, 1, 5});
  b.EnumFix32(ICAP_XRESOLUTION, "ICAP_XRESOLUTION", "GSCDR", TWON_ENUMERATION, {75, 150, 200, 300, 400, 600}, 3, 3);
  b.EnumFix32(ICAP_YRESOLUTION, "ICAP_YRESOLUTION", "GSCDR", TWON_ENUMERATION, {75, 150, 200, 300, 400, 600}, 3, 3);
  b.Enum16(ICAP_XFERMECH, "ICAP_XFERMECH", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {0, 1, 2});
  // The count starts at -1, which in TWAIN means as many pages as there are. SendXferReady hands
  // this value to the scan thread and also falls back to -1 when it cannot be read.
  b.RangeInt16(CAP_XFERCOUNT, "CAP_XFERCOUNT", "GSCDR", TWON_ONEVALUE, -1, 100, 1, -1, -1);
  // Equal minimum and maximum make the range a single fixed value, here 8.5.
  b.RangeFix32(ICAP_PHYSICALWIDTH, "ICAP_PHYSICALWIDTH", "GxCDx", TWON_ONEVALUE, 8.5, 8.5, 1, 8.5, 8.5);
  b.RangeFix32(ICAP_PHYSICALHEIGHT, "ICAP_PHYSICALHEIGHT", "GxCDx", TWON_ONEVALUE, 14, 14, 1, 14, 14);
  b.RangeFix32(ICAP_XSCALING, "ICAP_XSCALING", "GSCDR", TWON_RANGE, 100, 100, 1, 100, 100);
  b.RangeFix32(ICAP_YSCALING, "ICAP_YSCALING", "GSCDR", TWON_RANGE, 100, 100, 1, 100, 100);
  b.Enum16(ICAP_COMPRESSION, "ICAP_COMPRESSION", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {0});
  b.Enum16(ICAP_BITDEPTH, "ICAP_BITDEPTH", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {1, 8});
  b.Enum16(ICAP_BITORDER, "ICAP_BITORDER", TWTY_UINT16, "GSCDR", TWON_ONEVALUE, {1});
  b.Enum16(ICAP_PLANARCHUNKY, "ICAP_PLANARCHUNKY", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {0});
  b.Enum16(ICAP_PIXELFLAVOR, "ICAP_PIXELFLAVOR", TWTY_UINT16, "GSCDR", TWON_ONEVALUE, {0, 1});
  b.Enum16(CAP_UICONTROLLABLE, "CAP_UICONTROLLABLE", TWTY_BOOL, "GxCDx", TWON_ONEVALUE, {1});
  b.Enum16(CAP_INDICATORS, "CAP_INDICATORS", TWTY_BOOL, "GSCDR", TWON_ONEVALUE, {0, 1}, 1, 1);
  b.RangeFix32(ICAP_BRIGHTNESS, "ICAP_BRIGHTNESS", "GSCDR", TWON_RANGE, -1000, 1000, 1, 0, 0);
  b.RangeFix32(ICAP_CONTRAST, "ICAP_CONTRAST", "GSCDR", TWON_RANGE, -1000, 1000, 1, 0, 0);
  // The order of the items is not numeric: position 4 holds 5 and position 5 holds 4. The current
  // position is 0, so the size starts as 0, for which the scan area comes from the current frame.
  b.Enum16(ICAP_SUPPORTEDSIZES, "ICAP_SUPPORTEDSIZES", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {0, 1, 2, 3, 5, 4});
  b.Enum16(CAP_DUPLEX, "CAP_DUPLEX", TWTY_UINT16, "GxCDx", TWON_ONEVALUE, {1});
  b.Enum16(CAP_DUPLEXENABLED, "CAP_DUPLEXENABLED", TWTY_BOOL, "GSCDR", TWON_ONEVALUE, {0, 1});
  b.Enum16(CAP_DEVICEONLINE, "CAP_DEVICEONLINE", TWTY_BOOL, "GxCDxU", TWON_ONEVALUE, {0, 1}, 1, 1);
  b.Enum16(CAP_FEEDERENABLED, "CAP_FEEDERENABLED", TWTY_BOOL, "GSCDR", TWON_ONEVALUE, {0, 1});
  b.Enum16(CAP_AUTOFEED, "CAP_AUTOFEED", TWTY_BOOL, "GSCDR", TWON_ONEVALUE, {1});
  b.Enum16(CAP_FEEDERLOADED, "CAP_FEEDERLOADED", TWTY_BOOL, "GxCDxU", TWON_ONEVALUE, {0, 1});
  b.Enum16(CAP_FEEDERORDER, "CAP_FEEDERORDER", TWTY_UINT16, "GSCDR", TWON_ONEVALUE, {0});
  // The key fills both places, so the current text (position 0) and the default text (position 1)
  // are the same.
  b.EnumText(CCAP_FROM_PUSHSCAN, "CCAP_FROM_PUSHSCAN", "GSCDRUF", TWON_ONEVALUE, {settingsKey, settingsKey}, 0, 1);
  b.Enum16(ICAP_IMAGEFILEFORMAT, "ICAP_IMAGEFILEFORMAT", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {2});
  b.Enum16(ICAP_LIGHTPATH, "ICAP_LIGHTPATH", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {0});
  b.Enum16(ICAP_LIGHTSOURCE, "ICAP_LIGHTSOURCE", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {4});
  // Copied last, so that the restore set holds every record added above.
  engine.deviceCapabilities = engine.capabilities;
  return status::kOk;
}

// Built the same way as the device list, but without records for paper sizes, feeder, duplex,
// brightness or contrast. Resolution starts at position 1, which is 150, and pixel type at
// position 2, which is colour.
int BuildSampleCapabilities(DeVuvez& engine) {
  ListBuilder b(&engine.capabilities);
  b.None(CAP_SUPPORTEDCAPS, "CAP_SUPPORTEDCAPS", TWTY_UINT16, "GxCDx", TWON_ARRAY);
  b.None(ICAP_FRAMES_ID, "ICAP_FRAMES", TWTY_FRAME, "GSCDR", TWON_ONEVALUE);
  b.Enum16(ICAP_PIXELTYPE, "ICAP_PIXELTYPE", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {0, 1, 2}, 2, 2);
  b.Enum16(ICAP_UNITS, "ICAP_UNITS", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {0, 1, 5});
  b.EnumFix32(ICAP_XRESOLUTION, "ICAP_XRESOLUTION", "GSCDR", TWON_ENUMERATION, {75, 150, 300, 600}, 1, 1);
  b.EnumFix32(ICAP_YRESOLUTION, "ICAP_YRESOLUTION", "GSCDR", TWON_ENUMERATION, {75, 150, 300, 600}, 1, 1);
  b.Enum16(ICAP_XFERMECH, "ICAP_XFERMECH", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {0, 1, 2});
  b.RangeInt16(CAP_XFERCOUNT, "CAP_XFERCOUNT", "GSCDR", TWON_ONEVALUE, -1, 100, 1, -1, -1);
  b.RangeFix32(ICAP_PHYSICALWIDTH, "ICAP_PHYSICALWIDTH", "GxCDR", TWON_ONEVALUE, 8.5, 8.5, 1, 8.5, 8.5);
  b.RangeFix32(ICAP_PHYSICALHEIGHT, "ICAP_PHYSICALHEIGHT", "GxCDR", TWON_ONEVALUE, 14, 14, 1, 14, 14);
  b.Enum16(ICAP_COMPRESSION, "ICAP_COMPRESSION", TWTY_UINT16, "GxCDR", TWON_ENUMERATION, {0});
  b.Enum16(ICAP_BITDEPTH, "ICAP_BITDEPTH", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {1, 8, 24}, 2, 2);
  b.Enum16(ICAP_BITORDER, "ICAP_BITORDER", TWTY_UINT16, "GSCDR", TWON_ONEVALUE, {1});
  b.Enum16(ICAP_PLANARCHUNKY, "ICAP_PLANARCHUNKY", TWTY_UINT16, "GSCDR", TWON_ENUMERATION, {0});
  b.Enum16(ICAP_PIXELFLAVOR, "ICAP_PIXELFLAVOR", TWTY_UINT16, "GSCDR", TWON_ONEVALUE, {0, 1});
  engine.deviceCapabilities = engine.capabilities;
  return status::kOk;
}

int CapabilitiesToScanParameters(DeVuvez& engine, WqScanner_BaseScanner* scanner, ScanParameters* p) {
  // Every field gets a default first, because each capability below is applied only if it can be
  // read.
  SetDefaultScanParameters(p);
  if (scanner) scanner->GetDefaultParameters(p, defaults::kFullAreaWithPixels);

  int32_t v = 0;
  if (Read(engine, ICAP_PIXELTYPE, &v)) p->scanFormat = v == 0 ? format::kBlackWhite : v == 1 ? format::kGrey : format::kColour;
  // The X resolution serves both axes.
  if (Read(engine, ICAP_XRESOLUTION, &v)) p->scanDpiX = p->scanDpiY = v;
  if (Read(engine, ICAP_PIXELFLAVOR, &v) && v == 1) p->colorReverse = 1;
  if (Read(engine, ICAP_SUPPORTEDSIZES, &v)) {
    // The capability and paperCode number the sizes differently: 3 becomes 6, 4 becomes 5 and 5
    // becomes 3. Values not listed, 0 among them, give 0.
    switch (v) {
      case 1: p->paperCode = 1; break;
      case 2: p->paperCode = 2; break;
      case 3: p->paperCode = 6; break;
      case 4: p->paperCode = 5; break;
      case 5: p->paperCode = 3; break;
      default: p->paperCode = 0; break;
    }
    // Only size 0 takes its area from the negotiated frame, converted from inches to millimetres:
    // a right edge of 8.5 becomes 215.9. With another size the area keeps the defaults set above.
    if (v == 0) {
      p->areaLeft = engine.currentFrame.left * 25.4;
      p->areaTop = engine.currentFrame.top * 25.4;
      p->areaRight = engine.currentFrame.right * 25.4;
      p->areaBottom = engine.currentFrame.bottom * 25.4;
    }
  }
  // Asked for only now, when format, resolution and area are settled, and before the width and
  // height are copied to the output fields.
  if (scanner) scanner->GetDefaultParameters(p, defaults::kPixelSizesOfRecord);
  p->outWidth = p->scanWidth;
  p->outHeight = p->scanHeight;
  p->outBits = static_cast<int32_t>(p->scanFormat);
  // Must be taken before the scan resolution is raised below, or the output would lose the
  // resolution the host asked for. With 200 asked, outDpi stays 200 while the scan runs at 300.
  p->outDpi = p->scanDpiX;

  // The scanner scans at 150, 300 or 600 dpi; the resampler makes the asked resolution.
  int32_t dpi = 600;
  // Picks the smallest step not below the request: 75 gives 150, 200 gives 300 and 400 gives 600.
  // A request above 600 finds no step and keeps the initial 600.
  for (int32_t candidate : {150, 300, 600}) {
    if (candidate >= p->scanDpiX) {
      dpi = candidate;
      break;
    }
  }
  p->scanDpiX = p->scanDpiY = dpi;

  int result = status::kOk;
  // Starts true so that the duplex choice is still read when there is no scanner to ask.
  bool feederChecked = true;
  p->feederState = 0;
  if (scanner) {
    // A failed paper query is no paper; a failed feeder query is the result.
    const FeederAnswer feeder = AskFeeder(scanner);
    // Only the two feeder queries count as a failure here. One does not end the function: its
    // status is kept for the return, the duplex choice is skipped and the remaining parameters are
    // still filled in.
    feederChecked = feeder.failedQuery != query::kFeederUsable && feeder.failedQuery != query::kFeederUsable2;
    if (!feederChecked) result = feeder.status;
    // Needs both a usable feeder and paper in it; otherwise the state stays at the 0 set above.
    if (feeder.usable && feeder.paper) p->feederState = 4;
  }
  if (feederChecked && Read(engine, CAP_DUPLEXENABLED, &v)) p->duplexMode = v != 0 ? 1 : 0;

  int32_t brightness = 0, contrast = 0;
  const bool haveBrightness = Read(engine, ICAP_BRIGHTNESS, &brightness);
  const bool haveContrast = Read(engine, ICAP_CONTRAST, &contrast);
  switch (p->scanFormat) {
    case format::kGrey:
    case format::kGrey16:
    case format::kColour:
    case format::kColour48:
      // The capability runs from -1000 to 1000 and the parameter from -100 to 100. The integer
      // division drops the remainder towards zero, so -55 becomes -5 and anything from -9 to 9
      // becomes 0.
      if (haveBrightness) p->brightness[0] = brightness / 10;
      if (haveContrast) p->contrast[0] = contrast / 10;
      break;
    case format::kBlackWhite:
      if (haveBrightness) {
        const int32_t d = brightness / 10;
        // Black and white has no brightness of its own here, so the value moves the threshold, and
        // contrast is not used. The range -100 to 100 is spread over 0 to 65535: 50 gives 150 *
        // 65535 / 200 = 49151. Zero is handled apart because the formula would give 32767 instead
        // of the middle value 0x8000 (32768). The largest product, 200 * 65535, fits in 32 bits.
        p->threshold = d == 0 ? 0x8000 : (d + 100) * 65535 / 200;
      }
      break;
    default:
      break;
  }
  return result;
}

}  // namespace tanzelot
