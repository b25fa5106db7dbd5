#pragma once
// The rows of the two lists of the recipients page, built from the blocks, with the
// number each row carries as item data, the sort order and the selection rule.
#include <string>
#include <string_view>
#include <vector>

#include "fax/recipients/recipient_model.h"

namespace fax {

// Item data: the kind of row in the high bits, the record index below. The ranges do
// not overlap for any address book a 16-bit count can describe.
enum class RowKind { kPerson, kManual, kGroup };
constexpr long kManualData = 0x100000;
constexpr long kGroupData = 0x200000;

constexpr long PersonData(int index) { return index; }
constexpr long ManualData(int index) { return kManualData + index; }
constexpr long GroupData(int index) { return kGroupData + index; }
RowKind KindOfData(long data);
int IndexOfData(long data);

// Images of bitmap 3900.
enum RowImage { kImageOpenGroup = 0, kImageClosedGroup = 1, kImagePerson = 2, kImageMember = 3, kImageManual = 4 };

constexpr int kNoGroup = -1;

struct ListRow {
  long data = 0;
  int image = kImagePerson;
  std::u16string columns[3];  // name, company, fax number
  std::u16string key;         // member rows: the person's member key
};

// The address-book list: book persons, book groups, and the members of `openGroup`.
std::vector<ListRow> BookRows(const RecipientBlocks& blocks, int openGroup);
// The recipient list: chosen persons, manual entries, chosen groups, and the members of
// chosen group `openGroup` (with its edits).
std::vector<ListRow> RecipientRows(const RecipientBlocks& blocks, int openGroup);

// Compares two texts of one column (the page passes lstrcmpW).
using TextCompare = int (*)(std::u16string_view, std::u16string_view);

// Sorts groups with their member rows first, then manual entries, then persons; inside
// one kind by the column's text (reversed for direction -1). Member rows sort by their
// group's text and stay right after their group row.
void SortRows(std::vector<ListRow>* rows, int column, int direction, TextCompare compare);

// Remembered sort direction per column of one list: 1 ascending, -1 descending, 0 never
// used (taken as ascending). A header click flips it and returns the new direction.
struct SortDirections {
  int byColumn[3] = {0, 0, 0};
  int Flip(int column);
};

// The one row to select and focus: the one asked for, else the first selected one,
// clamped to the list; -1 in an empty list. Pass -1 for "none".
int ChooseRow(int asked, int firstSelected, int rowCount);

}  // namespace fax
