#pragma once
// Tone adjustments as look-up tables: each filter composes a 256-entry curve into the
// red, green and blue tables of a LutSet instead of touching pixels. A chain applies
// its filters in the order they were appended to tables that start as the identity;
// the image is then mapped once per byte (lut_line.h).
#include <cstdint>
#include <memory>
#include <vector>

#include "scanner/tanzelot/engine/filters/lut/fourcc.h"
#include "scanner/tanzelot/engine/filters/pixel/filter_status.h"

namespace tanzelot {

// Results of the filter operations. MapFilterStatus turns them into status codes;
// note that 2 and 3 do not mean what status 2 and 3 mean.
// The filters' common results (0 ok, 1 no memory, 2 bad argument, 3 out of range).
namespace lut_status = filter_status;

constexpr int kLutEntries = 256;

// The tables a chain composes into. They belong to the caller.
struct LutSet {
  int32_t entryBits = 8;
  int32_t entries = kLutEntries;
  int32_t imageBits = 24;  // 24 colour, 8 grey: the filters decide by it what they do
  uint8_t* r = nullptr;
  uint8_t* g = nullptr;
  uint8_t* b = nullptr;
  int32_t exportFlag = 0;  // 1: the tone curve also stores its own curve in exportTable
  uint8_t* exportTable = nullptr;
};

// A property knows its type, so a value can only be read or written whole and as
// what it is: an 8-byte double never lands in a 4-byte integer.
enum class PropertyType : uint8_t { kInt32, kDouble, kPoint };

constexpr int32_t PropertySize(PropertyType type) {
  return type == PropertyType::kInt32 ? 4 : 8;
}

struct FilterPoint {
  float x;
  float y;
};
static_assert(sizeof(FilterPoint) == 8, "a point property holds two floats");

struct FilterProperty {
  int32_t key = 0;
  PropertyType type = PropertyType::kInt32;
  uint8_t value[8] = {};  // the first PropertySize(type) bytes are used
};

struct LutFilter;
using LutApplyFunction = int32_t (*)(LutFilter* filter, LutSet* set);

struct LutFilter {
  int32_t id = 0;
  std::vector<FilterProperty> properties;  // in the order the constructor added them
  LutApplyFunction apply = nullptr;
};

struct LutFilterChain {
  std::vector<std::unique_ptr<LutFilter>> filters;  // applied in this order
};

// Chain lifetime. FreeFilterChain frees every filter and the chain and clears *chain.
int32_t CreateFilterChain(std::unique_ptr<LutFilterChain>* chain);
int32_t CreateEmptyFilter(std::unique_ptr<LutFilter>* filter);
// Takes the filter over; on failure (1 out of memory, 2 null chain or filter) it is freed.
int32_t AppendFilter(LutFilterChain* chain, std::unique_ptr<LutFilter> filter);
void FreeFilterChain(std::unique_ptr<LutFilterChain>* chain);

// Sets the three tables to the identity, then applies each filter in order. A filter
// that refuses its values leaves the tables as it found them and the chain goes on.
// 2 for a null chain or set, missing tables, a set that is not 8 bits x 256 entries,
// or the export flag without an export table.
int32_t ApplyFilterChain(LutFilterChain* chain, LutSet* set);

// Property access, whole values only. 2 for a null filter or value, a key the filter
// lacks (nothing changes then) or a size or type that differs from the property's.
int32_t SetFilterProperty(LutFilter* filter, int32_t key, int32_t size, const void* value);
int32_t GetFilterProperty(const LutFilter* filter, int32_t key, int32_t size, void* out);
int32_t SetIntProperty(LutFilter* filter, int32_t key, int32_t value);
int32_t SetDoubleProperty(LutFilter* filter, int32_t key, double value);
int32_t SetPointProperty(LutFilter* filter, int32_t key, float x, float y);
int32_t GetIntProperty(const LutFilter* filter, int32_t key, int32_t* out);
int32_t GetDoubleProperty(const LutFilter* filter, int32_t key, double* out);
int32_t GetPointProperty(const LutFilter* filter, int32_t key, FilterPoint* out);
// Sets the levels gamma (iMid).
int32_t SetLevelsGamma(LutFilter* filter, double gamma);

// For the filters: table[j] = curve[table[j]] for every entry.
void ComposeLut(uint8_t* table, const uint8_t* curve);
void ComposeLutSet(LutSet* set, const uint8_t* curve);

// For the filter constructors: resets the filter to this kind with these properties.
// 2 for a null filter; 1 when memory runs out (the filter is then left without
// properties).
struct PropertyDefault {
  int32_t key;
  PropertyType type;
  int32_t intValue;
  double doubleValue;
  FilterPoint pointValue;
};
int32_t ConstructFilter(LutFilter* filter, int32_t id, LutApplyFunction apply,
                        const PropertyDefault* defaults, int count);

}  // namespace tanzelot
