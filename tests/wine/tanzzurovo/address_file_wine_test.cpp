// The address file on a real file system: its bytes, the replacement of an earlier
// file, and what stays when the folder cannot take it or the target cannot be replaced.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/tanzzurovo/setip/address_file.h"
#include "scanner/tanzzurovo/setip/address_file_win.h"

namespace tanzzurovo {
namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadAll(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char chunk[256];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(file);
  return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// The names in a folder, without "." and "..".
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

void RemoveTree(const std::string& path) {
  for (const std::string& name : Listing(path)) {
    const std::string child = path + "\\" + name;
    SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (GetFileAttributesA(child.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(child);
    } else {
      DeleteFileA(child.c_str());
    }
  }
  RemoveDirectoryA(path.c_str());
}

class AddressFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof(temp), temp), 0u);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::string(temp) + "tanz-zurovo-" + std::to_string(GetCurrentProcessId()) + "-" + info->name();
    RemoveTree(folder_);
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    target_ = folder_ + "\\ZurOvo.dat";
  }
  void TearDown() override { RemoveTree(folder_); }

  std::string folder_;
  std::string target_;
};

TEST_F(AddressFileOnDisk, WritesTwoLinesAndLeavesNothingElse) {
  ASSERT_TRUE(WriteAddressFile(target_, "127.0.0.9", "00:11:22:33:44:55"));
  EXPECT_EQ(ReadAll(target_), "127.0.0.9\r\n00:11:22:33:44:55\r\n");
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"ZurOvo.dat"});
}

TEST_F(AddressFileOnDisk, ReplacesAnEarlierFileWhole) {
  WriteAll(target_, "an earlier, longer address file\r\nwith its own MAC text\r\n");
  ASSERT_TRUE(WriteAddressFile(target_, "fe80::1:2:3:4:5", ""));
  EXPECT_EQ(ReadAll(target_), "fe80::1:2:3:4:5\r\n\r\n");
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"ZurOvo.dat"});
}

TEST_F(AddressFileOnDisk, MissingFolderGivesNoFile) {
  const std::string missing = folder_ + "\\not there\\ZurOvo.dat";
  EXPECT_FALSE(WriteAddressFile(missing, "127.0.0.9", "m"));
  EXPECT_FALSE(Exists(missing));
  EXPECT_TRUE(Listing(folder_).empty());
}

// When the new file cannot take the target's place, the old target stays as it was
// and no temporary file is left behind.
TEST_F(AddressFileOnDisk, TargetThatCannotBeReplacedStaysIntact) {
  struct Case {
    const char* name;
    bool directory;  // a folder stands where the file belongs; else the target is held open
  } const kCases[] = {{"folder in the way", true}, {"target open without delete sharing", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.directory) {
      ASSERT_TRUE(CreateDirectoryA(target_.c_str(), nullptr));
      WriteAll(target_ + "\\inside", "kept");
    } else {
      WriteAll(target_, "old\r\nfile\r\n");
      held = CreateFileA(target_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    EXPECT_FALSE(WriteAddressFile(target_, "127.0.0.9", "m"));
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_EQ(Listing(folder_), std::vector<std::string>{"ZurOvo.dat"});
    if (c.directory) {
      EXPECT_EQ(ReadAll(target_ + "\\inside"), "kept");
    } else {
      EXPECT_EQ(ReadAll(target_), "old\r\nfile\r\n");
    }
    RemoveTree(folder_);
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
  }
}

// A file already standing under the temporary name (planted, or left by a run that
// died) is neither opened nor changed; another name is taken.
TEST_F(AddressFileOnDisk, ExistingTemporaryNameIsPassedOver) {
  const std::string planted = TemporaryNameBeside(target_, GetCurrentProcessId(), 0);
  WriteAll(planted, "planted");
  ASSERT_TRUE(WriteAddressFile(target_, "127.0.0.9", "m"));
  EXPECT_EQ(ReadAll(target_), "127.0.0.9\r\nm\r\n");
  EXPECT_EQ(ReadAll(planted), "planted");
  EXPECT_EQ(Listing(folder_).size(), 2u);
}

// The file is written beside its target only: a ZurOvo.dat in the all-users
// documents folder, where anyone may put one, is not written or moved.
TEST_F(AddressFileOnDisk, LeavesTheSharedDocumentsFolderAlone) {
  char documents[MAX_PATH] = "";
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, documents)));
  const std::string shared = std::string(documents) + "\\ZurOvo.dat";
  const bool existed = Exists(shared);
  if (!existed) WriteAll(shared, "planted by another user");
  const std::string planted = ReadAll(shared);

  ASSERT_TRUE(WriteAddressFile(target_, "127.0.0.9", "m"));
  EXPECT_EQ(ReadAll(shared), planted);
  EXPECT_EQ(ReadAll(target_), "127.0.0.9\r\nm\r\n");
  if (!existed) DeleteFileA(shared.c_str());
}

}  // namespace
}  // namespace tanzzurovo
