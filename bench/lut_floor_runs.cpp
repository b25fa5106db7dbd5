/*
 * Three passes over a page to be timed against each other: a plain copy, a single table and the
 * stage's own three tables. The table passes work in place, so a repeated run maps bytes that are
 * already mapped.
 */
#include "bench/lut_floor_runs.h"

#include <cstring>

#include "scanner/tanzelot/engine/filters/lut/lut_line.h"

namespace tanzelot::bench {

bool CopyPage(const Page& from, Page* to) {
  if (to->pixels.size() != from.pixels.size()) return false;
  std::memcpy(to->pixels.data(), from.pixels.data(), from.Bytes());
  return true;
}

bool PlainLutPass(const uint8_t table[256], Page* page) {
  uint8_t* bytes = page->pixels.data();
  const size_t count = page->Bytes();
  for (size_t i = 0; i < count; ++i) bytes[i] = table[bytes[i]];
  return true;
}

bool LutStageRun::Run(Page* page) {
  // Rebuilt on every call, so the time measured includes building the tables.
  if (BuildStageLutTables(params_, &tables_) != 0) return false;
  for (int32_t y = 0; y < page->lines; ++y) {
    if (ApplyLutToLine(24, page->width, page->Line(y), tables_.r.get(), tables_.g.get(), tables_.b.get()) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace tanzelot::bench
