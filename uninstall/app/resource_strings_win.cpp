/*
 * Loads string resources into a ring of four buffers. When a stored text names an INI value, Load
 * puts that value in the next slot with its newlines unescaped. The window and item setters take
 * their text from Load, so they follow redirects too.
 */
#include "uninstall/app/resource_strings_win.h"

#include "uninstall/app/string_redirect.h"
#include "uninstall/platform/path_parts.h"

namespace uninstall {
namespace {

constexpr int kTextSize = 512;

std::string ReadProfile(const std::string& file, const std::string& section, const std::string& key) {
  char value[kTextSize] = {};
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, kTextSize - 1, file.c_str());
  return value;
}

}  // namespace

std::string& ResourceStrings::Next() {
  index_ = (index_ + 1) % buffers_.size();
  return buffers_[index_];
}

const char* ResourceStrings::LoadRaw(UINT id) {
  std::string& text = Next();
  char buffer[kTextSize] = {};
  const int length = LoadStringA(module_, id, buffer, kTextSize - 1);
  // A missing resource gives length 0 and so an empty text, never a null pointer.
  text.assign(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
  return text.c_str();
}

const char* ResourceStrings::Load(UINT id) {
  const std::string loaded = LoadRaw(id);
  const std::optional<StringRedirect> redirect = ParseStringRedirect(loaded);
  // index_ still points at the slot LoadRaw filled, so the stored text is returned without using
  // up another one.
  if (!redirect) return buffers_[index_].c_str();
  std::string& text = Next();
  // A file without a folder is looked for in the Windows directory by the INI reader,
  // then along the search path.
  text = ReadProfile(redirect->file, redirect->section, redirect->key);
  // A missing file, section or key reads as empty, just like an empty value. The search then drops
  // the folder: "C:\x\a.ini" is sought as "a.ini".
  if (text.empty()) {
    PathParts parts;
    SplitPath(redirect->file, parts);
    const std::string name = parts.fileName + parts.extension;
    char found[MAX_PATH] = {};
    if (SearchPathA(nullptr, name.c_str(), nullptr, MAX_PATH, found, nullptr) > 0) {
      text = ReadProfile(found, redirect->section, redirect->key);
    }
  }
  text = UnescapeNewlines(text);
  return text.c_str();
}

void ResourceStrings::SetWindowTextFromId(HWND window, UINT id) {
  const char* text = Load(id);
  if (*text != '\0') SetWindowTextA(window, text);
}

void ResourceStrings::SetItemTextFromId(HWND dialog, int item, UINT id) {
  const char* text = Load(id);
  if (*text != '\0') SetDlgItemTextA(dialog, item, text);
}

}  // namespace uninstall
