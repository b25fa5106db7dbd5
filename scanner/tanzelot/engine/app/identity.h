#pragma once
#include "common/twain/twain_types.h"

namespace tanzelot {

// The source's TWAIN identity for a model (Id 0: the source manager assigns it).
// Returns false for an unknown model.
bool BuildIdentity(int model, twain::TW_IDENTITY* identity);

// Copies text into a TWAIN string field, cut to fit and always terminated.
void CopyTwainString(char* field, size_t width, const char* text);

}  // namespace tanzelot
