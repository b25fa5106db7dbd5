// What the sheet makes of the stored values at its start, and the bytes OK writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fax/recipients/fixed_text.h"
#include "fax/recipients/send_options_data.h"
#include "fax_test_records.h"

namespace fax {
namespace {

using test::Person;

// All other fields stay zero or empty, so a test sets just the values it is about and can tell
// them from the loader's defaults.
CoverPageSettings Paper(std::int16_t width, std::int16_t height, std::int16_t orientation) {
  CoverPageSettings settings{};
  settings.paperWidth = width;
  settings.paperHeight = height;
  settings.orientation = orientation;
  return settings;
}

// Every input is left as StoredInputs{} makes it. Paper, orientation and logo must then come from
// defaults and not from a zeroed record, while style, sender and address books stay zero or empty.
// The paper is in tenths of a millimetre: 2159 by 2794 is 215.9 by 279.4 mm, Letter.
TEST(LoadSendOptionsTest, EmptyRegistryGivesLetterPortraitAndTheLogoDefaults) {
  const SendOptionsData data = LoadSendOptionsData(StoredInputs{});
  EXPECT_EQ(data.cover.paperWidth, 2159);
  EXPECT_EQ(data.cover.paperHeight, 2794);
  EXPECT_EQ(data.cover.orientation, 1);
  EXPECT_EQ(data.cover.logoZoom, 100);
  EXPECT_EQ(data.cover.logoX, 50);
  EXPECT_EQ(data.cover.logoY, 50);
  EXPECT_EQ(data.cover.style, 0);
  EXPECT_EQ(FieldText(data.cover.sender.name), u"");
  EXPECT_EQ(data.blocks.bookPersons.count(), 0);
  EXPECT_EQ(data.blocks.bookGroups.count(), 0);
}

TEST(LoadSendOptionsTest, DriverPaperAndSenderOverStoredSettingsWhichKeepTheRest) {
  // The 1 by 2 paper differs from both the driver's size and the Letter default, so a stored size
  // that wrongly survives would show up.
  CoverPageSettings stored = Paper(1, 2, 1);
  stored.style = 3;
  stored.logoZoom = 250;
  stored.logoX = 7;
  stored.logoY = 9;
  CopyToField(stored.subject, std::u16string_view(u"Subject"));
  stored.sender = Person(u"", u"Old sender");
  CoverPageSettings driver = Paper(2970, 2100, 2);
  driver.sender = Person(u"", u"New sender");
  driver.style = 5;  // only sender and paper are taken from the driver's record

  StoredInputs inputs;
  inputs.coverPout = BytesOf(stored);
  inputs.coverUi = BytesOf(driver);
  const SendOptionsData data = LoadSendOptionsData(inputs);
  // The driver's 2970 by 2100 comes out with its sides swapped, the shorter one as the width,
  // while the orientation stays 2. Code that reads the loaded paper must not take the width for
  // the longer side just because of the orientation.
  EXPECT_EQ(data.cover.paperWidth, 2100);
  EXPECT_EQ(data.cover.paperHeight, 2970);
  EXPECT_EQ(data.cover.orientation, 2);
  EXPECT_EQ(data.cover.style, 3);
  EXPECT_EQ(data.cover.logoZoom, 250);
  EXPECT_EQ(data.cover.logoX, 7);
  EXPECT_EQ(data.cover.logoY, 9);
  EXPECT_EQ(FieldText(data.cover.subject), u"Subject");
  EXPECT_EQ(FieldText(data.cover.sender.name), u"New sender");
}

// A value of the wrong length is dropped whole, not cut to the record. With one byte too many,
// neither the paper nor the sender of an otherwise good driver record gets through, and the Letter
// default applies.
TEST(LoadSendOptionsTest, ValueLongerThanItsRecordReadsAsZero) {
  CoverPageSettings driver = Paper(2970, 2100, 2);
  driver.sender = Person(u"", u"Sender");
  StoredInputs inputs;
  inputs.coverUi = BytesOf(driver);
  inputs.coverUi.push_back(0);  // 1633 bytes
  const SendOptionsData data = LoadSendOptionsData(inputs);
  EXPECT_EQ(data.cover.paperWidth, 2159);
  EXPECT_EQ(data.cover.paperHeight, 2794);
  EXPECT_EQ(FieldText(data.cover.sender.name), u"");
}

// The smaller of count and file decides: 5 counted persons with 2 records give 2. The group count
// of -1 gives 0 although the file holds a record, so a negative number never reaches a size
// calculation.
TEST(LoadSendOptionsTest, CountsAreCutToTheFilesAndNegativeCountsReadAsNone) {
  CountRecord counts{};
  counts.persons = 5;
  counts.groups = -1;
  StoredInputs inputs;
  inputs.countInfo = BytesOf(counts);
  inputs.users = test::FileOf(std::vector<AddressEntry>{Person(u"1", u"A"), Person(u"2", u"B")});
  inputs.groups = test::FileOf(std::vector<GroupEntry>{test::Group(u"G", u"1;")});
  const SendOptionsData data = LoadSendOptionsData(inputs);
  EXPECT_EQ(data.blocks.bookPersons.count(), 2);
  EXPECT_EQ(data.blocks.allPersons.count(), 2);
  EXPECT_EQ(data.blocks.bookGroups.count(), 0);
}

// Address books longer than their counts: the sheet keeps the counted records only, in
// both copies of the persons.
TEST(LoadSendOptionsTest, FilesLongerThanTheirCountsAreKeptOnlyAsFarAsTheCounts) {
  CountRecord counts{};
  counts.persons = 1;
  counts.groups = 2;
  StoredInputs inputs;
  inputs.countInfo = BytesOf(counts);
  inputs.users = test::FileOf(std::vector<AddressEntry>(300, Person(u"1", u"A")));
  inputs.groups = test::FileOf(std::vector<GroupEntry>(50, test::Group(u"G", u"1;")));
  const SendOptionsData data = LoadSendOptionsData(inputs);
  // Sizes in bytes are compared here: 1 of the 300 person records and 2 of the 50 group records
  // may remain.
  EXPECT_EQ(data.blocks.bookPersons.byteSize(), sizeof(AddressEntry));
  EXPECT_EQ(data.blocks.allPersons.byteSize(), sizeof(AddressEntry));
  EXPECT_EQ(data.blocks.bookGroups.byteSize(), 2 * sizeof(GroupEntry));
  EXPECT_EQ(test::NameOf(data.blocks.allPersons[0]), u"A");
}

// Outside records may fill a field to its end: every text ends inside its width.
TEST(LoadSendOptionsTest, FieldsFilledToTheirWidthAreCutBeforeUse) {
  AddressEntry full{};
  // The loop writes the last character too, so the field holds no NUL. Reading it as text without
  // a cut would run on into the next field.
  for (char16_t& c : full.name) c = u'n';
  GroupEntry group{};
  for (char16_t& c : group.name) c = u'g';
  for (char16_t& c : group.members) c = u';';
  CoverPageSettings driver = Paper(2100, 2970, 1);
  for (char16_t& c : driver.sender.company) c = u'c';
  DriverPathRecord path{};
  // The folder is a field of single bytes, unlike the char16_t texts above, so memset can fill it
  // to the end.
  std::memset(path.driverFolder, 'd', sizeof(path.driverFolder));
  CountRecord counts{};
  counts.persons = 1;
  counts.groups = 1;

  StoredInputs inputs;
  inputs.coverUi = BytesOf(driver);
  inputs.countInfo = BytesOf(counts);
  inputs.driverPath = BytesOf(path);
  inputs.users = test::FileOf(std::vector<AddressEntry>{full});
  inputs.groups = test::FileOf(std::vector<GroupEntry>{group});
  const SendOptionsData data = LoadSendOptionsData(inputs);
  // The cut costs one character: the last place becomes NUL and kTextChars - 1 characters remain.
  // Both copies of the persons are checked, as each could be cut separately.
  EXPECT_EQ(FieldText(data.blocks.bookPersons[0].name), std::u16string(kTextChars - 1, u'n'));
  EXPECT_EQ(FieldText(data.blocks.allPersons[0].name), std::u16string(kTextChars - 1, u'n'));
  EXPECT_EQ(FieldText(data.blocks.bookGroups[0].name), std::u16string(kTextChars - 1, u'g'));
  EXPECT_EQ(data.blocks.bookGroups[0].members[kMemberListChars - 1], u'\0');
  EXPECT_EQ(data.cover.sender.company[kTextChars - 1], u'\0');
  EXPECT_EQ(FieldText(data.driverPath.driverFolder), std::string(kDriverFolderBytes - 1, 'd'));
}

TEST(SavedOutputsTest, CountPoutKeepsTheDriversBytesAroundTheRecipientCount) {
  CountRecord counts{};
  counts.writerData[0] = 0x11;
  counts.writerData[3] = 0x44;
  counts.persons = 2;
  // There is no groups file, so no groups are loaded, yet these two bytes must come back unchanged
  // in countPout. The two different bytes also reveal their order: 0x0706 is written as 06 07.
  counts.groups = 0x0706;
  StoredInputs inputs;
  inputs.countInfo = BytesOf(counts);
  inputs.users = test::FileOf(std::vector<AddressEntry>{Person(u"1", u"A"), Person(u"2", u"B")});
  SendOptionsData data = LoadSendOptionsData(inputs);
  // The order matters: the moved person becomes the first recipient and the manual one the second,
  // which is the record read back below. The assertion stops the test early because the later
  // checks need both.
  ASSERT_TRUE(MovePersonToRecipients(&data.blocks, 1));
  AddManualRecipient(&data.blocks, u"M", u"0 1");

  const SavedOutputs out = BuildSavedOutputs(data);
  EXPECT_EQ(out.recipients, 2);
  // Four writer bytes come first, then the recipient count as 16 bits with the low byte first (2,
  // 0), then the untouched group count.
  EXPECT_EQ(out.countPout, (std::vector<std::uint8_t>{0x11, 0, 0, 0x44, 2, 0, 0x06, 0x07}));
  ASSERT_EQ(out.coverPout.size(), sizeof(CoverPageSettings));
  EXPECT_EQ(std::memcmp(out.coverPout.data(), &data.cover, sizeof(CoverPageSettings)), 0);
  // The size has to be right before the second record is copied out, or the memcpy below would
  // read past the end of the file.
  ASSERT_EQ(out.recipientFile.size(), 2 * sizeof(AddressEntry));
  AddressEntry second{};
  std::memcpy(&second, out.recipientFile.data() + sizeof(AddressEntry), sizeof(second));
  EXPECT_EQ(FieldText(second.name), u"M");
  // The number was entered as "0 1", so the space is dropped on the way to the file.
  EXPECT_EQ(FieldText(second.fax), u"01");
}

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores, as GoogleTest requires.
struct DriverFileCase {
  const char* name;
  std::size_t folderChars;
  bool fits;
};

// prefix "ABC" + "ML.CHM" is 9 characters; the path and its NUL must fit 260.
const DriverFileCase kDriverFileCases[] = {
    {"fits_exactly", 250, true},
    {"one_too_long", 251, false},
    {"empty_folder_gives_the_bare_name", 0, true},
};

class DriverFileTest : public testing::TestWithParam<DriverFileCase> {};

// With 251 folder characters the path has 251 + 9 = 260, and its NUL makes 261, so no path comes
// back instead of a shortened one. The folder is joined as it stands, with no separator added.
TEST_P(DriverFileTest, TooLongCountsAsMissing) {
  const DriverFileCase& c = GetParam();
  const std::u16string folder(c.folderChars, u'd');
  const std::optional<std::u16string> path = DriverFile(folder, u"ABC", u"ML.CHM");
  // This must be an ASSERT: going on after a mismatch could dereference an empty optional.
  ASSERT_EQ(path.has_value(), c.fits);
  if (c.fits) {
    EXPECT_EQ(*path, folder + u"ABCML.CHM");
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, DriverFileTest, testing::ValuesIn(kDriverFileCases),
                         [](const testing::TestParamInfo<DriverFileCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace fax
