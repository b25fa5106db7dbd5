/*
 * Removes the model's preview cache file, counting an empty path or unreadable attributes as
 * nothing to delete.
 */
#include "scanner/tanzelot/engine/app/preview_temp_file.h"

#include <windows.h>

#include <string>

#include "scanner/tanzelot/engine/app/app_strings_win.h"

namespace tanzelot {

int DeletePreviewTempFile() {
  const std::string path = GetAppCString(appstr::kPreviewCacheFile);
  // Without this test a file that is simply absent would come back as -1.
  if (path.empty() || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
  return DeleteFileA(path.c_str()) ? 0 : -1;
}

}  // namespace tanzelot
