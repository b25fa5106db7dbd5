#pragma once
// The recipients page without windows: the address-book side (persons and groups not
// chosen), the recipient side (chosen persons, chosen groups with their editable member
// lists, manual entries), the recipient count and the list compiled at OK.
#include <string_view>
#include <vector>

#include "fax/recipients/record_block.h"
#include "fax/recipients/records.h"

namespace fax {

struct RecipientBlocks {
  RecordBlock<AddressEntry> bookPersons;   // persons still on the address-book side
  RecordBlock<AddressEntry> allPersons;    // untouched copy of the address book
  RecordBlock<AddressEntry> manual;        // typed recipients
  RecordBlock<AddressEntry> chosenPersons;
  RecordBlock<GroupEntry> chosenGroups;        // member lists may be edited
  RecordBlock<GroupEntry> chosenGroupsLoaded;  // the same groups as loaded
  RecordBlock<GroupEntry> bookGroups;
};

// Every recipient counts once: manual entries, chosen persons, and each book person who
// belongs to at least one chosen group.
int CountRecipients(const RecipientBlocks& blocks);

// ">" takes a typed entry or the selected address-book row while there is room;
// "<" needs a recipient or a chosen group (a group may have no members left).
bool AddEnabled(int total, bool nameEmpty, bool faxEmpty, bool bookRowSelected);
bool RemoveEnabled(int total, const RecipientBlocks& blocks);

// Whether adding book group `group` keeps the recipients at or below the limit.
bool CheckGroupLimit(const RecipientBlocks& blocks, int group);

// Moves person `index` between the book and the chosen side; false when there is none.
bool MovePersonToRecipients(RecipientBlocks* blocks, int index);
bool MovePersonToBook(RecipientBlocks* blocks, int index);

// Moves a group; going back, the book receives the group as it was loaded, so member
// removals are undone.
bool MoveGroupToRecipients(RecipientBlocks* blocks, int group);
bool MoveGroupToBook(RecipientBlocks* blocks, int group);

// Appends a typed recipient with only name and fax number (spaces removed from the fax
// number). Texts are cut to their fields.
void AddManualRecipient(RecipientBlocks* blocks, std::u16string_view name, std::u16string_view fax);
// Removes manual entry `index`; false when there is none.
bool RemoveManualRecipient(RecipientBlocks* blocks, int index);

// Removes `key` from the member list of chosen group `group` (the loaded copy keeps it).
bool RemoveMember(RecipientBlocks* blocks, int group, std::u16string_view key);

// The fax number as stored: every space removed.
std::u16string WithoutSpaces(std::u16string_view text);

// The recipient list written at OK: the chosen persons, then the manual entries in order,
// then every book person who belongs to a chosen group, once each, in address-book order.
// The block keeps the chosen persons' block as it is (a zeroed tail included).
RecordBlock<AddressEntry> CompileRecipients(const RecipientBlocks& blocks);

// The recipients as the cover-sheet preview lists them: the manual entries, every book
// person who belongs to a chosen group (once each), then the chosen persons, which start
// at `firstChosenPerson`.
struct PreviewRecipientList {
  std::vector<AddressEntry> entries;
  std::size_t firstChosenPerson = 0;
};
PreviewRecipientList PreviewRecipients(const RecipientBlocks& blocks);

}  // namespace fax
