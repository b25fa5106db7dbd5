#pragma once
// The program's staging list of combo box items: a dialog builds a box's whole list
// here and then commits it to the box (CommitComboItems), which refills itself only when
// the list differs from what it shows. One list per program, on the user-interface
// thread only, with no lock: a list is built and committed before the next is started.
#include <functional>
#include <string>
#include <vector>

namespace tanzelot {

// An item with an empty text is a separator.
struct ComboItem {
  std::string text;
  int data = 0;
};

// Item data of the separators that AddComboItemByKey adds.
constexpr int kSeparatorItemData = -1;

class ComboItemList {
 public:
  // append 0: the list is emptied first. Then {text, data} is added at the end.
  void Add(const char* text, int append, int data);
  void Clear() { items_.clear(); }
  const std::vector<ComboItem>& items() const { return items_; }

 private:
  std::vector<ComboItem> items_;
};

// The one list of the program.
ComboItemList& TheComboItemList();

// AddComboItem(text, append, data) on the program's list; always 0.
int AddComboItem(const char* text, int append, int itemData);

// The text of a string table key, as the program's table gives it (the table may tell
// the user about a missing key; the text then stays empty).
using ComboTextOfKey = std::function<std::string(const char* key)>;

// Item data kSeparatorItemData adds a separator without looking the key up; any other
// adds the key's text with the item data. The append argument works as for Add.
void AddComboItemByKey(ComboItemList& list, int itemData, int append, const char* key, const ComboTextOfKey& textOfKey);

}  // namespace tanzelot
