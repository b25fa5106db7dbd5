/*
 * Keeps the recipient choice as records that move between blocks, and derives the count, the limit
 * checks and the output lists from them. A person sits in either the book or the chosen block,
 * while choosing a group leaves its members in the book block, so they are found by membership
 * tests. The chosenGroups and chosenGroupsLoaded blocks share one index and must grow and shrink
 * together.
 */
#include "fax/recipients/recipient_model.h"

#include <string>

#include "fax/recipients/fixed_text.h"
#include "fax/recipients/membership.h"
#include "fax/recipients/replace_all.h"

namespace fax {
namespace {

// Stops at the first match, so a person in several chosen groups is counted or listed once.
bool InAnyGroup(const AddressEntry& person, const RecordBlock<GroupEntry>& groups) {
  for (int g = 0; g < groups.count(); ++g) {
    if (IsMember(person, groups[g])) return true;
  }
  return false;
}

template <class Record>
bool MoveRecord(RecordBlock<Record>* from, int index, RecordBlock<Record>* to) {
  if (index < 0 || index >= from->count()) return false;
  const Record moved = (*from)[index];
  // The target grows before the source shrinks: if Grow throws, both blocks are as before and the
  // record is not lost.
  to->Grow() = moved;
  from->RemoveAt(index);
  return true;
}

}  // namespace

int CountRecipients(const RecipientBlocks& blocks) {
  int total = blocks.manual.count() + blocks.chosenPersons.count();
  for (int p = 0; p < blocks.bookPersons.count(); ++p) {
    if (InAnyGroup(blocks.bookPersons[p], blocks.chosenGroups)) ++total;
  }
  return total;
}

bool AddEnabled(int total, bool nameEmpty, bool faxEmpty, bool bookRowSelected) {
  if (total >= kMaxRecipients) return false;
  // Below the limit, a selected book row is enough by itself; without one, both name and fax must
  // be filled.
  return !((nameEmpty || faxEmpty) && !bookRowSelected);
}

bool RemoveEnabled(int total, const RecipientBlocks& blocks) { return total > 0 || blocks.chosenGroups.count() > 0; }

bool CheckGroupLimit(const RecipientBlocks& blocks, int group) {
  if (group < 0 || group >= blocks.bookGroups.count()) return false;
  int total = blocks.manual.count() + blocks.chosenPersons.count();
  for (int p = 0; p < blocks.bookPersons.count(); ++p) {
    const AddressEntry& person = blocks.bookPersons[p];
    // One condition covers the new group and the chosen ones, so a person in both adds 1, not 2.
    // With 3 manual entries, 2 chosen persons and 4 such book persons the total is 9.
    if (IsMember(person, blocks.bookGroups[group]) || InAnyGroup(person, blocks.chosenGroups)) ++total;
  }
  return total <= kMaxRecipients;
}

bool MovePersonToRecipients(RecipientBlocks* blocks, int index) {
  return MoveRecord(&blocks->bookPersons, index, &blocks->chosenPersons);
}

bool MovePersonToBook(RecipientBlocks* blocks, int index) {
  return MoveRecord(&blocks->chosenPersons, index, &blocks->bookPersons);
}

bool MoveGroupToRecipients(RecipientBlocks* blocks, int group) {
  if (group < 0 || group >= blocks->bookGroups.count()) return false;
  const GroupEntry moved = blocks->bookGroups[group];
  blocks->chosenGroups.Grow() = moved;
  try {
    blocks->chosenGroupsLoaded.Grow() = moved;
  } catch (...) {
    // The second append failed, so the first is taken back; otherwise the two blocks would differ
    // in length and their indexes would no longer match.
    blocks->chosenGroups.RemoveAt(blocks->chosenGroups.count() - 1);
    throw;
  }
  blocks->bookGroups.RemoveAt(group);
  return true;
}

bool MoveGroupToBook(RecipientBlocks* blocks, int group) {
  if (group < 0 || group >= blocks->chosenGroups.count() || group >= blocks->chosenGroupsLoaded.count()) return false;
  // The loaded copy goes back to the book, not the edited entry. It is appended at the end, so the
  // group need not return to its old position.
  const GroupEntry loaded = blocks->chosenGroupsLoaded[group];
  blocks->bookGroups.Grow() = loaded;
  blocks->chosenGroups.RemoveAt(group);
  blocks->chosenGroupsLoaded.RemoveAt(group);
  return true;
}

std::u16string WithoutSpaces(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c != u' ') out += c;
  }
  return out;
}

void AddManualRecipient(RecipientBlocks* blocks, std::u16string_view name, std::u16string_view fax) {
  // All other fields are zero, so a typed entry has no key and no group ever claims it.
  AddressEntry entry{};
  CopyToField(entry.name, name);
  const std::u16string number = WithoutSpaces(fax);
  // Spaces are removed before the cut to the field, so they do not use up room for digits.
  CopyToField(entry.fax, std::u16string_view(number));
  blocks->manual.Grow() = entry;
}

bool RemoveManualRecipient(RecipientBlocks* blocks, int index) {
  if (index < 0 || index >= blocks->manual.count()) return false;
  blocks->manual.RemoveAt(index);
  return true;
}

bool RemoveMember(RecipientBlocks* blocks, int group, std::u16string_view key) {
  if (group < 0 || group >= blocks->chosenGroups.count() || key.empty()) return false;
  GroupEntry& entry = blocks->chosenGroups[group];
  // The added leading ";" lets the first key match like the others. Removing 2 from "1;2;3;" turns
  // ";1;2;3;" into ";1;3;", and "1;3;" is stored.
  std::u16string list = u";";
  list += FieldText(entry.members);
  std::u16string find = u";";
  find += key;
  find += u';';
  ReplaceAll(&list, find, u";");
  CopyToField(entry.members, std::u16string_view(list).substr(1));
  // True means that the group and key were usable, not that the key was found; without a match the
  // list is stored unchanged.
  return true;
}

RecordBlock<AddressEntry> CompileRecipients(const RecipientBlocks& blocks) {
  RecordBlock<AddressEntry> list = blocks.chosenPersons;
  for (int m = 0; m < blocks.manual.count(); ++m) list.Grow() = blocks.manual[m];
  for (int p = 0; p < blocks.bookPersons.count(); ++p) {
    // Chosen persons have left the book block, so nobody already copied from there is appended
    // again.
    if (InAnyGroup(blocks.bookPersons[p], blocks.chosenGroups)) list.Grow() = blocks.bookPersons[p];
  }
  return list;
}

PreviewRecipientList PreviewRecipients(const RecipientBlocks& blocks) {
  PreviewRecipientList list;
  for (int m = 0; m < blocks.manual.count(); ++m) list.entries.push_back(blocks.manual[m]);
  for (int p = 0; p < blocks.bookPersons.count(); ++p) {
    if (InAnyGroup(blocks.bookPersons[p], blocks.chosenGroups)) list.entries.push_back(blocks.bookPersons[p]);
  }
  // Taken before the chosen persons are appended, so it is the index of the first of them, or the
  // list's size when there are none.
  list.firstChosenPerson = list.entries.size();
  for (int c = 0; c < blocks.chosenPersons.count(); ++c) list.entries.push_back(blocks.chosenPersons[c]);
  return list;
}

}  // namespace fax
