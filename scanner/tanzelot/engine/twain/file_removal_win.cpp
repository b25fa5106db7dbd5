#include <windows.h>

#include "scanner/tanzelot/engine/twain/bmp_file_writer.h"

namespace tanzelot {

bool RemoveExistingFile(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND ||
                                                    GetLastError() == ERROR_PATH_NOT_FOUND;
  // A read-only or hidden file of that name is replaced all the same.
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  return DeleteFileA(path) != 0;
}

}  // namespace tanzelot
