/*
 * Keeps the parsed string table as ANSI pairs and answers lookups by scanning them in file order.
 * Loading runs from raw bytes through the UTF-16 parser to the ANSI conversion. GetString and
 * ReadDialogRatio both build on FindString, and only the former reports a missing key with a
 * message box.
 */
#include "scanner/tanzelot/engine/strings/string_table.h"

#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

#include "common/win/message_box.h"
#include "common/win/ansi_code_page.h"
#include "scanner/tanzelot/engine/strings/dialog_ratio.h"

namespace tanz {
namespace {

constexpr char kMissingFileMessage[] = "Can not find StringFile.";
constexpr char kMissingKeyMessage[] = "Can not get StringTable.";

bool ReadWholeFile(const char* path, std::string* bytes) {
  std::ifstream file(path, std::ios::in | std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

}  // namespace

int StringTable::LoadStringTable(const char* path) {
  // Emptied before the file is tried, so a failed load leaves no old texts or notes behind.
  Clear();
  std::string bytes;
  if (path == nullptr || !ReadWholeFile(path, &bytes)) {
    ShowMessageBox(nullptr, kMissingFileMessage, nullptr, MB_OK);
    return -1;
  }
  StringTableParseResult parsed = ParseStringTableFile(bytes);
  pairs_.reserve(parsed.entries.size());
  for (const StringTableEntry& entry : parsed.entries) {
    // Converted only after parsing, because the parser has already expanded the escapes on UTF-16.
    pairs_.push_back({Utf16ToAnsi(entry.key), Utf16ToAnsi(entry.text)});
  }
  lastLoadNotes_ = std::move(parsed.notes);
  return 0;
}

// Returns the first match, so a later duplicate key stays in the table but is never found. The
// pointer is valid only until the next load or Clear.
const StringTable::Pair* StringTable::Find(const char* key) const {
  const std::string_view wanted(key);
  for (const Pair& pair : pairs_) {
    if (pair.key == wanted) return &pair;
  }
  return nullptr;
}

bool StringTable::FindString(const char* key, std::string* out) const {
  if (key == nullptr || *key == '\0') return false;
  const Pair* pair = Find(key);
  if (pair == nullptr) return false;
  if (out != nullptr) *out = pair->text;
  return true;
}

int StringTable::GetString(const char* key, std::string* out) const {
  if (key == nullptr || *key == '\0') {
    if (out != nullptr) out->clear();
    return 0;
  }
  if (FindString(key, out)) return 1;
  ShowMessageBox(nullptr, kMissingKeyMessage, nullptr, MB_OK);
  return 0;
}

int StringTable::SetWindowTextByKey(HWND window, const char* key, int itemId) const {
  std::string text;
  // An empty key also stops here, without a box, and the window keeps its text.
  if (GetString(key, &text) != 1) return 0;
  if (itemId == 0) return SetWindowTextA(window, text.c_str());
  return SetDlgItemTextA(window, itemId, text.c_str());
}

double StringTable::ReadDialogRatio(const char* key) const {
  std::string text;
  if (!FindString(key, &text)) return kDefaultDialogRatio;
  return ParseDialogRatio(text);
}

void StringTable::Clear() {
  pairs_.clear();
  // clear() alone keeps the capacity; this asks the vector to give the memory back.
  pairs_.shrink_to_fit();
  lastLoadNotes_ = StringTableParseNotes();
}

StringTable& TheStringTable() {
  // Built on the first call; C++ makes that initialization thread-safe.
  static StringTable table;
  return table;
}

}  // namespace tanz
