/*
 * Turns the recipient blocks into flat rows for two lists and puts them in display order. Each row
 * carries a number that encodes its kind and record index, which KindOfData and IndexOfData take
 * apart again. Member rows of the open group carry their group's number, so they sort with it, and
 * only their image and key tell them apart.
 */
#include "fax/recipients/list_rows.h"

#include <algorithm>

#include "fax/recipients/fixed_text.h"
#include "fax/recipients/membership.h"

namespace fax {
namespace {

ListRow PersonRow(const AddressEntry& entry, long data, int image) {
  ListRow row;
  row.data = data;
  row.image = image;
  row.columns[0] = std::u16string(FieldText(entry.name));
  row.columns[1] = std::u16string(FieldText(entry.company));
  row.columns[2] = std::u16string(FieldText(entry.fax));
  return row;
}

void AddGroupRows(std::vector<ListRow>* rows, const RecordBlock<GroupEntry>& groups, int openGroup,
                  const RecordBlock<AddressEntry>& allPersons) {
  for (int g = 0; g < groups.count(); ++g) {
    ListRow row;
    row.data = GroupData(g);
    row.image = g == openGroup ? kImageOpenGroup : kImageClosedGroup;
    row.columns[0] = std::u16string(FieldText(groups[g].name));
    rows->push_back(std::move(row));
  }
  // An open group that is out of range, kNoGroup included, simply adds no member rows.
  if (openGroup < 0 || openGroup >= groups.count()) return;
  // Members come from the full address book, since a person already moved to the recipients is
  // gone from the book persons but still belongs to the group.
  for (int p = 0; p < allPersons.count(); ++p) {
    if (!IsMember(allPersons[p], groups[openGroup])) continue;
    ListRow member = PersonRow(allPersons[p], GroupData(openGroup), kImageMember);
    member.key = std::u16string(FieldText(allPersons[p].key));
    rows->push_back(std::move(member));
  }
}

int Rank(RowKind kind) {
  switch (kind) {
    case RowKind::kGroup: return 0;
    case RowKind::kManual: return 1;
    case RowKind::kPerson: return 2;
  }
  return 2;
}

}  // namespace

RowKind KindOfData(long data) {
  // The highest range is tested first, as a group number also exceeds kManualData: 0x200003 is
  // group 3, with 3 left after the base is taken off.
  if (data >= kGroupData) return RowKind::kGroup;
  if (data >= kManualData) return RowKind::kManual;
  return RowKind::kPerson;
}

int IndexOfData(long data) {
  switch (KindOfData(data)) {
    case RowKind::kGroup: return static_cast<int>(data - kGroupData);
    case RowKind::kManual: return static_cast<int>(data - kManualData);
    case RowKind::kPerson: return static_cast<int>(data);
  }
  return 0;
}

std::vector<ListRow> BookRows(const RecipientBlocks& blocks, int openGroup) {
  std::vector<ListRow> rows;
  for (int p = 0; p < blocks.bookPersons.count(); ++p) rows.push_back(PersonRow(blocks.bookPersons[p], PersonData(p), kImagePerson));
  AddGroupRows(&rows, blocks.bookGroups, openGroup, blocks.allPersons);
  return rows;
}

std::vector<ListRow> RecipientRows(const RecipientBlocks& blocks, int openGroup) {
  std::vector<ListRow> rows;
  for (int p = 0; p < blocks.chosenPersons.count(); ++p) {
    rows.push_back(PersonRow(blocks.chosenPersons[p], PersonData(p), kImagePerson));
  }
  for (int m = 0; m < blocks.manual.count(); ++m) rows.push_back(PersonRow(blocks.manual[m], ManualData(m), kImageManual));
  AddGroupRows(&rows, blocks.chosenGroups, openGroup, blocks.allPersons);
  return rows;
}

void SortRows(std::vector<ListRow>* rows, int column, int direction, TextCompare compare) {
  if (column < 0 || column > 2) column = 0;
  // The text a row sorts by: a member row takes its group row's.
  std::vector<std::u16string> groupText;
  for (const ListRow& row : *rows) {
    if (KindOfData(row.data) == RowKind::kGroup && row.image != kImageMember) {
      const auto index = static_cast<std::size_t>(IndexOfData(row.data));
      // Rows may arrive in any order, so the table grows to the highest group index seen; gaps
      // stay empty texts.
      if (groupText.size() <= index) groupText.resize(index + 1);
      groupText[index] = row.columns[column];
    }
  }
  auto sortText = [&](const ListRow& row) -> std::u16string_view {
    if (row.image == kImageMember) {
      const auto index = static_cast<std::size_t>(IndexOfData(row.data));
      return index < groupText.size() ? std::u16string_view(groupText[index]) : std::u16string_view();
    }
    return row.columns[column];
  };
  // The sort is stable, so the members of one group, which compare equal, keep their address-book
  // order.
  std::stable_sort(rows->begin(), rows->end(), [&](const ListRow& a, const ListRow& b) {
    const int rankA = Rank(KindOfData(a.data));
    const int rankB = Rank(KindOfData(b.data));
    if (rankA != rankB) return rankA < rankB;
    int order = compare(sortText(a), sortText(b));
    // Only the text order is reversed; kinds, ties and the group row's place before its members
    // stay the same in both directions.
    if (direction < 0) order = -order;
    if (order != 0) return order < 0;
    // Groups with equal text are separated by their number; otherwise their member rows could mix.
    if (a.data != b.data) return a.data < b.data;
    const bool memberA = a.image == kImageMember;
    const bool memberB = b.image == kImageMember;
    return !memberA && memberB;  // the group row before its members
  });
}

int SortDirections::Flip(int column) {
  if (column < 0 || column > 2) return 1;
  // An unused column counts as ascending, so its first click gives -1, the second 1.
  const int current = byColumn[column] == 0 ? 1 : byColumn[column];
  byColumn[column] = -current;
  return byColumn[column];
}

int ChooseRow(int asked, int firstSelected, int rowCount) {
  if (rowCount <= 0) return -1;
  const int row = asked >= 0 ? asked : firstSelected;
  // Clamping keeps the selection near its old place: after the last of 6 rows is removed, row 5
  // becomes row 4. With nothing asked or selected, -1 becomes row 0.
  return std::clamp(row, 0, rowCount - 1);
}

}  // namespace fax
