#pragma once
#include "scanner/tanzelot/engine/settings/my_registory.h"

namespace tanzelot {

// Checks the settings of the store's key at a session start and resets them all on the
// first run or when any is unreadable or not allowed (Letter paper for English-language
// users, A4 otherwise); the preview cache goes with a reset.
int InitSettings(CMyRegistory& store);

}  // namespace tanzelot
