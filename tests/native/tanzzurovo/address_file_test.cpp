// The bytes of the address file and the name of the file written before it.
#include <gtest/gtest.h>

#include <string>

#include "scanner/tanzzurovo/setip/address_file.h"

namespace tanzzurovo {
namespace {

TEST(AddressFile, TwoLinesEndedByCrLf) {
  EXPECT_EQ(AddressFileBytes("127.0.0.9", "00:11:22:33:44:55"), "127.0.0.9\r\n00:11:22:33:44:55\r\n");
  // An empty second text still gets its CRLF, so the file keeps two lines.
  EXPECT_EQ(AddressFileBytes("fe80::1:2:3:4:5", ""), "fe80::1:2:3:4:5\r\n\r\n");
}

TEST(AddressFile, TemporaryFileLiesInTheTargetsFolder) {
  const std::string target = "C:\\Program Files (x86)\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner\\ZurOvo.dat";
  // The first number is written in lower-case hex without padding, the second in decimal:
  // 0xffffffff and 99 give "ffffffff-99".
  const std::string first = TemporaryNameBeside(target, 0x1234, 0);
  EXPECT_EQ(first, "C:\\Program Files (x86)\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner\\~ZurOvo.dat.1234-0.tmp");
  EXPECT_EQ(FolderOf(first), FolderOf(target));
  // A change in either number alone must change the name.
  EXPECT_NE(TemporaryNameBeside(target, 0x1234, 1), first);
  EXPECT_NE(TemporaryNameBeside(target, 0x1235, 0), first);
  // A target without a folder gets a name without one.
  EXPECT_EQ(TemporaryNameBeside("ZurOvo.dat", 1, 2), "~ZurOvo.dat.1-2.tmp");
  EXPECT_EQ(TemporaryNameBeside("C:/a/ZurOvo.dat", 0xffffffff, 99), "C:/a/~ZurOvo.dat.ffffffff-99.tmp");
}

}  // namespace
}  // namespace tanzzurovo
