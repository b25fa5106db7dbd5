// The recipient library's registry values and data files on a real registry and file
// system: what a value longer than its record reads as, and that OK's results are all
// written or reported as failed, with the earlier recipient file left whole.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/win/html_help.h"
#include "fax/recipients/data_files_win.h"
#include "fax/recipients/registry_binary_win.h"
#include "fax/recipients/send_options_store_win.h"
#include "private_temp_folder.h"

namespace fax {
namespace {

// Runs the recipient library's reads and saves against HKEY_CURRENT_USER and a private temp
// folder. A StoreTest case seeds state with SetValue, WriteWholeFile or a first WriteSavedOutputs,
// runs the call under test, then compares raw bytes. Fill bytes tell the saves apart: 0x11 marks
// what was there earlier, 0x22 the later save. Failures are provoked for real, by a file handle
// without sharing, a deny entry on the key, or a file in the folder's place. Since kPrefix names
// the same key for every case, that key is deleted before and after each one.
const std::wstring kPrefix = L"STORETEST";

class StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // File names are appended to temp_ without a separator, so this path has to end in a
    // backslash.
    temp_ = test::UsePrivateTempFolder(L"faxstore");
    // An aborted run may have left values behind, which would spoil the tests that expect none.
    // The result is ignored because the key is normally absent.
    RegDeleteTreeW(HKEY_CURRENT_USER, PcFaxKey(kPrefix).c_str());
  }
  void TearDown() override {
    // Has to come before the delete: an ASSERT that ends the permission test early skips its own
    // AllowAll and leaves a key that grants only reading and WRITE_DAC.
    AllowAll();
    RegDeleteTreeW(HKEY_CURRENT_USER, PcFaxKey(kPrefix).c_str());
  }

  static void SetValue(const wchar_t* name, const std::vector<std::uint8_t>& bytes) {
    // A failing ASSERT leaves only this helper, not the calling test, which then goes on without
    // the value.
    ASSERT_TRUE(WriteRegistryBinary(HKEY_CURRENT_USER, PcFaxKey(kPrefix).c_str(), name, bytes.data(), bytes.size()));
  }
  // Gives an empty vector for a value that is missing, not REG_BINARY, or longer than 4096 bytes;
  // tests take empty to mean that no value exists.
  static std::vector<std::uint8_t> Value(const wchar_t* name) {
    std::vector<std::uint8_t> bytes(4096);
    DWORD size = static_cast<DWORD>(bytes.size());
    if (RegGetValueW(HKEY_CURRENT_USER, PcFaxKey(kPrefix).c_str(), name, RRF_RT_REG_BINARY, nullptr, bytes.data(),
                     &size) != ERROR_SUCCESS) {
      return {};
    }
    // The call has replaced the buffer's capacity in size with the bytes actually stored, so the
    // comparison also checks the value's length.
    bytes.resize(size);
    return bytes;
  }
  std::wstring RecipientFile() const { return temp_ + L"PCFAXDAT\\" + kPrefix + L"REC.DAT"; }
  // Also false when the folder itself does not exist, since the search then fails in the same way.
  bool AnyTemporaryFileLeft() const {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((temp_ + L"PCFAXDAT\\*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
  }
  // Lifts a test's deny entries, so that the key can be deleted.
  static void AllowAll() {
    HKEY key;
    // Asks for WRITE_DAC alone, the one right to change the key that the deny test leaves granted.
    // A missing key is normal here, because TearDown calls this after every test.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, PcFaxKey(kPrefix).c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS) return;
    SECURITY_DESCRIPTOR open;
    InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION);
    // A DACL that is present but null grants everyone full access; an empty one would grant
    // nothing.
    SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE);
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &open);
    RegCloseKey(key);
  }

  // Fills all three parts with one byte value, so a single record left from another save shows up.
  // With 3 recipients the file part is 3 * sizeof(AddressEntry) bytes.
  static SavedOutputs Outputs(std::uint8_t fill, std::size_t recipients) {
    SavedOutputs out;
    out.coverPout.assign(sizeof(CoverPageSettings), fill);
    out.countPout.assign(sizeof(CountRecord), fill);
    out.recipientFile.assign(recipients * sizeof(AddressEntry), fill);
    out.recipients = static_cast<int>(recipients);
    return out;
  }

  std::wstring temp_;
};

struct ReadCase {
  const char* name;
  std::size_t stored;  // bytes of the value, 0 = no value
  // Leading bytes of the 8-byte result that must hold 0x5A; the remaining ones must be zero.
  std::size_t nonZeroRead;
};

const ReadCase kReadCases[] = {
    {"missing_value", 0, 0},
    {"exact_record", 8, 8},
    {"shorter_value_fills_the_start", 5, 5},
    {"longer_value_reads_all_zero", 9, 0},
};

class ReadRegistryBinaryTest : public StoreTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadRegistryBinaryTest, ReadsTheRecordOrZero) {
  const ReadCase& c = GetParam();
  // With 0 nothing is written, and as SetUp deleted the key, the read then meets a missing key as
  // well as a missing value.
  if (c.stored != 0) SetValue(L"CountInfo", std::vector<std::uint8_t>(c.stored, 0x5A));
  const std::vector<std::uint8_t> read = ReadRegistryBinary(HKEY_CURRENT_USER, PcFaxKey(kPrefix).c_str(), L"CountInfo", 8);
  std::vector<std::uint8_t> expected(8, 0);
  // A stored length of 5 expects five 0x5A and three zeros. A length of 9 expects eight zeros: a
  // value too long for the record is dropped whole, not cut to its first 8 bytes.
  std::fill(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(c.nonZeroRead), 0x5A);
  EXPECT_EQ(read, expected);
}

INSTANTIATE_TEST_SUITE_P(Values, ReadRegistryBinaryTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

// Absence cannot be told from the length of the result, which is 32 and not 0.
TEST_F(StoreTest, MissingDataFileReadsAs32ZeroBytes) {
  EXPECT_EQ(ReadWholeFile(temp_ + L"PCFAXDAT\\NOSUCHUSER.DAT"), std::vector<std::uint8_t>(32, 0));
}

TEST_F(StoreTest, SaveWritesAllThreeAndAShorterListLeavesNoOldRecord) {
  ASSERT_TRUE(WriteSavedOutputs(kPrefix, Outputs(0x11, 3)));
  ASSERT_TRUE(WriteSavedOutputs(kPrefix, Outputs(0x22, 1)));
  // Comparing the whole file checks its length too: overwriting in place would leave two 0x11
  // records after the new one.
  EXPECT_EQ(ReadWholeFile(RecipientFile()), std::vector<std::uint8_t>(sizeof(AddressEntry), 0x22));
  EXPECT_EQ(Value(L"CoverPagePout"), std::vector<std::uint8_t>(sizeof(CoverPageSettings), 0x22));
  EXPECT_EQ(Value(L"CountPout"), std::vector<std::uint8_t>(sizeof(CountRecord), 0x22));
  EXPECT_FALSE(AnyTemporaryFileLeft());
}

// A failed write must not pass for success: the cover-sheet program would print the
// earlier job's recipients.
TEST_F(StoreTest, LockedRecipientFileFailsTheSaveAndKeepsEverythingEarlier) {
  ASSERT_TRUE(WriteSavedOutputs(kPrefix, Outputs(0x11, 2)));
  // Share mode 0 refuses every other open of the file while this handle lives, so the save cannot
  // replace it.
  HANDLE lock = CreateFileW(RecipientFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteSavedOutputs(kPrefix, Outputs(0x22, 1)));
  // The handle must be closed before the file is read back, or its share mode would refuse that
  // read too.
  CloseHandle(lock);
  EXPECT_EQ(ReadWholeFile(RecipientFile()), std::vector<std::uint8_t>(2 * sizeof(AddressEntry), 0x11));
  EXPECT_EQ(Value(L"CountPout"), std::vector<std::uint8_t>(sizeof(CountRecord), 0x11));
  EXPECT_EQ(Value(L"CoverPagePout"), std::vector<std::uint8_t>(sizeof(CoverPageSettings), 0x11));
}

// Values that were missing before a save that failed are missing again afterwards.
TEST_F(StoreTest, LockedRecipientFileOnAFirstSaveLeavesNoValue) {
  const std::vector<std::uint8_t> earlier(sizeof(AddressEntry), 0x11);
  // The recipient file is seeded directly, because a save would also create the two registry
  // values that must be missing here.
  CreateDirectoryW((temp_ + L"PCFAXDAT").c_str(), nullptr);
  ASSERT_TRUE(WriteWholeFile(RecipientFile(), earlier.data(), earlier.size()));
  HANDLE lock = CreateFileW(RecipientFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteSavedOutputs(kPrefix, Outputs(0x22, 1)));
  CloseHandle(lock);
  EXPECT_EQ(ReadWholeFile(RecipientFile()), earlier);
  EXPECT_TRUE(Value(L"CountPout").empty());
  EXPECT_TRUE(Value(L"CoverPagePout").empty());
  EXPECT_FALSE(AnyTemporaryFileLeft());
}

// A value that cannot be written must not leave the new recipients beside the earlier
// count: the cover-sheet program would print another job's recipients.
TEST_F(StoreTest, KeyRefusingValuesFailsTheSaveAndKeepsEverythingEarlier) {
  ASSERT_TRUE(WriteSavedOutputs(kPrefix, Outputs(0x11, 2)));
  {
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, PcFaxKey(kPrefix).c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
    // WD has two meanings in the string below: as the last field of an entry it is Everyone, as a
    // right it is WRITE_DAC. The deny entry stands first because entries are checked in order. The
    // descriptor is allocated by the conversion and released with LocalFree.
    PSECURITY_DESCRIPTOR denyWrites = nullptr;
    // Everyone may read and change the key's permissions; nobody may set values.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(D;;0x2;;;WD)(A;;KR;;;WD)(A;;WD;;;WD)",
                                                                     SDDL_REVISION_1, &denyWrites, nullptr));
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, denyWrites), ERROR_SUCCESS);
    LocalFree(denyWrites);
    RegCloseKey(key);
  }
  EXPECT_FALSE(WriteSavedOutputs(kPrefix, Outputs(0x22, 1)));
  EXPECT_EQ(ReadWholeFile(RecipientFile()), std::vector<std::uint8_t>(2 * sizeof(AddressEntry), 0x11));
  // The values can be read while the deny entry is still in force, because the key's list grants
  // reading.
  EXPECT_EQ(Value(L"CountPout"), std::vector<std::uint8_t>(sizeof(CountRecord), 0x11));
  EXPECT_EQ(Value(L"CoverPagePout"), std::vector<std::uint8_t>(sizeof(CoverPageSettings), 0x11));
  EXPECT_FALSE(AnyTemporaryFileLeft());
  AllowAll();
}

TEST_F(StoreTest, DataFolderTakenByAFileFailsTheSaveAndWritesNoValue) {
  const std::wstring folder = temp_ + L"PCFAXDAT";
  // Removes the folder only if it is empty; a folder that is not there is fine too. The name must
  // be free for the plain file created next.
  RemoveDirectoryW(folder.c_str());
  HANDLE file = CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Closed before the save, so that the failure comes from the name being a file and not from a
  // sharing conflict.
  CloseHandle(file);
  EXPECT_FALSE(WriteSavedOutputs(kPrefix, Outputs(0x22, 1)));
  EXPECT_TRUE(Value(L"CountPout").empty());
  EXPECT_TRUE(Value(L"CoverPagePout").empty());
  DeleteFileW(folder.c_str());
}

// The sheet reads the address book only as far as "CountInfo" counts it.
TEST_F(StoreTest, AddressBookFilesAreReadOnlyAsFarAsTheirCounts) {
  const std::wstring folder = temp_ + L"PCFAXDAT\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::vector<std::uint8_t> users(3 * sizeof(AddressEntry), 0x33);
  const std::vector<std::uint8_t> groups(4 * sizeof(GroupEntry), 0x44);
  ASSERT_TRUE(WriteWholeFile(folder + kPrefix + L"USER.DAT", users.data(), users.size()));
  ASSERT_TRUE(WriteWholeFile(folder + kPrefix + L"GROUP.DAT", groups.data(), groups.size()));
  struct Case {
    const char* name;
    std::int16_t persons, groups;
    std::size_t userBytes, groupBytes;
  } const kCases[] = {
      {"counts within the files", 1, 2, sizeof(AddressEntry), 2 * sizeof(GroupEntry)},
      {"counts beyond the files", 9, 9, users.size(), groups.size()},
      {"no count, negative count", 0, -3, 0, 0},
  };
  // The files hold 3 users and 4 groups. Counts 1 and 2 give one and two entries, 9 and 9 stop at
  // the ends of the files, and 0 and -3 give empty vectors.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CountRecord counts{};
    counts.persons = c.persons;
    counts.groups = c.groups;
    SetValue(L"CountInfo", std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&counts),
                                                     reinterpret_cast<const std::uint8_t*>(&counts) + sizeof counts));
    const StoredInputs inputs = ReadStoredInputs(kPrefix);
    EXPECT_EQ(inputs.users, std::vector<std::uint8_t>(c.userBytes, 0x33));
    EXPECT_EQ(inputs.groups, std::vector<std::uint8_t>(c.groupBytes, 0x44));
  }
}

// The registered help control is taken only by an absolute path, never by search order.
TEST(HelpControlPathTest, OnlyAbsolutePathsAreUsed) {
  EXPECT_TRUE(tanz::IsAbsoluteLibraryPath(L"C:\\Windows\\System32\\hhctrl.ocx"));
  EXPECT_TRUE(tanz::IsAbsoluteLibraryPath(L"\\\\server\\share\\hhctrl.ocx"));
  // A bare name would be looked up along the library search order. The next two are relative as
  // well: "C:name" to drive C's current folder, "\name" to the current drive.
  EXPECT_FALSE(tanz::IsAbsoluteLibraryPath(L"hhctrl.ocx"));
  EXPECT_FALSE(tanz::IsAbsoluteLibraryPath(L"C:hhctrl.ocx"));
  EXPECT_FALSE(tanz::IsAbsoluteLibraryPath(L"\\hhctrl.ocx"));
  EXPECT_FALSE(tanz::IsAbsoluteLibraryPath(L""));
}

}  // namespace
}  // namespace fax
