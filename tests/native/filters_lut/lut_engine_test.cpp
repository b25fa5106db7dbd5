/*
 * Checks the look-up-table filters through their public calls: the key codes, the properties each
 * constructor sets, the property setters and getters, the chain that composes filters into R, G
 * and B tables, and the routine that maps a scan line through those tables. Filters come from
 * lut_test::MakeFilter and tables from lut_test::Tables, whose guard bytes show writes past either
 * end. Chain tests build filters, move them into a chain and then apply it to a LutSet that only
 * points into a Tables object, so that object must outlive the call. Buffers are often filled with
 * a marker first, so that untouched and rewritten bytes can be told apart.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "scanner/tanzelot/engine/filters/lut/brightness_contrast_filter.h"
#include "scanner/tanzelot/engine/filters/lut/color_balance_filter.h"
#include "scanner/tanzelot/engine/filters/lut/levels_filter.h"
#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"
#include "scanner/tanzelot/engine/filters/lut/lut_line.h"
#include "scanner/tanzelot/engine/filters/lut/tone_curve_filter.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "tests/native/filters_lut/lut_test_support.h"

namespace {

using namespace tanzelot;
using lut_test::Tables;

// Pins the numeric value of the codes, since a changed byte order would still be consistent inside
// the program. For example 0x63755035 reads from the top byte down as 0x63 'c', 0x75 'u', 0x50
// 'P', 0x35 '5'.
TEST(LutFourCC, KeysReadFromTheMostSignificantByteDown) {
  struct Case {
    int32_t code;
    uint32_t expected;
  } const kCases[] = {
      {lut_id::kCurve, 0x43755276}, {lut_id::kColorBalance, 0x436F4261},
      {lut_id::kLevels, 0x4C655665}, {lut_id::kBrightnessContrast, 0x4272436E},
      {lut_key::kCurV, 0x63757256}, {lut_key::kCurS, 0x63757253},
      {lut_key::kCuP1, 0x63755031}, {lut_key::kCuP5, 0x63755035},
      {lut_key::kCbsR, 0x63627352}, {lut_key::kCbsG, 0x63627347},
      {lut_key::kCbsB, 0x63627342}, {lut_key::kCbmR, 0x63626D52},
      {lut_key::kCbmG, 0x63626D47}, {lut_key::kCbmB, 0x63626D42},
      {lut_key::kCbhR, 0x63626852}, {lut_key::kCbhG, 0x63626847},
      {lut_key::kCbhB, 0x63626842}, {lut_key::kCbsT, 0x63627354},
      {lut_key::kIMin, 0x694D696E}, {lut_key::kIMid, 0x694D6964},
      {lut_key::kIMax, 0x694D6178}, {lut_key::kOMin, 0x6F4D696E},
      {lut_key::kOMax, 0x6F4D6178}, {lut_key::kBriT, 0x62726954},
      {lut_key::kConT, 0x636F6E54},
  };
  for (const Case& c : kCases) {
    // The trace prints the expected code in decimal, so a failure has to be converted to hex
    // before it is looked up in the table.
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(static_cast<uint32_t>(c.code), c.expected);
  }
}

// One default as a constructor should leave it. Only the field that fits the type is compared:
// intValue for kInt32, point for kPoint. A kDouble default is compared with 0.0 directly, so a
// constructor with another double default needs a new field here.
struct ExpectedProperty {
  int32_t key;
  PropertyType type;
  int32_t intValue;
  FilterPoint point;
};

struct ConstructorCase {
  const char* name;
  lut_test::Constructor construct;
  int32_t id;
  // Order matters: the test compares entry i here with entry i of the filter's own property list.
  std::vector<ExpectedProperty> properties;
};

// Lists what each constructor must produce. The curve defaults describe the diagonal, (0, 0) to
// (255, 255) with style 3, while the levels defaults are all zero, which the levels filter refuses
// when it is applied, so a caller has to set them first.
std::vector<ConstructorCase> ConstructorCases() {
  using T = PropertyType;
  return {
      {"curve",
       CreateCurveFilter,
       lut_id::kCurve,
       {{lut_key::kCurV, T::kInt32, 0, {}},
        {lut_key::kCurS, T::kInt32, 3, {}},
        {lut_key::kCuP1, T::kPoint, 0, {0, 0}},
        {lut_key::kCuP2, T::kPoint, 0, {64, 64}},
        {lut_key::kCuP3, T::kPoint, 0, {128, 128}},
        {lut_key::kCuP4, T::kPoint, 0, {192, 192}},
        {lut_key::kCuP5, T::kPoint, 0, {255, 255}}}},
      {"colour balance",
       CreateColorBalanceFilter,
       lut_id::kColorBalance,
       {{lut_key::kCbsR, T::kInt32, 0, {}},
        {lut_key::kCbsG, T::kInt32, 0, {}},
        {lut_key::kCbsB, T::kInt32, 0, {}},
        {lut_key::kCbmR, T::kInt32, 0, {}},
        {lut_key::kCbmG, T::kInt32, 0, {}},
        {lut_key::kCbmB, T::kInt32, 0, {}},
        {lut_key::kCbhR, T::kInt32, 0, {}},
        {lut_key::kCbhG, T::kInt32, 0, {}},
        {lut_key::kCbhB, T::kInt32, 0, {}},
        {lut_key::kCbsT, T::kInt32, 0, {}}}},
      {"levels",
       CreateLevelsFilter,
       lut_id::kLevels,
       {{lut_key::kIMin, T::kInt32, 0, {}},
        {lut_key::kIMid, T::kDouble, 0, {}},
        {lut_key::kIMax, T::kInt32, 0, {}},
        {lut_key::kOMin, T::kInt32, 0, {}},
        {lut_key::kOMax, T::kInt32, 0, {}}}},
      {"brightness/contrast",
       CreateBrightnessContrastFilter,
       lut_id::kBrightnessContrast,
       {{lut_key::kBriT, T::kInt32, 0, {}}, {lut_key::kConT, T::kInt32, 0, {}}}},
  };
}

TEST(LutFilterConstructors, SetIdApplyAndDefaultsInOrder) {
  for (const ConstructorCase& c : ConstructorCases()) {
    SCOPED_TRACE(c.name);
    LutFilter filter;
    // A junk id proves that the constructor writes the field itself and does not rely on a fresh
    // struct.
    filter.id = 0x5A5A5A5A;
    ASSERT_EQ(c.construct(&filter), lut_status::kOk);
    EXPECT_EQ(filter.id, c.id);
    EXPECT_NE(filter.apply, nullptr);
    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(filter.properties.size(), c.properties.size());
    for (size_t i = 0; i < c.properties.size(); ++i) {
      const ExpectedProperty& want = c.properties[i];
      const FilterProperty& got = filter.properties[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(got.key, want.key);
      EXPECT_EQ(got.type, want.type);
      switch (want.type) {
        case PropertyType::kInt32: {
          // The start value differs from the defaults in the table (0 and 3), so a getter that
          // returns kOk without writing is caught. The -1.0 and {-1, -1} below serve the same
          // purpose.
          int32_t v = -12345;
          ASSERT_EQ(GetIntProperty(&filter, want.key, &v), lut_status::kOk);
          EXPECT_EQ(v, want.intValue);
          break;
        }
        case PropertyType::kDouble: {
          double v = -1.0;
          ASSERT_EQ(GetDoubleProperty(&filter, want.key, &v), lut_status::kOk);
          EXPECT_EQ(v, 0.0);
          break;
        }
        case PropertyType::kPoint: {
          FilterPoint v{-1, -1};
          ASSERT_EQ(GetPointProperty(&filter, want.key, &v), lut_status::kOk);
          EXPECT_EQ(v.x, want.point.x);
          EXPECT_EQ(v.y, want.point.y);
          break;
        }
      }
    }
    EXPECT_EQ(c.construct(nullptr), lut_status::kBadArgument);
    // Constructing again starts over rather than adding duplicates.
    ASSERT_EQ(c.construct(&filter), lut_status::kOk);
    EXPECT_EQ(filter.properties.size(), c.properties.size());
  }
}

// Values must be written and read whole and as their own type: a double into a
// 4-byte field, or 8 bytes out of one, is refused and touches nothing.
TEST(LutFilterProperties, SizeAndTypeMustMatch) {
  auto levels = lut_test::MakeFilter(CreateLevelsFilter);
  auto curve = lut_test::MakeFilter(CreateCurveFilter);
  // Gives both fields a value other than their default of 0, so that a refused write which still
  // cleared the field would show at the end of the test.
  ASSERT_EQ(SetIntProperty(levels.get(), lut_key::kIMin, 17), lut_status::kOk);
  ASSERT_EQ(SetLevelsGamma(levels.get(), 1.5), lut_status::kOk);
  const double eight = 2.25;
  const int32_t four = 99;

  // The calls run in order while this array is being initialised, and the loop afterwards only
  // inspects the stored results. The final reads therefore see the filters after every attempt,
  // not after one of them.
  struct Case {
    const char* name;
    int32_t result;
  } const kCases[] = {
      {"8 bytes into int32", SetFilterProperty(levels.get(), lut_key::kIMin, 8, &eight)},
      {"4 bytes into double", SetFilterProperty(levels.get(), lut_key::kIMid, 4, &four)},
      {"0 bytes", SetFilterProperty(levels.get(), lut_key::kIMin, 0, &four)},
      {"negative size", SetFilterProperty(levels.get(), lut_key::kIMin, -4, &four)},
      {"int setter on double", SetIntProperty(levels.get(), lut_key::kIMid, 3)},
      {"double setter on int", SetDoubleProperty(levels.get(), lut_key::kIMin, 3.0)},
      {"point setter on int", SetPointProperty(curve.get(), lut_key::kCurV, 1, 2)},
      {"double setter on point", SetDoubleProperty(curve.get(), lut_key::kCuP1, 1.0)},
      {"unknown key", SetIntProperty(levels.get(), lut_key::kBriT, 3)},
      {"sixth curve point", SetPointProperty(curve.get(), FourCC("cuP6"), 1, 2)},
      {"null filter", SetIntProperty(nullptr, lut_key::kIMin, 3)},
      {"null value", SetFilterProperty(levels.get(), lut_key::kIMin, 4, nullptr)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, lut_status::kBadArgument);
  }
  // The refused writes carried 3, 3.0, 99 and 2.25, yet the fields must still hold 17 and 1.5.
  // SetLevelsGamma is seen here to store its value in the kIMid property.
  int32_t iMin = 0;
  double iMid = 0;
  EXPECT_EQ(GetIntProperty(levels.get(), lut_key::kIMin, &iMin), lut_status::kOk);
  EXPECT_EQ(GetDoubleProperty(levels.get(), lut_key::kIMid, &iMid), lut_status::kOk);
  EXPECT_EQ(iMin, 17);
  EXPECT_EQ(iMid, 1.5);
  // The first curve point was the target of a double, which has the same 8 bytes as two floats.
  // Size alone would let it through, so the refusal has to come from the type.
  FilterPoint p1{-1, -1};
  EXPECT_EQ(GetPointProperty(curve.get(), lut_key::kCuP1, &p1), lut_status::kOk);
  EXPECT_EQ(p1.x, 0.0f);
  EXPECT_EQ(p1.y, 0.0f);
}

TEST(LutFilterProperties, GetCopiesExactlyThePropertySize) {
  auto levels = lut_test::MakeFilter(CreateLevelsFilter);
  // Four different bytes, so a short or shifted copy cannot give the same number.
  ASSERT_EQ(SetIntProperty(levels.get(), lut_key::kIMax, 0x01020304), lut_status::kOk);
  ASSERT_EQ(SetLevelsGamma(levels.get(), 2.5), lut_status::kOk);
  // out buffer between guard bytes
  std::array<uint8_t, 24> buffer;
  buffer.fill(lut_test::kGuard);
  // The value starts at offset 8. A 4-byte property may change bytes 8 to 11 and an 8-byte one
  // bytes 8 to 15; the rest must keep the guard value.
  uint8_t* out = buffer.data() + 8;

  // Asking for 8 bytes of a 4-byte property must fail before anything is copied. Copying the 4
  // bytes that exist and then reporting the error would break the guard check on the next line.
  EXPECT_EQ(GetFilterProperty(levels.get(), lut_key::kIMax, 8, out), lut_status::kBadArgument);
  for (uint8_t byte : buffer) EXPECT_EQ(byte, lut_test::kGuard);

  ASSERT_EQ(GetFilterProperty(levels.get(), lut_key::kIMax, 4, out), lut_status::kOk);
  int32_t value = 0;
  // memcpy avoids reading the byte buffer through an int32_t pointer, which would break the
  // aliasing rules and could be misaligned.
  std::memcpy(&value, out, 4);
  EXPECT_EQ(value, 0x01020304);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], lut_test::kGuard);
  for (int i = 12; i < 24; ++i) EXPECT_EQ(buffer[i], lut_test::kGuard);

  buffer.fill(lut_test::kGuard);
  EXPECT_EQ(GetFilterProperty(levels.get(), lut_key::kIMid, 4, out), lut_status::kBadArgument);
  for (uint8_t byte : buffer) EXPECT_EQ(byte, lut_test::kGuard);
  ASSERT_EQ(GetFilterProperty(levels.get(), lut_key::kIMid, 8, out), lut_status::kOk);
  double gamma = 0;
  std::memcpy(&gamma, out, 8);
  EXPECT_EQ(gamma, 2.5);
  for (int i = 16; i < 24; ++i) EXPECT_EQ(buffer[i], lut_test::kGuard);

  // An unknown key leaves out as it was.
  buffer.fill(lut_test::kGuard);
  EXPECT_EQ(GetFilterProperty(levels.get(), lut_key::kConT, 4, out), lut_status::kBadArgument);
  for (uint8_t byte : buffer) EXPECT_EQ(byte, lut_test::kGuard);
}

TEST(LutFilterChain, EmptyChainYieldsIdentityTables) {
  std::unique_ptr<LutFilterChain> chain;
  ASSERT_EQ(CreateFilterChain(&chain), lut_status::kOk);
  Tables tables;
  // The tables start as 0x33 and not as the identity, so the identity found below must have been
  // written by ApplyFilterChain.
  tables.Fill(0x33);
  LutSet set = tables.Set();
  EXPECT_EQ(ApplyFilterChain(chain.get(), &set), lut_status::kOk);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) ASSERT_EQ(tables.table(c)[i], i);
  }
  EXPECT_TRUE(tables.GuardsIntact());
  // Takes the address of the owning pointer, so it can release the chain and also leave the
  // caller's pointer null.
  FreeFilterChain(&chain);
  EXPECT_EQ(chain, nullptr);
}

// Each case spoils one field of a set that is otherwise accepted. The chain is empty, so the
// refusal comes from checking the set and not from a filter.
TEST(LutFilterChain, RefusesBadSetsWithoutTouchingTables) {
  std::unique_ptr<LutFilterChain> chain;
  ASSERT_EQ(CreateFilterChain(&chain), lut_status::kOk);
  struct Case {
    const char* name;
    // Captureless lambdas convert to this plain function pointer, which keeps the case table a
    // simple array.
    void (*spoil)(LutSet*);
  } const kCases[] = {
      {"no red table", [](LutSet* s) { s->r = nullptr; }},
      {"no blue table", [](LutSet* s) { s->b = nullptr; }},
      {"entry bits 16", [](LutSet* s) { s->entryBits = 16; }},
      {"entries 4096", [](LutSet* s) { s->entries = 4096; }},
      {"export without table", [](LutSet* s) { s->exportFlag = 1; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Tables tables;
    tables.Fill(0x33);
    LutSet set = tables.Set();
    // Spoiling changes only the LutSet. The Tables object keeps its three buffers, so even with a
    // null r pointer the red table can still be compared afterwards.
    c.spoil(&set);
    EXPECT_EQ(ApplyFilterChain(chain.get(), &set), lut_status::kBadArgument);
    // The chain normally begins by writing the identity. Comparing with a second 0x33 fill shows
    // that the checks come before that step, and Equals covers the guard bytes as well.
    Tables untouched;
    untouched.Fill(0x33);
    EXPECT_TRUE(tables.Equals(untouched));
  }
  Tables tables;
  LutSet set = tables.Set();
  EXPECT_EQ(ApplyFilterChain(nullptr, &set), lut_status::kBadArgument);
  EXPECT_EQ(ApplyFilterChain(chain.get(), nullptr), lut_status::kBadArgument);
  EXPECT_EQ(AppendFilter(nullptr, std::make_unique<LutFilter>()), lut_status::kBadArgument);
  EXPECT_EQ(AppendFilter(chain.get(), nullptr), lut_status::kBadArgument);
}

// The curve a single filter composes into identity tables, one per channel.
std::array<std::array<uint8_t, 256>, 3> CurvesOf(LutFilter* filter) {
  // Tables starts as the identity, so after one filter entry i holds that filter's curve at i. The
  // filter is applied directly and not through a chain, which leaves ownership with the caller.
  Tables tables;
  EXPECT_EQ(lut_test::ApplyOnce(filter, &tables), lut_status::kOk);
  std::array<std::array<uint8_t, 256>, 3> curves;
  for (int c = 0; c < 3; ++c) std::memcpy(curves[c].data(), tables.table(c), 256);
  return curves;
}

// The chain composes in append order: the result is the last filter's curve of the
// previous filters' curves, whatever the tables held before.
TEST(LutFilterChain, ComposesInAppendOrder) {
  std::unique_ptr<LutFilterChain> chain;
  ASSERT_EQ(CreateFilterChain(&chain), lut_status::kOk);

  auto balance = lut_test::MakeFilter(CreateColorBalanceFilter);
  // Red and blue get different settings while green stays neutral, so a chain that mixed up its
  // channels would be noticed.
  SetIntProperty(balance.get(), lut_key::kCbsR, 40);
  SetIntProperty(balance.get(), lut_key::kCbmB, -70);
  auto curve = lut_test::MakeFilter(CreateCurveFilter);
  SetIntProperty(curve.get(), lut_key::kCurS, curve_style::kGamma);
  SetIntProperty(curve.get(), lut_key::kCurV, 30);
  auto levels = lut_test::MakeFilter(CreateLevelsFilter);
  SetIntProperty(levels.get(), lut_key::kIMin, 12);
  SetLevelsGamma(levels.get(), 1.7);
  SetIntProperty(levels.get(), lut_key::kIMax, 230);
  SetIntProperty(levels.get(), lut_key::kOMin, 5);
  SetIntProperty(levels.get(), lut_key::kOMax, 250);
  auto brcn = lut_test::MakeFilter(CreateBrightnessContrastFilter);
  SetIntProperty(brcn.get(), lut_key::kBriT, -20);
  SetIntProperty(brcn.get(), lut_key::kConT, 35);

  LutFilter* stages[] = {balance.get(), curve.get(), levels.get(), brcn.get()};
  std::array<std::array<std::array<uint8_t, 256>, 3>, 4> curves;
  // The single curves are read while the test still owns the filters. The moves below hand them to
  // the chain, and the raw pointers in stages are not used after that.
  for (int k = 0; k < 4; ++k) curves[k] = CurvesOf(stages[k]);

  ASSERT_EQ(AppendFilter(chain.get(), std::move(balance)), lut_status::kOk);
  ASSERT_EQ(AppendFilter(chain.get(), std::move(curve)), lut_status::kOk);
  ASSERT_EQ(AppendFilter(chain.get(), std::move(levels)), lut_status::kOk);
  ASSERT_EQ(AppendFilter(chain.get(), std::move(brcn)), lut_status::kOk);

  Tables tables;
  tables.Fill(0x77);  // the chain starts from the identity itself
  LutSet set = tables.Set();
  ASSERT_EQ(ApplyFilterChain(chain.get(), &set), lut_status::kOk);
  EXPECT_TRUE(tables.GuardsIntact());
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      // Follows one input through the stages: i goes through the colour balance to a, a through
      // the tone curve to b, b through levels to l, and l through brightness/contrast. Swapping
      // two look-ups would describe another append order.
      const uint8_t a = curves[0][c][i];
      const uint8_t b = curves[1][c][a];
      const uint8_t l = curves[2][c][b];
      ASSERT_EQ(tables.table(c)[i], curves[3][c][l]) << "channel " << c << " entry " << i;
    }
  }
  // The chain can be applied again with the same result.
  Tables again;
  LutSet againSet = again.Set();
  ASSERT_EQ(ApplyFilterChain(chain.get(), &againSet), lut_status::kOk);
  EXPECT_TRUE(again.Equals(tables));
}

// A filter that refuses its values leaves the tables as the filters before it left
// them, and the chain goes on.
TEST(LutFilterChain, RefusingFilterIsSkipped) {
  // Each call makes a new filter, because AppendFilter takes ownership and the two chains cannot
  // share one.
  auto makeBrightness = [](int32_t value) {
    auto f = lut_test::MakeFilter(CreateBrightnessContrastFilter);
    SetIntProperty(f.get(), lut_key::kBriT, value);
    return f;
  };
  std::unique_ptr<LutFilterChain> withRefusal;
  std::unique_ptr<LutFilterChain> without;
  ASSERT_EQ(CreateFilterChain(&withRefusal), lut_status::kOk);
  ASSERT_EQ(CreateFilterChain(&without), lut_status::kOk);
  AppendFilter(withRefusal.get(), makeBrightness(30));
  AppendFilter(withRefusal.get(), lut_test::MakeFilter(CreateLevelsFilter));  // all zero: 3
  AppendFilter(withRefusal.get(), makeBrightness(-60));
  AppendFilter(without.get(), makeBrightness(30));
  AppendFilter(without.get(), makeBrightness(-60));

  Tables a;
  Tables b;
  LutSet setA = a.Set();
  LutSet setB = b.Set();
  // The status is kOk although one filter refused. A caller cannot learn from the chain's result
  // that a stage was skipped.
  EXPECT_EQ(ApplyFilterChain(withRefusal.get(), &setA), lut_status::kOk);
  EXPECT_EQ(ApplyFilterChain(without.get(), &setB), lut_status::kOk);
  EXPECT_TRUE(a.Equals(b));
  // These two entries also pin the order. Input 255 stays clamped at 255 under +30 and then falls
  // by 76 to 179; input 0 is lifted and then clamped back to 0. With -60 first, input 0 would stay
  // 0 and then be lifted above it.
  EXPECT_EQ(a.r()[0], 0);
  EXPECT_EQ(a.r()[255], 255 - 76);
}

// The chain the scan stage builds from a ScanParameters record: colour balance, tone
// curve, levels, brightness/contrast. Neutral settings give identity tables.
void BuildStageChain(const ScanParameters& p, LutFilterChain* chain) {
  auto balance = lut_test::MakeFilter(CreateColorBalanceFilter);
  const int32_t shadows[] = {lut_key::kCbsR, lut_key::kCbsG, lut_key::kCbsB};
  const int32_t midtones[] = {lut_key::kCbmR, lut_key::kCbmG, lut_key::kCbmB};
  const int32_t highlights[] = {lut_key::kCbhR, lut_key::kCbhG, lut_key::kCbhB};
  for (int c = 0; c < 3; ++c) {
    // The balance arrays are read from element 1: c = 0, 1, 2 takes elements 1, 2, 3 for red,
    // green and blue. The later settings are read from element 0, and one filter then serves the
    // three channels.
    EXPECT_EQ(SetIntProperty(balance.get(), shadows[c], p.balanceShadows[c + 1]), 0);
    EXPECT_EQ(SetIntProperty(balance.get(), midtones[c], p.balanceMidtones[c + 1]), 0);
    EXPECT_EQ(SetIntProperty(balance.get(), highlights[c], p.balanceHighlights[c + 1]), 0);
  }
  AppendFilter(chain, std::move(balance));

  auto curve = lut_test::MakeFilter(CreateCurveFilter);
  // Modes 3 and 4 draw through the stored points. Mode 2 is a gamma curve from toneCurveValue, and
  // the other modes use the legacy spline with the constructor's diagonal points.
  if (p.toneCurveMode == 3 || p.toneCurveMode == 4) {
    SetIntProperty(curve.get(), lut_key::kCurS,
                   p.toneCurveMode == 3 ? curve_style::kPolyline : curve_style::kSpline);
    SetIntProperty(curve.get(), lut_key::kCurV, 0);
    // The count is capped at the number of point keys, which also bounds the index into
    // kCurvePoints. With a smaller count the remaining points keep the constructor's defaults: a
    // count of 2 leaves (128, 128), (192, 192) and (255, 255).
    const int count = p.toneCurvePointCount[0] < kCurvePointCount ? p.toneCurvePointCount[0]
                                                                   : kCurvePointCount;
    for (int k = 0; k < count; ++k) {
      EXPECT_EQ(SetPointProperty(curve.get(), lut_key::kCurvePoints[k],
                                 static_cast<float>(p.toneCurvePoints[0][k][0]),
                                 static_cast<float>(p.toneCurvePoints[0][k][1])),
                0);
    }
  } else {
    SetIntProperty(curve.get(), lut_key::kCurS,
                   p.toneCurveMode == 2 ? curve_style::kGamma : curve_style::kLegacySpline);
    SetIntProperty(curve.get(), lut_key::kCurV, p.toneCurveMode == 2 ? p.toneCurveValue[0] : 0);
  }
  AppendFilter(chain, std::move(curve));

  auto levels = lut_test::MakeFilter(CreateLevelsFilter);
  EXPECT_EQ(SetIntProperty(levels.get(), lut_key::kIMin, p.blackPoint[0]), 0);
  // The record holds gamma in thousandths, so 1000 becomes 1.0. Dividing by 1000.0 keeps the
  // fraction that an integer division would drop.
  EXPECT_EQ(SetLevelsGamma(levels.get(), p.gamma[0] / 1000.0), 0);
  EXPECT_EQ(SetIntProperty(levels.get(), lut_key::kIMax, p.whitePoint[0]), 0);
  EXPECT_EQ(SetIntProperty(levels.get(), lut_key::kOMin, p.blackLevel[0]), 0);
  EXPECT_EQ(SetIntProperty(levels.get(), lut_key::kOMax, p.whiteLevel[0]), 0);
  AppendFilter(chain, std::move(levels));

  auto brcn = lut_test::MakeFilter(CreateBrightnessContrastFilter);
  EXPECT_EQ(SetIntProperty(brcn.get(), lut_key::kBriT, p.brightness[0]), 0);
  EXPECT_EQ(SetIntProperty(brcn.get(), lut_key::kConT, p.contrast[0]), 0);
  AppendFilter(chain, std::move(brcn));
}

TEST(LutFilterChain, StageRecipeOnDefaultParametersIsIdentity) {
  ScanParameters p;
  SetDefaultScanParameters(&p);
  // Covers each branch of BuildStageChain's mode choice; 0 and 1 share the legacy spline.
  for (int32_t mode : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    p.toneCurveMode = mode;
    std::unique_ptr<LutFilterChain> chain;
    ASSERT_EQ(CreateFilterChain(&chain), lut_status::kOk);
    BuildStageChain(p, chain.get());
    Tables tables;
    // Zeroed tables make sure that the identity is produced by the chain and is not left over from
    // construction.
    tables.Fill(0);
    LutSet set = tables.Set();
    ASSERT_EQ(ApplyFilterChain(chain.get(), &set), lut_status::kOk);
    Tables identity;
    EXPECT_TRUE(tables.Equals(identity));
    FreeFilterChain(&chain);
  }
}

TEST(LutFilterChain, StageRecipeWithStoredPointsOutOfOrderSkipsOnlyTheCurve) {
  ScanParameters p;
  SetDefaultScanParameters(&p);
  p.toneCurveMode = 4;
  p.toneCurvePointCount[0] = 5;
  // The x values run 0, 90, 60, so the second and third points are out of order and a spline
  // cannot be drawn through them.
  const int32_t points[5][2] = {{0, 0}, {90, 40}, {60, 200}, {192, 192}, {255, 255}};
  // Copies 5 pairs of int32_t, 40 bytes, over the first rows of the record's point list. It relies
  // on that list having the same element type and two values per row.
  std::memcpy(p.toneCurvePoints[0], points, sizeof points);
  p.brightness[0] = 50;

  std::unique_ptr<LutFilterChain> chain;
  ASSERT_EQ(CreateFilterChain(&chain), lut_status::kOk);
  BuildStageChain(p, chain.get());
  Tables tables;
  LutSet set = tables.Set();
  ASSERT_EQ(ApplyFilterChain(chain.get(), &set), lut_status::kOk);
  for (int i = 0; i < 256; ++i) {
    // The refused curve passes its input on unchanged and the other stages are neutral, leaving a
    // shift of 63: entry 100 becomes 163, and from 192 (192 + 63 = 255) the result stays at 255. A
    // chain that stopped at the refusal would return i itself.
    const int expected = i + 63 > 255 ? 255 : i + 63;  // brightness 50 alone
    ASSERT_EQ(tables.r()[i], expected) << i;
  }
}

TEST(LutFilterChain, CurveFillsTheExportTable) {
  auto curve = lut_test::MakeFilter(CreateCurveFilter);
  SetIntProperty(curve.get(), lut_key::kCurS, curve_style::kGamma);
  SetIntProperty(curve.get(), lut_key::kCurV, -40);
  std::unique_ptr<LutFilterChain> chain;
  ASSERT_EQ(CreateFilterChain(&chain), lut_status::kOk);
  ASSERT_EQ(AppendFilter(chain.get(), std::move(curve)), lut_status::kOk);
  Tables tables;
  std::array<uint8_t, 256 + 2 * lut_test::kGuardBytes> exportBuffer;
  exportBuffer.fill(lut_test::kGuard);
  LutSet set = tables.Set();
  // The flag and the pointer go together: a set with the flag but no table is refused as a whole.
  set.exportFlag = 1;
  set.exportTable = exportBuffer.data() + lut_test::kGuardBytes;
  ASSERT_EQ(ApplyFilterChain(chain.get(), &set), lut_status::kOk);
  EXPECT_EQ(std::memcmp(set.exportTable, tables.r(), 256), 0);
  // Confirms that the curve differs from the identity; otherwise the comparison above would also
  // pass for an export that ignored the curve. The temporary Tables lives until the end of this
  // statement, long enough for memcmp.
  EXPECT_NE(std::memcmp(set.exportTable, Tables().r(), 256), 0);
  for (int i = 0; i < lut_test::kGuardBytes; ++i) {
    EXPECT_EQ(exportBuffer[i], lut_test::kGuard);
    EXPECT_EQ(exportBuffer[lut_test::kGuardBytes + 256 + i], lut_test::kGuard);
  }
}

// ApplyLutToLine: one look-up per byte; 1-bit lines are inverted.
TEST(ApplyLutToLine, MapsEachDepthAsItsLayoutSays) {
  uint8_t r[256];
  uint8_t g[256];
  uint8_t b[256];
  for (int i = 0; i < 256; ++i) {
    // Three tables that are easy to tell apart, so a byte sent through the wrong channel gives a
    // wrong number. The pixel 10, 20, 30 becomes 255 - 10 = 245, 20 / 2 = 10 and 30 ^ 15 = 17.
    r[i] = static_cast<uint8_t>(255 - i);
    g[i] = static_cast<uint8_t>(i / 2);
    b[i] = static_cast<uint8_t>(i ^ 0x0F);
  }
  struct Case {
    const char* name;
    int32_t bits;
    int32_t width;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
  } const kCases[] = {
      {"24 bits", 24, 2, {10, 20, 30, 200, 100, 0}, {245, 10, 17, 55, 50, 15}},
      {"8 bits through green", 8, 3, {0, 100, 255}, {0, 50, 127}},
      {"1 bit width 9 inverts 2 bytes", 1, 9, {0xF0, 0x80}, {0x0F, 0x7F}},
      {"1 bit width 8 inverts 1 byte", 1, 8, {0x3C}, {0xC3}},
      {"16 bits unchanged", 16, 2, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"48 bits unchanged", 48, 1, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {"width 0", 24, 0, {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The pixels sit between guard bytes, so a line length computed one byte too long would show.
    // For 1-bit data the length is rounded up: width 9 takes 2 bytes, and the unused bits of the
    // last byte are inverted too.
    std::vector<uint8_t> line(c.in.size() + 2 * lut_test::kGuardBytes, lut_test::kGuard);
    std::copy(c.in.begin(), c.in.end(), line.begin() + lut_test::kGuardBytes);
    // Depths of 16 and 48 bits return kOk and leave the line alone, so the status does not tell a
    // caller whether anything was mapped. Width 0 is accepted in the same way.
    ASSERT_EQ(ApplyLutToLine(c.bits, c.width, line.data() + lut_test::kGuardBytes, r, g, b),
              lut_status::kOk);
    const std::vector<uint8_t> got(line.begin() + lut_test::kGuardBytes,
                                   line.end() - lut_test::kGuardBytes);
    EXPECT_EQ(got, c.out);
    for (int i = 0; i < lut_test::kGuardBytes; ++i) {
      EXPECT_EQ(line[i], lut_test::kGuard);
      EXPECT_EQ(line[line.size() - 1 - i], lut_test::kGuard);
    }
  }
  uint8_t pixel[3] = {1, 2, 3};
  EXPECT_EQ(ApplyLutToLine(24, 1, nullptr, r, g, b), lut_status::kBadArgument);
  EXPECT_EQ(ApplyLutToLine(24, 1, pixel, r, nullptr, b), lut_status::kBadArgument);
  EXPECT_EQ(ApplyLutToLine(8, 1, pixel, r, nullptr, b), lut_status::kBadArgument);
  // The tables must be checked before the first byte is mapped: r[1] is 254, so a call that did
  // red and then noticed the missing green table would have changed this byte.
  EXPECT_EQ(pixel[0], 1);
}

TEST(ApplyLutToLine, RandomColourLinesMatchPerChannelLookUp) {
  // A fixed seed, and the standard defines the output of mt19937, so the same lines are tested on
  // every run and platform.
  std::mt19937 rng(1128);
  uint8_t tables[3][256];
  for (auto& t : tables) {
    for (auto& e : t) e = static_cast<uint8_t>(rng());
  }
  for (int round = 0; round < 20; ++round) {
    const int width = 1 + static_cast<int>(rng() % 300);
    std::vector<uint8_t> line(static_cast<size_t>(width) * 3);
    for (auto& byte : line) byte = static_cast<uint8_t>(rng());
    // The line is mapped in place, so the expected result is worked out from a copy made before
    // the call.
    std::vector<uint8_t> expected = line;
    // Bytes lie as R, G, B, R and so on, so i % 3 picks the table: byte 4 is the green value of
    // the second pixel.
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = tables[i % 3][expected[i]];
    ASSERT_EQ(ApplyLutToLine(24, width, line.data(), tables[0], tables[1], tables[2]), 0);
    ASSERT_EQ(line, expected);
  }
}

}  // namespace
