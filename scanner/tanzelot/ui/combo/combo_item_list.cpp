#include "scanner/tanzelot/ui/combo/combo_item_list.h"

namespace tanzelot {

void ComboItemList::Add(const char* text, int append, int data) {
  if (append == 0) items_.clear();
  items_.push_back({text != nullptr ? std::string(text) : std::string(), data});
}

ComboItemList& TheComboItemList() {
  static ComboItemList list;
  return list;
}

int AddComboItem(const char* text, int append, int itemData) {
  TheComboItemList().Add(text, append, itemData);
  return 0;
}

void AddComboItemByKey(ComboItemList& list, int itemData, int append, const char* key, const ComboTextOfKey& textOfKey) {
  if (itemData == kSeparatorItemData) {
    list.Add("", append, kSeparatorItemData);
    return;
  }
  const std::string text = textOfKey(key);
  list.Add(text.c_str(), append, itemData);
}

}  // namespace tanzelot
