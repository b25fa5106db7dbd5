// Record files come back from disk: whatever their bytes, a lookup ends with a status,
// never with a seek or a read outside the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/session/record_file.h"
#include "tests/native/preview/preview_test_support.h"

namespace tanzelot::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the length low byte first on any host, so 0xFFFFFFF0 becomes F0 FF FF FF. The length is
// not checked against what follows, which lets a test claim a false one.
Bytes Header(const char magic[4], uint32_t length) {
  Bytes bytes(magic, magic + 4);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
  return bytes;
}

// One well-formed record.
Bytes Record(const std::string& name, const Bytes& data) {
  // The length counts the name, its terminator and the data, but not the eight header bytes: "One"
  // with one data byte gives 3 + 1 + 1 = 5.
  Bytes bytes = Header("WQRF", static_cast<uint32_t>(name.size() + 1 + data.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.push_back(0);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Adds no terminator; a case that spells out a record by hand appends Bytes{0} after the name.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

class RecordFileTest : public ::testing::Test {
 protected:
  // Writes `bytes` and opens them for reading.
  void OpenBytes(const Bytes& bytes) {
    path_ = folder_.PathOf("records.bin");
    WriteWholeFile(path_, bytes);
    ASSERT_EQ(file_.OpenForReading(path_.c_str()), 0);
  }

  // Declared before file_ and so destroyed after it: the record file is closed by the time the
  // folder is removed, which matters where open files cannot be deleted.
  ScratchFolder folder_;
  std::string path_;
  RecordFile file_;
};

TEST_F(RecordFileTest, WritesMagicLittleEndianLengthNameAndData) {
  const std::string path = folder_.PathOf("layout.bin");
  {
    // The inner block destroys the holder before the file is read back, so buffered bytes are on
    // disk by then.
    RecordFile out;
    ASSERT_EQ(out.OpenForWriting(path.c_str()), 0);
    const uint8_t data[] = {1, 2, 3};
    ASSERT_EQ(WriteRecord(out.stream(), 3, "Ab", data), 0);
    ASSERT_EQ(WriteRecord(out.stream(), 0, "", nullptr), 0);
  }  // closed by the holder
  // The first length is 2 + 1 + 3 = 6. The second record has an empty name and no data, so its
  // length is 1 for the terminator alone, and null data is accepted with size 0.
  const Bytes expected = {'W', 'Q', 'R', 'F', 6, 0, 0, 0, 'A', 'b', 0, 1, 2, 3,
                          'W', 'Q', 'R', 'F', 1, 0, 0, 0, 0};
  EXPECT_EQ(ReadWholeFile(path), expected);
}

TEST_F(RecordFileTest, FindsEveryRecordWrittenAndReadsItsData) {
  // A name of exactly the greatest length must still be found; the next test goes beyond it.
  const std::string longest(kMaxRecordNameLength, 'n');
  struct Written {
    std::string name;
    Bytes data;
  };
  // The list covers the edges: a record without data, the longest name, a repeated name, and 70000
  // bytes, whose length no longer fits in 16 bits.
  const std::vector<Written> written = {
      {"UiInfo", {16, 0, 0, 0, 0, 0, 0, 0, 200, 1, 0, 0, 150, 0, 0, 0}},
      {"Empty", {}},
      {longest, Text("edge")},
      {"Twice", Text("first")},
      {"Twice", Text("second, ignored")},
      {"Big", Bytes(70000, 0x5A)},
  };
  const std::string path = folder_.PathOf("round.bin");
  {
    RecordFile out;
    ASSERT_EQ(out.OpenForWriting(path.c_str()), 0);
    for (const Written& w : written) {
      ASSERT_EQ(WriteRecord(out.stream(), static_cast<int32_t>(w.data.size()), w.name.c_str(), w.data.data()), 0);
    }
    ASSERT_EQ(out.Close(), 0);
  }
  ASSERT_EQ(file_.OpenForReading(path.c_str()), 0);
  // Looked up in reverse order, so each lookup must start over from the beginning.
  for (auto it = written.rbegin(); it != written.rend(); ++it) {
    // A lookup stops at the first record of a name, so the second "Twice" cannot be reached and
    // only the first is compared.
    if (it->name == "Twice" && it->data == Text("second, ignored")) continue;
    SCOPED_TRACE(it->name);
    int64_t size = -1;
    ASSERT_EQ(FindRecord(file_.stream(), it->name.c_str(), &size), 0);
    EXPECT_EQ(size, static_cast<int64_t>(it->data.size()));
    // The extra byte is a guard: it must still be 0xEE after the read. It also gives the empty
    // record a buffer that is not null.
    Bytes data(it->data.size() + 1, 0xEE);
    ASSERT_EQ(ReadRecord(file_.stream(), it->name.c_str(), static_cast<int32_t>(it->data.size()), data.data()), 0);
    EXPECT_EQ(Bytes(data.begin(), data.end() - 1), it->data);
    EXPECT_EQ(data.back(), 0xEE);
  }
}

TEST_F(RecordFileTest, NameBeyondSixtyThreeCharactersIsWrittenButNeverFound) {
  const std::string tooLong(70, 'x');
  // The bytes come from Record rather than WriteRecord, so only the lookup is tested. The long
  // record's length is 70 + 1 + 6 = 77, and the walk needs it to reach "After".
  OpenBytes(Join({Record(tooLong, Text("hidden")), Record("After", Text("seen"))}));
  EXPECT_EQ(FindRecord(file_.stream(), tooLong.c_str()), record_status::kIoFailure);
  // The walk steps over the long-named record to the next one.
  char data[4] = {};
  EXPECT_EQ(ReadRecord(file_.stream(), "After", 4, data), 0);
  EXPECT_EQ(std::string(data, 4), "seen");
}

// One damaged or unhelpful file and the status that both FindRecord and ReadRecord must give for
// it. The label becomes part of the test's name, so it has to be unique and use only letters,
// digits and underscores.
struct LookupCase {
  const char* label;
  Bytes file;
  int status;
};

// GoogleTest finds this through the namespace of LookupCase; without it a failure would print the
// struct's raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.label; }

// Every file below lacks a findable "Want".
const LookupCase kLookupCases[] = {
    // not there
    {"empty_file", {}, record_status::kIoFailure},
    {"other_names_only", Join({Record("One", Text("1")), Record("Two", Text("22"))}), record_status::kIoFailure},
    {"header_cut_after_magic", Join({Record("One", {}), Text("WQRF"), Bytes{5, 0}}), record_status::kIoFailure},
    {"wanted_name_longer_in_file", Record("Wanted", Text("x")), record_status::kIoFailure},
    // foreign
    {"first_magic_wrong", Join({Text("XQRF"), Record("Want", Text("x"))}), record_status::kNotRecordFile},
    {"later_magic_wrong", Join({Record("One", Text("1")), Header("WQRX", 5), Text("Want"), Bytes{0}}),
     record_status::kBrokenRecord},
    // impossible lengths
    {"length_negative", Join({Header("WQRF", 0xFFFFFFF0u), Text("Want"), Bytes{0}}), record_status::kBrokenRecord},
    {"length_zero", Join({Header("WQRF", 0), Record("Want", Text("x"))}), record_status::kBrokenRecord},
    {"length_past_end", Join({Header("WQRF", 100), Text("Want"), Bytes{0, 1, 2}}), record_status::kBrokenRecord},
    {"length_huge_after_a_record", Join({Record("One", Text("1")), Header("WQRF", 0x7FFFFFFFu), Text("Want"), Bytes{0}}),
     record_status::kBrokenRecord},
    {"length_shorter_than_name", Join({Header("WQRF", 3), Text("Want"), Bytes{0}, Record("Want", {})}),
     record_status::kBrokenRecord},
};

class RecordLookupTest : public RecordFileTest, public ::testing::WithParamInterface<LookupCase> {};

// A wrong magic at the very start means a foreign file, while one after a good record means a
// broken record. A file that ends before a full header counts as "not found". Lengths are judged
// before the name: 0xFFFFFFF0 is -16 as a signed number, 0 leaves no room for a terminator, and
// 100 exceeds the 7 bytes present. With length 3 the name "Want" has no terminator inside its
// record, and the good "Want" behind it must not be reached.
TEST_P(RecordLookupTest, EndsWithStatus) {
  OpenBytes(GetParam().file);
  // An unlikely start value shows that a failed lookup leaves the caller's size alone; the 0x33
  // fill below does the same for the data.
  int64_t size = -7;
  EXPECT_EQ(FindRecord(file_.stream(), "Want", &size), GetParam().status);
  EXPECT_EQ(size, -7);
  char data[8];
  std::memset(data, 0x33, sizeof data);
  EXPECT_EQ(ReadRecord(file_.stream(), "Want", 1, data), GetParam().status);
  EXPECT_EQ(data[0], 0x33);
}

INSTANTIATE_TEST_SUITE_P(Files, RecordLookupTest, ::testing::ValuesIn(kLookupCases),
                         [](const ::testing::TestParamInfo<LookupCase>& p) { return p.param.label; });

TEST_F(RecordFileTest, ReadsNoMoreThanTheRecordHolds) {
  OpenBytes(Join({Record("Short", Text("abc")), Record("Next", Text("defgh"))}));
  char data[8];
  std::memset(data, 0x33, sizeof data);
  // Four bytes would run into the next record.
  EXPECT_EQ(ReadRecord(file_.stream(), "Short", 4, data), record_status::kIoFailure);
  EXPECT_EQ(ReadRecord(file_.stream(), "Short", 2, data), 0);
  // The third byte still holds the fill, so the read of two stopped in time and the refused read
  // of four had not written there either.
  EXPECT_EQ(std::string(data, 3), "ab\x33");
  EXPECT_EQ(ReadRecord(file_.stream(), "Short", -1, data), record_status::kBadArgument);
  EXPECT_EQ(ReadRecord(file_.stream(), "Short", 1, nullptr), record_status::kBadArgument);
  EXPECT_EQ(FindRecord(file_.stream(), nullptr), record_status::kBadArgument);
  EXPECT_EQ(FindRecord(nullptr, "Short"), record_status::kBadArgument);
}

TEST_F(RecordFileTest, WriteRefusesBadArgumentsAndReportsAStreamThatTakesNothing) {
  const std::string path = folder_.PathOf("write.bin");
  RecordFile out;
  ASSERT_EQ(out.OpenForWriting(path.c_str()), 0);
  const uint8_t data[1] = {9};
  EXPECT_EQ(WriteRecord(nullptr, 1, "N", data), record_status::kBadArgument);
  EXPECT_EQ(WriteRecord(out.stream(), 1, nullptr, data), record_status::kBadArgument);
  EXPECT_EQ(WriteRecord(out.stream(), -1, "N", data), record_status::kBadArgument);
  EXPECT_EQ(WriteRecord(out.stream(), 1, "N", nullptr), record_status::kBadArgument);
  // Adding the name and terminator gives 0x7FFFFFFF + 2, too much for a signed 32-bit length. The
  // refusal must come before data is touched, as only one byte is there.
  EXPECT_EQ(WriteRecord(out.stream(), 0x7FFFFFFF, "N", data), record_status::kBadArgument);
  ASSERT_EQ(out.Close(), 0);
  // An empty file proves that the refused calls did not leave even a magic behind.
  EXPECT_TRUE(ReadWholeFile(path).empty());

  // A stream opened for reading accepts no bytes.
  ASSERT_EQ(out.OpenForReading(path.c_str()), 0);
  EXPECT_EQ(WriteRecord(out.stream(), 1, "N", data), record_status::kIoFailure);
}

TEST_F(RecordFileTest, OpenAndCloseFailuresGiveThree) {
  RecordFile file;
  // Closing a holder that has nothing open is reported as a failure, not ignored.
  EXPECT_EQ(file.Close(), record_status::kIoFailure);
  EXPECT_EQ(file.OpenForReading(folder_.PathOf("missing.bin").c_str()), record_status::kIoFailure);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.OpenForWriting(folder_.PathOf("no-folder/x.bin").c_str()), record_status::kIoFailure);
  // A null path counts as a failed open here, unlike the null arguments of FindRecord and
  // WriteRecord, which give kBadArgument.
  EXPECT_EQ(file.OpenForWriting(nullptr), record_status::kIoFailure);
  // The same holder must still work after its failed opens. The first Close lets go of the stream,
  // so the second has nothing to close.
  ASSERT_EQ(file.OpenForWriting(folder_.PathOf("x.bin").c_str()), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(file.Close(), record_status::kIoFailure);
}

}  // namespace
}  // namespace tanzelot::test
