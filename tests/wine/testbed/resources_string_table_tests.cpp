// The stand-in string table file T7310STR.tbl: written in the form the
// driver's reader accepts, holding every key the data source and the network
// set-up utility look up, with
// format texts that carry exactly the conversions the driver fills in.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/stand_in_files.h"

namespace {

// Every key the data source and the set-up utility look up, except the progress
// dialog's ratio.
const char* const kRequiredKeys[] = {
    // dialog scale factors
    "STR_RATIO_DLG_MAIN", "STR_RATIO_DLG_VERSION", "STR_RATIO_DLG_SEL_CONNECT",
    "STR_RATIO_DLG_SETIP",
    // device names
    "STR_S_DEVNAME_7310MF", "STR_S_DEVNAME_7315MF", "STR_S_DEVNAME_CX30",
    // messages
    "STR_ERR_DISK_ACCESS", "STR_ERR_INVALID_ERROR", "STR_M_NOT_FOUND_SEL_DEV", "STR_ERR_JAM",
    "STR_ERR_SCANNER_NOT_READY", "STR_ERR_MACHINE", "STR_ERR_SCANNER_BUSY", "STR_ERR_COVER_OPEN",
    "STR_ERR_OS_NOT_SUPPORT", "STR_ERR_NOT_SUPPORT_PREVIEW_ADF", "STR_ERR_TOO_LARGE_IMAGE",
    "STR_ERR_NOT_SUPPORT_CUSTOSIZE_ADF", "STR_ERR_UI_DUAL_BOOT", "STR_M_PROMPT_SETIP",
    "STR_ERR_RELOAD_ORIGINAL", "STR_ERR_ILLEGAL_NUMBER", "STR_ERR_INVALID_DAT_FILE",
    "STR_DAT_FILE_EXT_LIST",
    // main dialog
    "STR_UI_MAIN", "STR_S_MENU_SELSCANNER", "STR_TXT_ADF", "STR_TXT_PAPER_SIZE",
    "STR_TXT_SCAN_TYPE", "STR_TXT_RESOLUTION", "STR_TXT_SCALE", "STR_GBX_SCANMODE",
    "STR_RAD_MAIN_AUTO", "STR_RAD_MAIN_MANUAL", "STR_GBX_IMAGESIZE", "STR_TXT_MAIN_IMAGE_SIZE",
    "STR_TXT_WIDTH", "STR_TXT_HEIGHT", "STR_TXT_ROTATION", "STR_CHK_ROTATE_BACKSIDE",
    "STR_BTN_MAIN_CLOSE", "STR_TXT_MY_FAVORITE", "STR_BTN_DEFUALT", "STR_BTN_MAIN_LOAD",
    "STR_BTN_MAIN_SAVE", "STR_BTN_PREVIEW", "STR_BTN_PREV_ZOOM", "STR_BTN_PREV_ZOOM_UNDO",
    "STR_BTN_SCAN", "STR_TXT_RGB_BEFORE", "STR_TXT_RGB_AFTER", "STR_TXT_COLOR_R",
    "STR_TXT_COLOR_G", "STR_TXT_COLOR_B", "STR_TXT_COLOR_Y", "STR_TXT_COLOR_C", "STR_TXT_COLOR_M",
    "STR_ADF_SINGLE", "STR_ADF_DUPLEX", "STR_ORIGINALSIZE_A4", "STR_ORIGINALSIZE_B5",
    "STR_ORIGINALSIZE_A5", "STR_ORIGINALSIZE_FOLIO", "STR_ORIGINALSIZE_LEGAL",
    "STR_ORIGINALSIZE_LETTER", "STR_ORIGINALSIZE_HALFLETTER", "STR_ORIGINALSIZE_CUSTOMSIZE",
    "STR_SCANTYPE_TRUECOLOR", "STR_SCANTYPE_GRAY", "STR_SCANTYPE_PHOTO", "STR_SCANTYPE_BW",
    "STR_RESOLUTION_DPI", "STR_ROTATION_NONE", "STR_ROTATION_R90", "STR_ROTATION_L90",
    "STR_ROTATION_180", "STR_UNIT_PIXEL", "STR_UNIT_IN", "STR_UNIT_CM", "STR_TIP_BRIGHTNESS",
    "STR_TIP_FILTER", "STR_TIP_CURVES", "STR_TIP_LEVELS", "STR_TIP_COLORBALANCE",
    "STR_TIP_HUE_SATURATION", "STR_WHITE_SPACE", "STR_TOOL_CLEAR", "STR_TOOL_REVERSAL",
    "STR_TOOL_MIRROR", "STR_TOOL_HELP", "STR_TOOL_AUTOCROP", "STR_ON", "STR_OFF",
    // adjustment panel
    "STR_TXT_INPUT", "STR_TXT_OUTPUT", "STR_TXT_TONECURVE_SETTINGLIST", "STR_CURVES_VALUE_INPUT",
    "STR_CURVES_FOLDED_INPUT", "STR_CURVES_CURVED_LINE", "STR_TXT_BRIGHTNESS", "STR_TXT_CONTRAST",
    "STR_TXT_DESCREEN", "STR_TXT_SHARP", "STR_TXT_LOW_DENSITY_ADUSTMENT", "STR_TXT_INPUT_LEVELS",
    "STR_TXT_OUTPUT_LEVELS", "STR_TXT_COLORBALANCE_SETTING", "STR_RAD_SHADOW", "STR_RAD_MIDTONE",
    "STR_RAD_HIGHLIGHT", "STR_TXT_CYAN", "STR_TXT_RED", "STR_TXT_MAGENTA", "STR_TXT_GREEN",
    "STR_TXT_YELLOW", "STR_TXT_BULE", "STR_TXT_HUE", "STR_TXT_SATURATION", "STR_TXT_LIGHTNESS",
    // progress dialog
    "STR_UI_PROGRESS", "STR_BTN_CANCEL", "STR_SCANNING_BW", "STR_SCANNING_GRAY",
    "STR_SCANNING_TRUE_COLOR", "STR_SCANNING_PHOTO", "STR_TXT_SCANNING_ADF",
    // about box
    "STR_UI_ABOUT", "STR_ERR_TITLE", "STR_TXT_ABOUT_VERSION", "STR_TXT_ABOUT_COPYRIGHT",
    "STR_TXT_ABOUT_RESERVED", "STR_OK",
    // connection choice
    "STR_TXT_SEL_CONNECT", "STR_RAD_USB", "STR_RAD_NETWRK", "STR_C_CHK_NONDISP_SEL_CONNECT_DLG",
    // network set-up utility: start-up and boxes
    "STR_S_UTIL_APPNAME", "STR_ERR_NUTL_DUAL_BOOT", "STR_DEVICE_CONNECT",
    "STR_M_UNFINISH_NETSETTING", "STR_M_IPERR", "STR_ERR_NUTL_SAVE_SETTING",
    // network set-up utility: IP address dialog
    "STR_C_RAD_SEL_IP", "STR_C_BTN_UPDATE_IP", "STR_S_IPLST_CLMN_DEVNAME", "STR_S_IPLST_CLMN_IP",
    "STR_C_RAD_INPUT_IP", "STR_C_LABEL_PROTOCOL", "STR_CMB_PROTOCOL_IPV4", "STR_CMB_PROTOCOL_IPV6",
    "STR_C_LABEL_IPADDRESS",
};

// The progress dialog keeps its template size only while this key is absent.
constexpr const char* kProgressRatio = "STR_RATIO_DLG_PROGRESS";

// The longest line the driver's reader takes, without its line feed.
constexpr size_t kMaxLineBytes = 779;

struct TableFile {
  std::string bytes;
  std::vector<std::string> lines;  // each without its line feed
  std::string unterminated;        // what follows the last line feed
  std::vector<std::pair<std::string, std::string>> pairs;  // file order, escapes kept
};

TableFile ReadTableFile() {
  TableFile file;
  std::ifstream in(testbed::PathBesideProgram("T7310STR.tbl"), std::ios::binary);
  file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  size_t start = 0;
  for (size_t lf = file.bytes.find('\n'); lf != std::string::npos;
       start = lf + 1, lf = file.bytes.find('\n', start))
    file.lines.push_back(file.bytes.substr(start, lf - start));
  file.unterminated = file.bytes.substr(start);
  for (const std::string& line : file.lines) {
    if (line.empty() || line[0] == ';') continue;
    size_t eq = line.find('=');
    if (eq != std::string::npos) file.pairs.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return file;
}

class StringTableFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { file_ = new TableFile(ReadTableFile()); }
  static void TearDownTestSuite() {
    delete file_;
    file_ = nullptr;
  }

  void SetUp() override { ASSERT_FALSE(file_->bytes.empty()) << "T7310STR.tbl beside the test program"; }

  // The text the driver's reader finds for a key: the first pair wins.
  static const std::string* Text(const std::string& key) {
    for (const auto& pair : file_->pairs)
      if (pair.first == key) return &pair.second;
    return nullptr;
  }

  static TableFile* file_;
};

TableFile* StringTableFile::file_ = nullptr;

TEST_F(StringTableFile, EveryLineEndsWithALineFeedAlone) {
  EXPECT_EQ(file_->bytes.back(), '\n');
  EXPECT_TRUE(file_->unterminated.empty()) << "last line without line feed: " << file_->unterminated;
  EXPECT_EQ(file_->bytes.find('\r'), std::string::npos) << "carriage return in the file";
}

TEST_F(StringTableFile, IsUtf8AndEveryLineFitsTheReader) {
  EXPECT_GT(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, file_->bytes.data(),
                                static_cast<int>(file_->bytes.size()), nullptr, 0),
            0)
      << "not valid UTF-8";
  for (size_t i = 0; i < file_->lines.size(); ++i)
    EXPECT_LE(file_->lines[i].size(), kMaxLineBytes) << "line " << i + 1;
}

TEST_F(StringTableFile, EveryLineIsACommentOrAKeyWithText) {
  for (size_t i = 0; i < file_->lines.size(); ++i) {
    const std::string& line = file_->lines[i];
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
    ASSERT_FALSE(line.empty());
    if (line[0] == ';') continue;
    EXPECT_NE(line[0], '[') << "would end the table here";
    EXPECT_NE(line.find('='), std::string::npos);
    EXPECT_EQ(line.rfind("STR_", 0), 0u);
  }
}

TEST_F(StringTableFile, HoldsEachKeyTheProgramsLookUpOnceWithText) {
  const std::set<std::string> required(std::begin(kRequiredKeys), std::end(kRequiredKeys));
  ASSERT_EQ(required.size(), std::size(kRequiredKeys)) << "duplicate in the test's own list";
  for (const char* key : kRequiredKeys) {
    SCOPED_TRACE(key);
    const std::string* text = Text(key);
    ASSERT_NE(text, nullptr) << "missing";
    EXPECT_FALSE(text->empty());
  }
  std::map<std::string, int> seen;
  for (const auto& pair : file_->pairs) ++seen[pair.first];
  for (const auto& [key, count] : seen) {
    EXPECT_EQ(count, 1) << key << ": only the first line would count";
    EXPECT_EQ(required.count(key), 1u) << key << ": no user of this key (misspelt?)";
  }
}

TEST_F(StringTableFile, LeavesTheProgressRatioOut) {
  EXPECT_EQ(Text(kProgressRatio), nullptr);
}

TEST_F(StringTableFile, RatiosAreOneSoTemplatesKeepTheirSize) {
  for (const char* key : {"STR_RATIO_DLG_MAIN", "STR_RATIO_DLG_VERSION",
                          "STR_RATIO_DLG_SEL_CONNECT", "STR_RATIO_DLG_SETIP"}) {
    SCOPED_TRACE(key);
    const std::string* text = Text(key);
    ASSERT_NE(text, nullptr);
    std::istringstream in(*text);
    in.imbue(std::locale::classic());
    double value = -1.0;  // poison: a failed read cannot pass
    in >> value;
    EXPECT_TRUE(in.eof() && !in.fail()) << "not a plain decimal number: " << *text;
    EXPECT_EQ(value, 1.0);
  }
}

TEST_F(StringTableFile, DeviceNamesAreTheModelNames) {
  struct Case {
    const char* key;
    const char* name;
  } const kCases[] = {{"STR_S_DEVNAME_7310MF", "tessaline 7310MF"},
                      {"STR_S_DEVNAME_7315MF", "tessaline 7315MF"},
                      {"STR_S_DEVNAME_CX30", "corvan X30"}};
  for (const Case& c : kCases) {
    const std::string* text = Text(c.key);
    ASSERT_NE(text, nullptr) << c.key;
    EXPECT_EQ(*text, c.name) << c.key;
  }
}

// The conversions of a printf format, e.g. "%s" for "Close %s now".
std::vector<std::string> Conversions(const std::string& text) {
  std::vector<std::string> found;
  for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2))
    found.push_back(text.substr(at, 2));
  return found;
}

TEST_F(StringTableFile, FormatTextsCarryExactlyTheConversionsTheDriverFillsIn) {
  using List = std::vector<std::string>;
  const std::map<std::string, std::vector<List>> kFormats = {
      // one text argument each
      {"STR_ERR_TOO_LARGE_IMAGE", {{"%s"}}},   // largest size, "21000x21000"
      {"STR_ERR_UI_DUAL_BOOT", {{"%s"}}},      // product name
      {"STR_ERR_OS_NOT_SUPPORT", {{"%s"}}},    // device name
      {"STR_ERR_TITLE", {{"%s"}}},             // device name
      {"STR_ERR_INVALID_DAT_FILE", {{"%s"}}},  // device name or empty text
      {"STR_DEVICE_CONNECT", {{"%s"}}},        // device name (set-up utility)
      // the resolution, passed twice
      {"STR_RESOLUTION_DPI", {{"%i"}, {"%d"}, {"%i", "%i"}, {"%d", "%d"}}},
  };
  for (const auto& [key, text] : file_->pairs) {
    SCOPED_TRACE(key + "=" + text);
    const List found = Conversions(text);
    auto format = kFormats.find(key);
    if (format == kFormats.end()) {
      // Shown as they are, or the start of a format the driver completes
      // (the range after STR_ERR_ILLEGAL_NUMBER, the value after STR_TXT_WIDTH).
      EXPECT_TRUE(found.empty());
      continue;
    }
    bool allowed = false;
    for (const List& option : format->second) allowed = allowed || found == option;
    EXPECT_TRUE(allowed);
  }
}

TEST_F(StringTableFile, BackslashesOnlyStartLineFeedsAndTabs) {
  for (const auto& [key, text] : file_->pairs) {
    for (size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 2)) {
      const char next = at + 1 < text.size() ? text[at + 1] : '\0';
      EXPECT_TRUE(next == 'n' || next == 't') << key << "=" << text;
    }
  }
}

}  // namespace
