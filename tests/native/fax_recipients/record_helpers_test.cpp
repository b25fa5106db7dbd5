// ReplaceAll, RemoveRecordAt and the record blocks built from outside files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fax/recipients/record_block.h"
#include "fax/recipients/replace_all.h"
#include "fax_test_records.h"

namespace fax {
namespace {

struct ReplaceCase {
  const char* name;
  std::u16string text;
  std::u16string find;
  std::u16string replacement;
  std::u16string expected;
};

// Neighbouring entries share a semicolon: replacing ";1;" by ";" in ";1;1;" leaves ";1;", which
// has to match again to end as ";". The "aba" row sets the opposite bound: a replacement that
// itself contains the text searched for is not searched again, so each "a" is doubled just once.
// An empty search text changes nothing.
const ReplaceCase kReplaceCases[] = {
    {"absent", u"ABC", u"REC", u"", u"ABC"},
    {"every_occurrence", u"RECXREC", u"REC", u"", u"X"},
    {"occurrence_joined_by_a_removal_is_found", u"RERECC", u"REC", u"", u""},
    {"member_removed_once_per_entry", u";1;2;1;", u";1;", u";", u";2;"},
    {"adjacent_entries_removed", u";1;1;", u";1;", u";", u";"},
    {"replacement_holding_find_ends", u"aba", u"a", u"aa", u"aabaa"},
    {"empty_find", u"abc", u"", u"x", u"abc"},
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase> {};

// In "RERECC" taking out the inner REC joins "RE" and "C" into a new REC, which must go too. A
// single pass that only moves forward would leave it behind.
TEST_P(ReplaceAllTest, Replaces) {
  const ReplaceCase& c = GetParam();
  std::u16string text = c.text;
  ReplaceAll(&text, c.find, c.replacement);
  EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReplaceAllTest, testing::ValuesIn(kReplaceCases),
                         [](const testing::TestParamInfo<ReplaceCase>& p) { return std::string(p.param.name); });

TEST(ReplaceAllLimitTest, ResultNeverExceeds1000Characters) {
  std::u16string text(1000, u'a');
  // Doubling each letter would give 2000 characters. The text is already at the limit, so it comes
  // out with the same 1000.
  ReplaceAll(&text, u"a", u"aa");
  EXPECT_EQ(text, std::u16string(1000, u'a'));
}

// RemoveRecordAt on a block of three 4-byte records with two guard bytes after it.
struct RemoveCase {
  const char* name;
  std::size_t index;
  std::vector<std::uint8_t> expected;
};

// The block keeps its 12 bytes in each case: a removal shifts the later records down by 4 and
// clears the last 4. Index 3 is one past the end and must change nothing.
const RemoveCase kRemoveCases[] = {
    {"first", 0, {2, 2, 2, 2, 3, 3, 3, 3, 0, 0, 0, 0}},
    {"middle", 1, {1, 1, 1, 1, 3, 3, 3, 3, 0, 0, 0, 0}},
    {"last", 2, {1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}},
    {"outside", 3, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}},
};

class RemoveRecordAtTest : public testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveRecordAtTest, MovesLaterRecordsDownAndZeroesTheLast) {
  std::vector<std::uint8_t> block = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0xEE, 0xEE};
  // The size passed is 12 although the vector holds 14 bytes, which puts the two guards outside
  // the block. Shifting one record too many would pull 0xEE into it, and clearing too far would
  // wipe the guards.
  RemoveRecordAt(block.data(), 12, 4, GetParam().index);
  std::vector<std::uint8_t> expected = GetParam().expected;
  expected.push_back(0xEE);
  expected.push_back(0xEE);
  EXPECT_EQ(block, expected);
}

INSTANTIATE_TEST_SUITE_P(Indexes, RemoveRecordAtTest, testing::ValuesIn(kRemoveCases),
                         [](const testing::TestParamInfo<RemoveCase>& p) { return std::string(p.param.name); });

// Counts of "CountInfo" are trusted only as far as the file holds whole records, and a
// file holding more than its count is kept only as far as the count goes.
struct CountCase {
  const char* name;
  long count;
  std::size_t fileBytes;
  int expected;
};

// The result is the smaller of the count and the number of whole records, and not less than zero.
// A count of 3 over two records and 100 bytes gives 2, because 100 bytes are less than a record.
// The 32 bytes of the last row do not make up even one.
const CountCase kCountCases[] = {
    {"count_within_file", 2, 3 * sizeof(AddressEntry), 2},
    {"count_beyond_file", 5, 2 * sizeof(AddressEntry), 2},
    {"partial_record_ignored", 3, 2 * sizeof(AddressEntry) + 100, 2},
    {"negative_count_reads_as_none", -1, 2 * sizeof(AddressEntry), 0},
    {"zero_count_keeps_nothing_of_a_full_file", 0, 40 * sizeof(AddressEntry), 0},
    {"missing_file_reads_as_32_zero_bytes", 4, 32, 0},
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class RecordBlockCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(RecordBlockCountTest, KeepsTheCountedWholeRecordsOnly) {
  const CountCase& c = GetParam();
  std::vector<std::uint8_t> file(c.fileBytes);
  // Fills each record with its own number, 1 for the first and 2 for the second, so kept records
  // that were shifted or swapped would differ from the file.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i / sizeof(AddressEntry) + 1);
  const RecordBlock<AddressEntry> block(file, c.count);
  EXPECT_EQ(block.count(), c.expected);
  const std::size_t kept = static_cast<std::size_t>(c.expected) * sizeof(AddressEntry);
  // Asserted before the bytes are compared, because std::equal below would read past the end of a
  // shorter block.
  ASSERT_EQ(block.byteSize(), kept);
  EXPECT_TRUE(std::equal(block.bytes(), block.bytes() + kept, file.begin())) << "the records in file order";
}

INSTANTIATE_TEST_SUITE_P(Counts, RecordBlockCountTest, testing::ValuesIn(kCountCases),
                         [](const testing::TestParamInfo<CountCase>& p) { return std::string(p.param.name); });

TEST(RecordBlockTest, RemovalKeepsTheBlockSizeWithAZeroTailAndGrowthReallocatesToCountPlusOne) {
  RecordBlock<AddressEntry> block(test::FileOf(std::vector<AddressEntry>{test::Person(u"1", u"A"), test::Person(u"2", u"B")}), 2);
  block.RemoveAt(0);
  ASSERT_EQ(block.count(), 1);
  EXPECT_EQ(test::NameOf(block[0]), u"B");
  EXPECT_EQ(block.byteSize(), 2 * sizeof(AddressEntry));
  const AddressEntry zero{};
  // Checks that the moved record leaves no second copy of itself behind the last counted one.
  EXPECT_EQ(std::memcmp(block.bytes() + sizeof(AddressEntry), &zero, sizeof(zero)), 0);
  // Grow makes room for one record after the counted ones and returns it for assignment. It works
  // from the count, 1 + 1, and not from the two records the block already occupies, so the size
  // stays at two records instead of rising to three.
  block.Grow() = test::Person(u"3", u"C");
  EXPECT_EQ(block.count(), 2);
  EXPECT_EQ(test::NameOf(block[1]), u"C");
  EXPECT_EQ(block.byteSize(), 2 * sizeof(AddressEntry));
}

}  // namespace
}  // namespace fax
