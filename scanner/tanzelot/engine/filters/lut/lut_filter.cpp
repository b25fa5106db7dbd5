/*
 * Keeps filters as lists of typed properties plus an apply function, and runs a chain of them over
 * one set of tables. A filter starts empty, is given its kind and default properties by
 * ConstructFilter, has values set by key, and is then handed to a chain that owns it. Running the
 * chain resets the tables to the identity and lets each filter compose its curve on top of the
 * earlier ones. Values are stored as raw bytes, so access goes through a key search and a type or
 * size check before any copy.
 */
#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"

#include <cstring>
#include <new>
#include <utility>

namespace tanzelot {

namespace {

// Linear search that returns the first match. The pointer goes into the vector, so it must not be
// kept across a ConstructFilter call, which clears the list.
FilterProperty* FindProperty(LutFilter* filter, int32_t key) {
  for (FilterProperty& property : filter->properties) {
    if (property.key == key) return &property;
  }
  return nullptr;
}

// The cast only lets both overloads share one search; nothing is written through it.
const FilterProperty* FindProperty(const LutFilter* filter, int32_t key) {
  return FindProperty(const_cast<LutFilter*>(filter), key);
}

int32_t SetTyped(LutFilter* filter, int32_t key, PropertyType type, const void* value) {
  if (!filter || !value) return lut_status::kBadArgument;
  FilterProperty* property = FindProperty(filter, key);
  if (!property || property->type != type) return lut_status::kBadArgument;
  // Copied bytewise because value is a plain byte array, with no alignment promised for a double.
  // The type match above guarantees that the source has this many bytes.
  std::memcpy(property->value, value, static_cast<size_t>(PropertySize(type)));
  return lut_status::kOk;
}

int32_t GetTyped(const LutFilter* filter, int32_t key, PropertyType type, void* out) {
  if (!filter || !out) return lut_status::kBadArgument;
  const FilterProperty* property = FindProperty(filter, key);
  if (!property || property->type != type) return lut_status::kBadArgument;
  std::memcpy(out, property->value, static_cast<size_t>(PropertySize(type)));
  return lut_status::kOk;
}

}  // namespace

int32_t CreateFilterChain(std::unique_ptr<LutFilterChain>* chain) {
  if (!chain) return lut_status::kBadArgument;
  // The nothrow form yields null instead of an exception. Whatever *chain held before is destroyed
  // in either case.
  chain->reset(new (std::nothrow) LutFilterChain());
  return *chain ? lut_status::kOk : lut_status::kNoMemory;
}

int32_t CreateEmptyFilter(std::unique_ptr<LutFilter>* filter) {
  if (!filter) return lut_status::kBadArgument;
  filter->reset(new (std::nothrow) LutFilter());
  return *filter ? lut_status::kOk : lut_status::kNoMemory;
}

// The filter arrives by value, so the parameter still owns it on each failure path and destroys it
// on return. The caller's pointer is empty afterwards whatever the result.
int32_t AppendFilter(LutFilterChain* chain, std::unique_ptr<LutFilter> filter) {
  if (!chain || !filter) return lut_status::kBadArgument;
  try {
    chain->filters.push_back(std::move(filter));
  } catch (const std::bad_alloc&) {
    return lut_status::kNoMemory;
  }
  return lut_status::kOk;
}

void FreeFilterChain(std::unique_ptr<LutFilterChain>* chain) {
  if (chain) chain->reset();
}

int32_t ApplyFilterChain(LutFilterChain* chain, LutSet* set) {
  if (!chain || !set || !set->r || !set->g || !set->b) return lut_status::kBadArgument;
  // The filters loop over kLutEntries bytes without looking at the set again, so a smaller table
  // must be stopped here.
  if (set->entryBits != 8 || set->entries != kLutEntries) return lut_status::kBadArgument;
  if (set->exportFlag == 1 && !set->exportTable) return lut_status::kBadArgument;
  for (int i = 0; i < kLutEntries; ++i) {
    // Earlier contents of the tables are discarded, so running the same chain twice does not add
    // up the adjustments.
    set->r[i] = set->g[i] = set->b[i] = static_cast<uint8_t>(i);
  }
  // A filter's own status is not looked at: one that refuses its values has left
  // the tables alone, and the remaining adjustments still apply.
  for (const std::unique_ptr<LutFilter>& filter : chain->filters) {
    // A filter from CreateEmptyFilter that was never constructed has no apply function and is
    // passed over.
    if (filter && filter->apply) filter->apply(filter.get(), set);
  }
  return lut_status::kOk;
}

int32_t SetFilterProperty(LutFilter* filter, int32_t key, int32_t size, const void* value) {
  if (!filter || !value) return lut_status::kBadArgument;
  FilterProperty* property = FindProperty(filter, key);
  // Only the size is compared. A double and a point both take 8 bytes, so the caller must know
  // which one the key holds.
  if (!property || size != PropertySize(property->type)) return lut_status::kBadArgument;
  std::memcpy(property->value, value, static_cast<size_t>(size));
  return lut_status::kOk;
}

int32_t GetFilterProperty(const LutFilter* filter, int32_t key, int32_t size, void* out) {
  if (!filter || !out) return lut_status::kBadArgument;
  const FilterProperty* property = FindProperty(filter, key);
  if (!property || size != PropertySize(property->type)) return lut_status::kBadArgument;
  std::memcpy(out, property->value, static_cast<size_t>(size));
  return lut_status::kOk;
}

int32_t SetIntProperty(LutFilter* filter, int32_t key, int32_t value) {
  return SetTyped(filter, key, PropertyType::kInt32, &value);
}

int32_t SetDoubleProperty(LutFilter* filter, int32_t key, double value) {
  return SetTyped(filter, key, PropertyType::kDouble, &value);
}

int32_t SetPointProperty(LutFilter* filter, int32_t key, float x, float y) {
  const FilterPoint point{x, y};
  return SetTyped(filter, key, PropertyType::kPoint, &point);
}

int32_t GetIntProperty(const LutFilter* filter, int32_t key, int32_t* out) {
  return GetTyped(filter, key, PropertyType::kInt32, out);
}

int32_t GetDoubleProperty(const LutFilter* filter, int32_t key, double* out) {
  return GetTyped(filter, key, PropertyType::kDouble, out);
}

int32_t GetPointProperty(const LutFilter* filter, int32_t key, FilterPoint* out) {
  return GetTyped(filter, key, PropertyType::kPoint, out);
}

// Only stores the value; its range is checked when the levels filter is applied. A filter without
// iMid gives kBadArgument.
int32_t SetLevelsGamma(LutFilter* filter, double gamma) {
  return SetDoubleProperty(filter, lut_key::kIMid, gamma);
}

void ComposeLut(uint8_t* table, const uint8_t* curve) {
  // If table[10] is 30 and curve[30] is 45, table[10] becomes 45. The curve must be a separate
  // array, since entries are overwritten while later ones are still looked up.
  for (int j = 0; j < kLutEntries; ++j) table[j] = curve[table[j]];
}

void ComposeLutSet(LutSet* set, const uint8_t* curve) {
  ComposeLut(set->r, curve);
  ComposeLut(set->g, curve);
  ComposeLut(set->b, curve);
}

int32_t ConstructFilter(LutFilter* filter, int32_t id, LutApplyFunction apply,
                        const PropertyDefault* defaults, int count) {
  if (!filter) return lut_status::kBadArgument;
  filter->id = id;
  filter->apply = apply;
  // Old properties go first, so constructing a filter again replaces its kind and values instead
  // of adding duplicate keys.
  filter->properties.clear();
  try {
    filter->properties.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return lut_status::kNoMemory;
  }
  for (int i = 0; i < count; ++i) {
    const PropertyDefault& d = defaults[i];
    FilterProperty property;
    property.key = d.key;
    property.type = d.type;
    // Only the member that matches the type is copied; the other two in the default are ignored.
    switch (d.type) {
      case PropertyType::kInt32:
        std::memcpy(property.value, &d.intValue, sizeof d.intValue);
        break;
      case PropertyType::kDouble:
        std::memcpy(property.value, &d.doubleValue, sizeof d.doubleValue);
        break;
      case PropertyType::kPoint:
        std::memcpy(property.value, &d.pointValue, sizeof d.pointValue);
        break;
    }
    filter->properties.push_back(property);  // capacity reserved above: cannot throw
  }
  return lut_status::kOk;
}

}  // namespace tanzelot
