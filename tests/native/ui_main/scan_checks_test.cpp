// The checks before Scan, Preview and Zoom: the too-large question and the feeder.
#include "scanner/tanzelot/ui/main/scan_checks.h"

#include <gtest/gtest.h>

#include "scanner/tanzelot/engine/status/status_codes.h"
#include "tests/native/settings/memory_settings.h"

namespace tanzelot {
namespace {

// Tests the checks that can stop a scan or preview before it starts, and how their status codes
// are shown. CheckScanStart gets the settings, the crop and two callbacks, one for the too-large
// question and one for the feeder. The fakes record whether they were called, which pins the
// order: the question comes first, and a cancel leaves the feeder unasked. The remaining tests
// cover the feeder check before a preview and the mapping from a code to a box style and to
// clearing the preview.
constexpr CropRect kA4{0.0, 0.0, 210.0, 297.0};

// A feeder query that records whether it was asked.
struct FakeFeeder {
  int code = status::kOk;
  bool paper = false;
  int calls = 0;
  // The returned function keeps a pointer to this object and counts its calls there, so the
  // FakeFeeder has to outlive it.
  FeederQuery Query() {
    return [this](bool* out) {
      ++calls;
      *out = paper;
      return code;
    };
  }
};

TEST(ScanStart, TooLargeQuestionAndFeederCheck) {
  // Size and colour depth decide together. At resolution 4800 the A4 width is 210 / 25.4 * 4800,
  // about 39685 pixels, so grey asks; black and white at about 28063 pixels does not. In rows that
  // are not meant to ask, answerOk is false, so an unwanted question would also turn the result
  // into kCancelled.
  struct Case {
    const char* name;
    int32_t colorMode, resolution, scale, paperSize;
    bool answerOk;
    int feederCode;
    bool paperInFeeder;
    int expected;
    bool asked;
    bool feederQueried;
  } const kCases[] = {
      // about 19842 x 28063 pixels: true colour asks, black and white does not
      {"TrueColourAskedOk", 24, 600, 400, 0, true, 0, false, status::kOk, true, true},
      {"TrueColourAskedCancel", 24, 600, 400, 0, false, 0, false, status::kCancelled, true, false},
      {"BlackAndWhiteNotAsked", 1, 600, 400, 0, false, 0, false, status::kOk, false, true},
      {"GreyBeyond30000Asked", 8, 4800, 100, 0, false, 0, false, status::kCancelled, true, false},
      {"SmallNotAsked", 24, 300, 100, 0, false, 0, false, status::kOk, false, true},
      // the feeder matters only for the custom size
      {"CustomSizePaperInFeeder", 24, 300, 100, 0, false, 0, true, status::kCustomSizeWithFeeder, false, true},
      {"StandardSizePaperInFeeder", 24, 300, 100, 1, false, 0, true, status::kOk, false, false},
      {"FeederQueryFails", 24, 300, 100, 0, false, status::kDeviceNoAnswer, false, status::kDeviceNoAnswer, false,
       true},
      {"NoScanner", 24, 300, 100, 0, false, status::kBadArgument, false, status::kBadArgument, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemorySettings store;
    store.WriteDword("ColorMode", c.colorMode);
    store.WriteDword("Resolution", c.resolution);
    store.WriteDword("Scale", c.scale);
    store.WriteDword("DocumentSize", c.paperSize);
    // Sets code and paper; calls keeps its initial 0, so each row counts its own queries.
    FakeFeeder feeder{c.feederCode, c.paperInFeeder};
    bool asked = false;
    const int code = CheckScanStart(
        store, kA4,
        [&] {
          asked = true;
          return c.answerOk;
        },
        feeder.Query());
    EXPECT_EQ(code, c.expected);
    EXPECT_EQ(asked, c.asked);
    // The exact count also catches a feeder that is asked twice in one check.
    EXPECT_EQ(feeder.calls, c.feederQueried ? 1 : 0);
  }
}

TEST(ScanStart, ZeroCropIsOnePixelAndNotTooLarge) {
  MemorySettings store;
  store.WriteDword("ColorMode", 24);
  store.WriteDword("Resolution", 4800);
  store.WriteDword("DocumentSize", 1);
  bool asked = false;
  // The null feeder query is acceptable because DocumentSize 1 needs no feeder check. The callback
  // answers yes, so a needless question would not change the code and has to be caught through the
  // flag.
  EXPECT_EQ(CheckScanStart(store, CropRect{}, [&] { return asked = true; }, nullptr), status::kOk);
  EXPECT_FALSE(asked);
}

TEST(PreviewFeeder, PaperRefusesThePreview) {
  // A failed query outranks the paper flag: kPaperJam with paper present stays kPaperJam and does
  // not become kPreviewWithFeeder.
  struct Case {
    int code;
    bool paper;
    int expected;
  } const kCases[] = {
      {status::kOk, false, status::kOk},
      {status::kOk, true, status::kPreviewWithFeeder},
      {status::kBadArgument, false, status::kBadArgument},
      {status::kPaperJam, true, status::kPaperJam},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    FakeFeeder feeder{c.code, c.paper};
    EXPECT_EQ(CheckFeederEmptyForPreview(feeder.Query()), c.expected);
    EXPECT_EQ(feeder.calls, 1);
  }
  // A missing query gives the same code as a query that itself answers kBadArgument.
  EXPECT_EQ(CheckFeederEmptyForPreview(nullptr), status::kBadArgument);
}

TEST(ScanErrorDisplay, BoxStyleAndPreviewClearing) {
  // Style 0 means that no box is shown. Both feeder conflicts clear the preview although their
  // styles differ, 0x30 before a preview and 0x10 before a scan, so clearing cannot be derived
  // from the style.
  struct Case {
    int code;
    uint32_t style;
    bool clears;
  } const kCases[] = {
      {status::kOk, 0, false},
      {status::kCancelled, 0, false},  // the user's cancel is never reported
      {status::kPreviewWithFeeder, 0x30, true},
      {status::kCustomSizeWithFeeder, 0x10, true},
      {status::kDeviceNoAnswer, 0x10, false},
      {status::kBadArgument, 0x10, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ScanErrorBoxStyle(c.code), c.style);
    EXPECT_EQ(ClearsPreviewAfter(c.code), c.clears);
  }
}

}  // namespace
}  // namespace tanzelot
