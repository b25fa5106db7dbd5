/*
 * Folds a page's tone adjustments into one lookup table per colour channel, so that a line needs a
 * single lookup per byte however many adjustments are set. A temporary filter chain gets one
 * filter per adjustment, is applied once to fill the three tables, and is then freed. Colour
 * reverse is done afterwards on the finished tables. StageLutNeeded then tells the caller whether
 * using them would change anything.
 */
#include "scanner/tanzelot/engine/stages/stage_lut_tables.h"

#include <new>
#include <utility>

#include "scanner/tanzelot/engine/filters/lut/brightness_contrast_filter.h"
#include "scanner/tanzelot/engine/filters/lut/color_balance_filter.h"
#include "scanner/tanzelot/engine/filters/lut/levels_filter.h"
#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"
#include "scanner/tanzelot/engine/filters/lut/tone_curve_filter.h"
#include "scanner/tanzelot/engine/filters/pixel/filter_status.h"

namespace tanzelot {

namespace {

constexpr int kNoMemory = 1;
constexpr int kBadParameter = 2;

using FilterConstructor = int32_t (*)(LutFilter*);

// A new filter of one kind, as a status code (a filter's 1 stays 1: out of memory).
int NewFilter(FilterConstructor construct, std::unique_ptr<LutFilter>* filter) {
  const int32_t created = CreateEmptyFilter(filter);
  if (created != lut_status::kOk) return MapFilterStatus(created);
  return MapFilterStatus(construct(filter->get()));
}

// Keeps the first failure of a run of property writes.
class FirstFailure {
 public:
  // Later failures do not replace the first one, so the writers can set all their properties
  // without testing each result.
  void Note(int32_t filterResult) {
    if (status_ == 0 && filterResult != 0) status_ = MapFilterStatus(filterResult);
  }
  // Takes a value that is already a status code and must not go through MapFilterStatus again.
  void NoteStatus(int status) {
    if (status_ == 0 && status != 0) status_ = status;
  }
  int Status() const { return status_; }

 private:
  int status_ = 0;
};

void SetColorBalance(const ScanParameters& p, LutFilter* f, FirstFailure* failure) {
  const int32_t keys[3][3] = {{lut_key::kCbsR, lut_key::kCbsG, lut_key::kCbsB},
                              {lut_key::kCbmR, lut_key::kCbmG, lut_key::kCbmB},
                              {lut_key::kCbhR, lut_key::kCbhG, lut_key::kCbhB}};
  const int32_t* values[3] = {p.balanceShadows, p.balanceMidtones, p.balanceHighlights};
  for (int range = 0; range < 3; ++range) {
    // Element 0 is the master value; 1, 2, 3 are red, green, blue.
    for (int channel = 0; channel < 3; ++channel) {
      // The + 1 skips the master value: range 1, channel 2 writes balanceMidtones[3] to kCbmB.
      failure->Note(SetIntProperty(f, keys[range][channel], values[range][channel + 1]));
    }
  }
}

// Modes 0 and 1 set a legacy spline without points, 2 a gamma curve, 3 a polyline and 4 a spline
// through the given points. Only element 0 of the curve settings is read, so one curve serves the
// whole filter.
void SetToneCurve(const ScanParameters& p, LutFilter* f, FirstFailure* failure) {
  switch (p.toneCurveMode) {
    case 0:
    case 1:
      failure->Note(SetIntProperty(f, lut_key::kCurS, curve_style::kLegacySpline));
      failure->Note(SetIntProperty(f, lut_key::kCurV, 0));
      return;
    case 2:
      failure->Note(SetIntProperty(f, lut_key::kCurS, curve_style::kGamma));
      failure->Note(SetIntProperty(f, lut_key::kCurV, p.toneCurveValue[0]));
      return;
    case 3:
    case 4: {
      failure->Note(SetIntProperty(
          f, lut_key::kCurS, p.toneCurveMode == 3 ? curve_style::kPolyline : curve_style::kSpline));
      failure->Note(SetIntProperty(f, lut_key::kCurV, 0));
      // Only five points have keys; the rest of a longer list is ignored.
      int32_t count = p.toneCurvePointCount[0];
      if (count > kCurvePointCount) count = kCurvePointCount;
      // A count of zero or less writes no points.
      for (int32_t i = 0; i < count; ++i) {
        failure->Note(SetPointProperty(f, lut_key::kCurvePoints[i],
                                       static_cast<float>(p.toneCurvePoints[0][i][0]),
                                       static_cast<float>(p.toneCurvePoints[0][i][1])));
      }
      return;
    }
    default:
      failure->NoteStatus(kBadParameter);
      return;
  }
}

void SetLevels(const ScanParameters& p, LutFilter* f, FirstFailure* failure) {
  failure->Note(SetIntProperty(f, lut_key::kIMin, p.blackPoint[0]));
  // The record holds gamma in thousandths: 1800 becomes 1.8.
  failure->Note(SetDoubleProperty(f, lut_key::kIMid, p.gamma[0] / 1000.0));
  failure->Note(SetIntProperty(f, lut_key::kIMax, p.whitePoint[0]));
  failure->Note(SetIntProperty(f, lut_key::kOMin, p.blackLevel[0]));
  failure->Note(SetIntProperty(f, lut_key::kOMax, p.whiteLevel[0]));
}

void SetBrightnessContrast(const ScanParameters& p, LutFilter* f, FirstFailure* failure) {
  failure->Note(SetIntProperty(f, lut_key::kBriT, p.brightness[0]));
  failure->Note(SetIntProperty(f, lut_key::kConT, p.contrast[0]));
}

using PropertyWriter = void (*)(const ScanParameters&, LutFilter*, FirstFailure*);

struct ChainStep {
  FilterConstructor construct;
  PropertyWriter write;
};

// The fixed order of the tone adjustments.
constexpr ChainStep kChainSteps[] = {
    {CreateColorBalanceFilter, SetColorBalance},
    {CreateCurveFilter, SetToneCurve},
    {CreateLevelsFilter, SetLevels},
    {CreateBrightnessContrastFilter, SetBrightnessContrast},
};

std::unique_ptr<uint8_t[]> NewTable() { return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[256]); }

// Creates, fills and appends the filters in kChainSteps order; changing that order changes the
// resulting tones. A filter that cannot be created or appended ends the work at once, while a
// failed property write is only reported after the loop, before any table is allocated.
int ComposeTables(const ScanParameters& params, LutFilterChain* chain, StageLutTables* tables) {
  FirstFailure failure;
  for (const ChainStep& step : kChainSteps) {
    std::unique_ptr<LutFilter> filter;
    const int created = NewFilter(step.construct, &filter);
    if (created != 0) return created;
    step.write(params, filter.get(), &failure);
    // The chain takes over the filter here, so its properties have to be written before this move.
    const int32_t appended = AppendFilter(chain, std::move(filter));
    if (appended != lut_status::kOk) return MapFilterStatus(appended);
  }
  if (failure.Status() != 0) return failure.Status();

  tables->r = NewTable();
  tables->g = NewTable();
  tables->b = NewTable();
  if (!tables->Built()) return kNoMemory;
  // The set only borrows the table pointers; `tables` keeps ownership and has to outlive the call.
  LutSet set;
  set.entryBits = 8;
  set.entries = kLutEntries;
  set.imageBits = 24;
  set.r = tables->r.get();
  set.g = tables->g.get();
  set.b = tables->b.get();
  set.exportFlag = 0;
  return MapFilterStatus(ApplyFilterChain(chain, &set));
}

// Swaps entries from both ends, so entry i gets what 255 - i held; on an identity table entry 10
// becomes 245. 128 swaps cover all 256 entries once, and going on to 255 would undo them.
void ReverseTable(uint8_t* table) {
  for (int i = 0; i < 128; ++i) std::swap(table[i], table[255 - i]);
}

}  // namespace

int BuildStageLutTables(const ScanParameters& params, StageLutTables* tables) {
  if (tables == nullptr) return kBadParameter;
  tables->Free();
  std::unique_ptr<LutFilterChain> chain;
  const int32_t created = CreateFilterChain(&chain);
  int status = MapFilterStatus(created);
  if (status == 0) status = ComposeTables(params, chain.get(), tables);
  // The chain is freed on success and failure alike, since the finished tables no longer need it.
  FreeFilterChain(&chain);
  if (status != 0) {
    tables->Free();
    return status;
  }
  if (params.colorReverse != 0) {
    ReverseTable(tables->r.get());
    ReverseTable(tables->g.get());
    ReverseTable(tables->b.get());
  }
  return 0;
}

// Lets the page skip the lookup when it would change nothing. One entry off the identity in one
// channel is enough to need it.
bool StageLutNeeded(const ScanParameters& params, int32_t outputBits, const StageLutTables& tables) {
  if (outputBits == 1) return params.colorReverse != 0;
  if (!tables.Built()) return false;
  for (int i = 0; i < 256; ++i) {
    if (tables.r[i] != i || tables.g[i] != i || tables.b[i] != i) return true;
  }
  return false;
}

}  // namespace tanzelot
