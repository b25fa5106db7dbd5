/*
 * Finds the module's file path, loads that file's version block and looks up two values in it: the
 * translation entry, then the FileVersion text stored under that translation. A failure at any
 * step gives an empty string.
 */
#include "scanner/tanzelot/ui/about/file_version_win.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace tanzelot {

std::string ReadFileVersionText(HMODULE module) {
  char path[MAX_PATH + 1] = "";
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  // A result that fills the buffer means the path was cut, so it would name the wrong file.
  if (length == 0 || length >= MAX_PATH) return {};
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &unused);
  if (size == 0) return {};
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(path, 0, size, block.data())) return {};

  void* translation = nullptr;
  UINT translationBytes = 0;
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &translationBytes) ||
      translation == nullptr || translationBytes < 2 * sizeof(WORD)) {
    return {};
  }
  WORD languageAndCodePage[2];
  // Copied out because the block is a plain char buffer. The words 0x0409 and 0x04b0 give the key
  // 040904b0.
  std::memcpy(languageAndCodePage, translation, sizeof(languageAndCodePage));
  char query[64];
  std::snprintf(query, sizeof(query), "\\StringFileInfo\\%04x%04x\\FileVersion", languageAndCodePage[0],
                languageAndCodePage[1]);

  void* value = nullptr;
  UINT valueChars = 0;
  if (!VerQueryValueA(block.data(), query, &value, &valueChars) || value == nullptr || valueChars == 0) return {};
  // The count may or may not include the terminator; the text ends at the first one.
  const char* text = static_cast<const char*>(value);
  size_t chars = 0;
  while (chars < valueChars && chars < kMaxFileVersionChars && text[chars] != '\0') ++chars;
  return std::string(text, chars);
}

}  // namespace tanzelot
