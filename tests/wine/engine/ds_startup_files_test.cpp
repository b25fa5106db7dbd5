// Start-up with a missing resource library, a missing string table and the dialog
// ratio texts. These tests change files in the system directory and run alone.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "testbed/seams/test_seams.h"
#include "tests/wine/engine/loaded_source.h"
#include "tests/wine/engine/message_log.h"

namespace {

std::string SystemFile(const char* name) {
  char dir[MAX_PATH];
  GetSystemDirectoryA(dir, MAX_PATH);
  return std::string(dir) + "\\" + name;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Moves a system file aside for the test's lifetime.
class FileAside {
 public:
  explicit FileAside(const char* name) : path_(SystemFile(name)), aside_(path_ + ".aside") {
    moved_ = MoveFileExA(path_.c_str(), aside_.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  }
  ~FileAside() {
    if (moved_) MoveFileExA(aside_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  bool moved() const { return moved_; }

 private:
  std::string path_, aside_;
  bool moved_;
};

// Puts lines in front of the installed string table (the first pair of a key wins).
class TablePrefix {
 public:
  explicit TablePrefix(const std::string& lines) : path_(SystemFile("T7310STR.tbl")), original_(ReadAll(path_)) {
    WriteAll(path_, lines + original_);
  }
  ~TablePrefix() { WriteAll(path_, original_); }

 private:
  std::string path_, original_;
};

TanzTestAppState StateOf(LoadedSource& ds) {
  TanzTestAppState state{};
  auto get = ds.Export<TanzTestGetAppStateProc>("TanzTest_GetAppState");
  if (get) get(&state);
  return state;
}

TEST(StartupFiles, MissingResourceLibraryFailsTheLoad) {
  MessageLog log("ds-files");
  FileAside aside("T7310RES.dll");
  ASSERT_TRUE(aside.moved());
  LoadedSource ds(TestBuildSource("ts7310mf"));
  EXPECT_FALSE(ds.loaded());
  const auto boxes = log.Read();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Can not find Resource.dll.");
  EXPECT_EQ(boxes[0].style, static_cast<unsigned>(MB_OK));
}

TEST(StartupFiles, MissingStringTableShowsItsBoxAndTheLoadGoesOn) {
  MessageLog log("ds-files");
  FileAside aside("T7310STR.tbl");
  ASSERT_TRUE(aside.moved());
  LoadedSource ds(TestBuildSource("ts7315mf"));
  ASSERT_TRUE(ds.loaded());
  const auto boxes = log.Read();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Can not find StringFile.");
  const TanzTestAppState state = StateOf(ds);
  EXPECT_EQ(state.modelIndex, 1);
  EXPECT_EQ(state.mainScale, 1.0);
  EXPECT_EQ(state.versionScale, 1.0);
  EXPECT_EQ(state.progressScale, 1.0);
  twain::TW_IDENTITY id{};
  EXPECT_EQ(ds.Call(twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_GET, &id), twain::TWRC_SUCCESS);
  EXPECT_STREQ(id.ProductName, "NORVEL TASCOMI ts7315MF TWAIN");
}

TEST(StartupFiles, DialogRatiosAreReadWithoutTheHostsLocale) {
  struct Case {
    const char* text;
    double scale;
  } const kCases[] = {
      {"1.25", 1.25}, {"0.5", 0.5}, {"4", 4.0},
      // unusable texts keep the template size
      {"", 1.0}, {"garbage", 1.0}, {"1,5", 1.0}, {"0", 1.0}, {"-1", 1.0}, {"4.5", 1.0}, {"nan", 1.0},
      {"1e999", 1.0},
  };
  for (bool germanHost : {false, true}) {
    // A host that switched the C library to a decimal comma must not change the result.
    if (germanHost) {
      ASSERT_NE(std::setlocale(LC_ALL, "German_Germany.1252"), nullptr);
      // The hazard is real in this process: the C library now stops at the dot.
      ASSERT_EQ(std::atof("1.25"), 1.0);
    }
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" german host " << germanHost);
      MessageLog log("ds-files");
      TablePrefix prefix(std::string("STR_RATIO_DLG_PROGRESS=") + c.text + "\nSTR_RATIO_DLG_MAIN=" + c.text + "\n");
      LoadedSource ds(TestBuildSource("cv_x30"));
      ASSERT_TRUE(ds.loaded());
      const TanzTestAppState state = StateOf(ds);
      EXPECT_EQ(state.progressScale, c.scale);
      EXPECT_EQ(state.mainScale, c.scale);
      EXPECT_TRUE(log.Read().empty());
    }
  }
  std::setlocale(LC_ALL, "C");
}

}  // namespace
