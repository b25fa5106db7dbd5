#pragma once
// The data source's table of user-visible texts, looked up by key. Loaded once on the
// start-up thread from the string table file; read-only afterwards, so lookups from
// several threads need no lock.
#include <windows.h>

#include <string>
#include <vector>

#include "scanner/tanzelot/engine/strings/string_table_parser.h"

namespace tanz {

class StringTable {
 public:
  StringTable() = default;
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // Replaces the table by the pairs of the file, converted to the ANSI code page.
  // 0 when the file was read (lines it had to skip are in lastLoadNotes()); -1 when
  // it cannot be opened: the box "Can not find StringFile." is shown, the table stays
  // empty.
  int LoadStringTable(const char* path);

  // 1 and the text of the first pair with exactly this key (case-sensitive). A null
  // or empty key gives an empty text and 0 without a box. A key not in the table
  // shows "Can not get StringTable." and gives 0 with *out unchanged.
  int GetString(const char* key, std::string* out) const;

  // GetString without any box, for keys whose absence is normal.
  bool FindString(const char* key, std::string* out) const;

  // Sets the text of the dialog item itemId of window (of window itself for id 0) to
  // the text of the key; returns what setting the text returned, or 0 when the key is
  // missing (reported by GetString) and the text is left as it was.
  int SetWindowTextByKey(HWND window, const char* key, int itemId) const;

  // The dialog scale factor under the key; 1.0 when it is missing, empty or unusable.
  double ReadDialogRatio(const char* key) const;

  // Frees every pair (at program end).
  void Clear();

  bool empty() const { return pairs_.empty(); }
  std::size_t size() const { return pairs_.size(); }
  const StringTableParseNotes& lastLoadNotes() const { return lastLoadNotes_; }

 private:
  struct Pair {
    std::string key;
    std::string text;
  };
  const Pair* Find(const char* key) const;

  std::vector<Pair> pairs_;
  StringTableParseNotes lastLoadNotes_;
};

// The one table of the process.
StringTable& TheStringTable();

}  // namespace tanz
