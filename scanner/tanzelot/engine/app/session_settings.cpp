/*
 * Supplies the settings check with its Windows inputs: the user's language and the routine that
 * deletes the preview cache.
 */
#include "scanner/tanzelot/engine/app/session_settings.h"

#include <windows.h>

#include "scanner/tanzelot/engine/app/preview_temp_file.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"

namespace tanzelot {

int InitSettings(CMyRegistory& store) {
  // PRIMARYLANGID drops the regional part, so British and American English both count.
  const bool english = PRIMARYLANGID(GetUserDefaultLangID()) == LANG_ENGLISH;
  return InitSettings(static_cast<SettingsBackend&>(store), english, DeletePreviewTempFile);
}

}  // namespace tanzelot
