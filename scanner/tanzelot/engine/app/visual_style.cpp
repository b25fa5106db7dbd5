/*
 * Reports whether a theme is active, asking a replacement query if one is set and Windows
 * otherwise.
 */
#include "scanner/tanzelot/engine/app/visual_style.h"

#include <windows.h>
#include <uxtheme.h>

#include <atomic>

namespace tanzelot {
namespace {
std::atomic<bool (*)()> g_query{nullptr};
}

bool VisualStyleActive() {
  // Loaded once, so the pointer tested is the one called.
  if (bool (*query)() = g_query.load()) return query();
  return IsThemeActive() != FALSE;
}

void SetVisualStyleQuery(bool (*query)()) { g_query.store(query); }

}  // namespace tanzelot
