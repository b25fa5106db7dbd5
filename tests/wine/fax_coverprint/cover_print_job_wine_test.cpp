// The cover-sheet program's core run by a test host with its printing calls recorded:
// the order of the calls, the device settings, the escape record, the output file of a
// "FILE:" port, the page as drawn (an enhanced metafile), and the cases where nothing
// is printed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/win/ansi_code_page.h"
#include "cover_metafile.h"
#include "cover_print_fixture.h"
#include "fax/coverprint/cover_print_inputs_win.h"
#include "fax/coverprint/print_layout.h"
#include "testbed/coverprint/recording_print_backend_win.h"
#include "testbed/uidriver/png_writer.h"
#include "testbed/winetest/strict_wide_to_multibyte_win.h"

namespace fax {
namespace {

using testbed::RecordingPrintBackend;

// Drives the cover-page run inside the test process: its input is stored beforehand in the
// registry and in files, and its printing goes to a recording backend. The fixture writes a
// complete, printable set of input before a test, and the test then changes the one part it is
// about and calls RunCoverPrint with a program path. What comes back is read from the backend: the
// list of calls, the bytes handed to the driver, and the page, which is turned into lists of
// texts, lines, fills and bitmaps. Tests that go through several cases make a new backend for each
// case, so that calls recorded in one do not show up in the next. The stored input does outlive a
// case and a test, so it has to be written again before the run that depends on it.
constexpr char kPrinter[] = "Recorded Fax";
const std::wstring kPrinterWide = L"Recorded Fax";

// Asked at run time, so the same test source serves both builds; it decides the prefix and folder
// below and which form of the temporary path is expected.
bool Utf8CodePage() { return GetACP() == CP_UTF8; }

// Two lifetimes meet here: setup_ is static and holds the registry key and folders for the whole
// suite, while backend_ belongs to the fixture object, which googletest creates anew for each
// test.
class CoverPrintJobTest : public ::testing::Test {
 protected:
  // The program built with UTF-8 as its code page runs beside the other one: its own
  // prefix and folder. Conversions keep Windows' rules for UTF-8, which Wine's do not.
  static void SetUpTestSuite() {
    // The replacement conversion is global to the process, which is why TearDownTestSuite takes it
    // back with nullptr.
    tanz::SetWideToMultiByteCallForTests(testbed::StrictWideCharToMultiByte);
    setup_ = Utf8CodePage() ? new test::CoverProgramSetup(L"CVU", L"coverprint-job-utf8")
                            : new test::CoverProgramSetup(L"CVT", L"coverprint-job");
  }
  static void TearDownTestSuite() {
    // The values are removed through setup_, so this has to come before the delete.
    setup_->RemoveValues();
    delete setup_;
    tanz::SetWideToMultiByteCallForTests(nullptr);
  }

  // Writes the full input again because tests overwrite parts of it: one replaces the template,
  // another removes the labels, others change the printer, the count or the recipients. A failed
  // ASSERT here makes googletest skip the test body, so no test runs on half-written input.
  void SetUp() override {
    ASSERT_TRUE(setup_->WriteTemplate());
    ASSERT_TRUE(setup_->InstallLabels());
    ASSERT_TRUE(setup_->WriteSettings(test::StoredSettings()));
    ASSERT_TRUE(setup_->WriteCount(2));
    ASSERT_TRUE(setup_->WritePrinter(kPrinter));
    ASSERT_TRUE(setup_->WriteRecipients({test::Person(u"1", u"Aiko", u"Kita", u"03-1111"),
                                         test::Person(u"2", u"Ken", u"Minami", u"03-2222")}));
    // Indexing the map creates the printer entry. Only the settings are filled in and the port
    // keeps its default, so the job is expected to run without an output file.
    backend_.printers[kPrinterWide].settings = testbed::DriverSettings(DM_ORIENTATION | DM_PAPERSIZE | DM_COLOR);
  }

  // Returns the program's exit code. The path matters beyond locating the program: its file name
  // supplies the prefix under which the input is looked up.
  int Run() { return RunCoverPrint(backend_, setup_->ProgramPath()); }

  // A missing page is reported without stopping the test, and empty contents are returned in place
  // of reading a null metafile. A check for "nothing drawn" may then hold, but the test has
  // already failed.
  test::MetafileContents Page() {
    EXPECT_NE(backend_.page, nullptr);
    return backend_.page != nullptr ? test::ReadMetafile(backend_.page) : test::MetafileContents{};
  }

  // Keeps the order of the page and keeps duplicates, so the size of the result is the number of
  // lines printed with that beginning. A text shorter than the beginning compares as different.
  static std::vector<std::wstring> TextsStartingWith(const test::MetafileContents& page, const std::wstring& start) {
    std::vector<std::wstring> found;
    for (const test::MetafileText& text : page.texts) {
      if (text.text.compare(0, start.size(), start) == 0) found.push_back(text.text);
    }
    return found;
  }

  // Matches the whole text, leading spaces included, and gives the first match or null. The
  // pointer leads into the page passed in, so the caller must keep that page in a variable for as
  // long as it uses the result.
  static const test::MetafileText* FindText(const test::MetafileContents& page, const std::wstring& text) {
    for (const test::MetafileText& t : page.texts) {
      if (t.text == text) return &t;
    }
    return nullptr;
  }

  static test::CoverProgramSetup* setup_;
  RecordingPrintBackend backend_;
};

test::CoverProgramSetup* CoverPrintJobTest::setup_ = nullptr;

// Compared as a whole, so a missing, extra or moved call fails the test. The printer handle is
// closed before the device context is made, and the escape lies between StartDoc and StartPage, so
// the driver has the page size and output path before the page begins.
const std::vector<std::string> kWholeJob = {
    "OpenPrinter", "DocumentProperties(out)", "DocumentProperties(in, out)", "GetPrinter(2)", "ClosePrinter",
    "CreateDC",    "StartDoc",                "ExtEscape",                   "StartPage",     "EndPage",
    "EndDoc",      "DeleteDC"};

TEST_F(CoverPrintJobTest, PrintsOneDocumentWithTheEscapeBeforeThePage) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(backend_.calls, kWholeJob);
  EXPECT_EQ(backend_.openedName, kPrinterWide);
  EXPECT_EQ(backend_.dcName, kPrinterWide);
  EXPECT_EQ(backend_.documentName, L"MAKE COVER PAGE");
  EXPECT_FALSE(backend_.hasOutput);  // an LPT port takes the job itself
  EXPECT_TRUE(backend_.tempFiles.empty());
}

TEST_F(CoverPrintJobTest, EscapeRecordCarriesThePageSizeAndTheTerminatedOutputPath) {
  struct Case {
    const char* name;
    int orientation;
    // Stored paper size in tenths of a millimetre. The expected sizes agree with A4 at 392 dots
    // per inch, cut to whole pixels: 210 / 25.4 * 392 = 3240.9 gives 3240, and 297 / 25.4 * 392 =
    // 4583.6 gives 4583. Landscape swaps the two, while Letter and a size of zero still give A4.
    std::int16_t paperWidth, paperHeight;
    std::int32_t width, height;
  } const kCases[] = {
      {"A4 portrait", 1, 2100, 2970, 3240, 4583},
      {"A4 landscape", 2, 2100, 2970, 4583, 3240},
      {"Letter prints on A4", 1, 2159, 2794, 3240, 4583},
      {"no paper stored", 1, 0, 0, 3240, 4583},
  };
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring expectedWide = std::wstring(temp) + L"FAXCP.WM";
  // The record carries a narrow path, so the expected text goes through the same code page
  // conversion. On Windows wchar_t is 16 bits wide, which lets the characters be copied one for
  // one into a u16string.
  const std::string expectedPath = tanz::Utf16ToAnsi(std::u16string(expectedWide.begin(), expectedWide.end()));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CoverPageSettings settings = test::StoredSettings();
    settings.orientation = static_cast<std::int16_t>(c.orientation);
    settings.paperWidth = c.paperWidth;
    settings.paperHeight = c.paperHeight;
    ASSERT_TRUE(setup_->WriteSettings(settings));
    RecordingPrintBackend backend;
    backend.printers[kPrinterWide].settings = testbed::DriverSettings(DM_COLOR);
    EXPECT_EQ(RunCoverPrint(backend, setup_->ProgramPath()), 0);

    EXPECT_EQ(backend.escapeCode, 4999);
    // Two 4-byte numbers and a 260-byte path make 268. This must stop the test on a mismatch,
    // because the memcpy below would read past a shorter buffer.
    ASSERT_EQ(backend.escapeBytes.size(), 268u);
    CoverPageEscapeRecord record;
    std::memcpy(&record, backend.escapeBytes.data(), sizeof record);
    EXPECT_EQ(record.pageWidth, c.width);
    EXPECT_EQ(record.pageHeight, c.height);
    EXPECT_EQ(std::string(record.outputPath), expectedPath);
    // The path starts at byte 8, after the two sizes, so this points at its terminator. From there
    // to the end the bytes must be zero: a path of 20 characters ends at byte 28 and leaves 240
    // zero bytes, with no stray memory sent to the driver.
    const auto tail = backend.escapeBytes.begin() + 8 + static_cast<std::ptrdiff_t>(expectedPath.size());
    EXPECT_TRUE(std::all_of(tail, backend.escapeBytes.end(), [](std::uint8_t b) { return b == 0; }));
  }
}

TEST_F(CoverPrintJobTest, DeviceSettingsAskForTheCoverPageAndKeepTheDriversFieldMask) {
  struct Case {
    const char* name;
    // The capabilities the driver reports. DM_COLOR decides between the two expected colours.
    // DM_YRESOLUTION is present in the first case only, yet 392 is expected in both, so the
    // resolution is set without regard to the mask.
    DWORD fields;
    short colour;  // expected
  } const kCases[] = {
      {"colour offered", DM_ORIENTATION | DM_PAPERSIZE | DM_COLOR | DM_YRESOLUTION, DMCOLOR_COLOR},
      {"colour not offered", DM_ORIENTATION | DM_PAPERSIZE, DMCOLOR_MONOCHROME},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingPrintBackend backend;
    const std::vector<std::uint8_t> reported = testbed::DriverSettings(c.fields);
    backend.printers[kPrinterWide].settings = reported;
    EXPECT_EQ(RunCoverPrint(backend, setup_->ProgramPath()), 0);

    // The driver's block is longer than the public structure, so equal sizes show that its private
    // tail was passed on too. The comparison of the tails below also relies on it, since it takes
    // its length from the reported block alone.
    ASSERT_EQ(backend.mergeInput.size(), reported.size());
    DEVMODEW mode;
    std::memcpy(&mode, backend.mergeInput.data(), sizeof mode);
    EXPECT_EQ(mode.dmYResolution, 392);
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(mode.dmColor, c.colour);
    EXPECT_EQ(mode.dmFields, c.fields);
    EXPECT_EQ(mode.dmPrintQuality, 300);  // what the program does not set stays
    // The driver's private part travels unchanged, and the DC gets the merged settings.
    EXPECT_TRUE(std::equal(reported.begin() + sizeof(DEVMODEW), reported.end(),
                           backend.mergeInput.begin() + sizeof(DEVMODEW)));
    EXPECT_EQ(backend.dcSettings, backend.mergeInput);
  }
}

TEST_F(CoverPrintJobTest, NothingMoreIsPrintedAfterAFailureAndTheProgramEndsWithZero) {
  struct Case {
    const char* name;
    std::string storedPrinter;
    // False does not remove the printer: it stays in the map with empty settings, so it can be
    // opened but its settings query fails. The unknown printer is made by storing a name that the
    // map lacks.
    bool printerKnown;
    bool startDocFails;
    // The clean-up expected depends on how far the run got. A failed OpenPrinter leaves no handle
    // to close, a failed settings query is still followed by ClosePrinter, and a failed StartDoc
    // is followed by DeleteDC but by no escape, page or EndDoc.
    std::vector<std::string> calls;
  } const kCases[] = {
      {"no printer name", "", true, false, {}},
      {"unknown printer", "Gone Fax", true, false, {"OpenPrinter"}},
      {"printer cannot report its settings", kPrinter, false, false,
       {"OpenPrinter", "DocumentProperties(out)", "ClosePrinter"}},
      {"StartDoc fails", kPrinter, true, true,
       {"OpenPrinter", "DocumentProperties(out)", "DocumentProperties(in, out)", "GetPrinter(2)", "ClosePrinter",
        "CreateDC", "StartDoc", "DeleteDC"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(setup_->WritePrinter(c.storedPrinter));
    RecordingPrintBackend backend;
    backend.printers[kPrinterWide].settings = c.printerKnown ? testbed::DriverSettings(DM_COLOR) : std::vector<std::uint8_t>{};
    backend.startDocFails = c.startDocFails;
    // The exit code is zero in the failing cases as well, so it cannot tell them apart; the list
    // of calls does.
    EXPECT_EQ(RunCoverPrint(backend, setup_->ProgramPath()), 0);
    EXPECT_EQ(backend.calls, c.calls);
  }
}

TEST_F(CoverPrintJobTest, PrinterNameIsReadFromItsOwn128BytesOnly) {
  // A name that fills its field to the end runs straight into the driver folder's bytes.
  DriverPathRecord record{};
  std::memset(record.printerName, 'P', sizeof record.printerName);
  CopyToField(record.driverFolder, std::string_view("C:\\faxdrv\\"));
  ASSERT_TRUE(WriteRegistryBinary(HKEY_CURRENT_USER, setup_->key.c_str(), L"DriverPath", &record, sizeof record));
  // The backend knows no printer of this name, so the run ends after OpenPrinter. That is far
  // enough, because the name asked for has been recorded by then.
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(backend_.openedName, std::wstring(128, L'P'));
  ASSERT_TRUE(setup_->WritePrinter(kPrinter));
}

// A folder that the code page cannot name is sent in its short form; under UTF-8 every
// folder has an ANSI name, and the path goes as it is.
TEST_F(CoverPrintJobTest, ATempFolderTheCodePageCannotNameIsSentInAFormItCan) {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  const std::wstring folder = std::wstring(base) + L"\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430";
  // A folder left by an earlier run is accepted. This ASSERT stands before the environment is
  // changed, so leaving here has nothing to restore.
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  // Both variables are set because GetTempPathW looks at TMP before TEMP.
  SetEnvironmentVariableW(L"TEMP", folder.c_str());
  SetEnvironmentVariableW(L"TMP", folder.c_str());
  const int code = Run();
  // Put back right after the run and before the first check: the environment belongs to the whole
  // process, and an ASSERT that fails would leave the function with the changed folder still in
  // force for later tests.
  SetEnvironmentVariableW(L"TEMP", base);
  SetEnvironmentVariableW(L"TMP", base);
  EXPECT_EQ(code, 0);

  ASSERT_EQ(backend_.escapeBytes.size(), sizeof(CoverPageEscapeRecord));
  CoverPageEscapeRecord record;
  std::memcpy(&record, backend_.escapeBytes.data(), sizeof record);
  const std::string path(record.outputPath);
  // A question mark is the usual substitute for a character the code page lacks, and it cannot
  // occur in a Windows file name, so finding one would mean the folder's name was lost in the
  // conversion.
  EXPECT_EQ(path.find('?'), std::string::npos) << path;
  // The folder it names is the temporary folder itself.
  const std::string named = path.substr(0, path.find_last_of('\\'));
  // Looked up through the ANSI function, so the narrow bytes themselves must lead to an existing
  // folder in the current code page.
  EXPECT_NE(GetFileAttributesA(named.c_str()), INVALID_FILE_ATTRIBUTES) << named;
  // The backslash and "FAXCP.WM" are 9 characters, so this compares the end of the path.
  EXPECT_EQ(path.substr(path.size() - 9), "\\FAXCP.WM");
  if (Utf8CodePage()) {
    const std::wstring whole = folder + L"\\FAXCP.WM";
    EXPECT_EQ(path, tanz::Utf16ToAnsi(std::u16string(whole.begin(), whole.end())));
    // These four bytes are the UTF-8 form of the folder's first two letters, U+041A and U+0438; a
    // short name would not contain them.
    EXPECT_NE(path.find("\xD0\x9A\xD0\xB8"), std::string::npos) << "the long name itself";
  }
}

TEST_F(CoverPrintJobTest, AProgramNameThatGivesNoPrefixPrintsNothing) {
  // The installed name is the prefix followed by "CP", as in ABCCP.EXE for the prefix ABC. CP.EXE
  // leaves nothing in front of it, and C.EXE is shorter than the ending itself.
  for (const wchar_t* name : {L"C.EXE", L"CP.EXE"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(name, name + wcslen(name))));
    RecordingPrintBackend backend;
    backend.printers[kPrinterWide].settings = testbed::DriverSettings(DM_COLOR);
    EXPECT_EQ(RunCoverPrint(backend, setup_->programFolder + name), 0);
    // The printer is present in the backend, so the empty list means the run stopped before its
    // first printing call and not at a printer it could not find.
    EXPECT_TRUE(backend.calls.empty());
  }
}

TEST_F(CoverPrintJobTest, FilePortPrintsIntoATemporaryFileOfTheDataFolderThatIsDeletedOnEveryPath) {
  for (const bool startDocFails : {false, true}) {
    SCOPED_TRACE(startDocFails ? "StartDoc fails" : "printed");
    RecordingPrintBackend backend;
    // The port is named here, unlike in the other tests; "FILE:" is what makes the run create an
    // output file of its own.
    backend.printers[kPrinterWide] = {L"FILE:", testbed::DriverSettings(DM_COLOR)};
    backend.startDocFails = startDocFails;
    EXPECT_EQ(RunCoverPrint(backend, setup_->ProgramPath()), 0);

    ASSERT_EQ(backend.tempFiles.size(), 1u);
    const std::wstring& file = backend.tempFiles[0];
    const std::wstring folder = setup_->DataFolder();
    // The compared length is the folder plus the 3 characters of "MWM". The rest of the name is
    // chosen at run time and stays unchecked.
    EXPECT_EQ(file.compare(0, folder.size() + 3, folder + L"MWM"), 0) << std::string(file.begin(), file.end());
    EXPECT_TRUE(backend.hasOutput);
    EXPECT_EQ(backend.output, file);
    // Equal lists mean that the one file created was also the one deleted, once; the next check
    // asks the disk whether it is really gone.
    EXPECT_EQ(backend.deletedFiles, backend.tempFiles);
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    // The driver still learns where to write the page.
    CoverPageEscapeRecord record{};
    // After a failed StartDoc no escape is sent, so there is no record to read in that case.
    if (!startDocFails) {
      ASSERT_EQ(backend.escapeBytes.size(), sizeof record);
      std::memcpy(&record, backend.escapeBytes.data(), sizeof record);
      EXPECT_NE(std::string(record.outputPath).find("FAXCP.WM"), std::string::npos);
    }
  }
}

TEST_F(CoverPrintJobTest, PageShowsTheTemplateTheBottomLineAndTheBlocks) {
  EXPECT_EQ(Run(), 0);
  const test::MetafileContents page = Page();

  // The template's line (15 to -15 units at 20 units) and the bottom line, 8 pixels wide.
  const std::vector<test::MetafileLine> expectedLines = {{480, 640, 2760, 640}, {480, 3943, 2760, 3943}};
  // One template unit comes to 32 pixels here: 15 * 32 = 480 from the left, -15 counts from the
  // right edge as 3240 - 480 = 2760, and 20 * 32 = 640 from the top. The bottom line has the same
  // ends and lies 640 pixels above the page's end, 4583 - 640 = 3943. The count must match before
  // the loop indexes both lists.
  ASSERT_EQ(page.lines.size(), expectedLines.size());
  for (std::size_t i = 0; i < expectedLines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(page.lines[i].x1, expectedLines[i].x1);
    EXPECT_EQ(page.lines[i].y1, expectedLines[i].y1);
    EXPECT_EQ(page.lines[i].x2, expectedLines[i].x2);
    EXPECT_EQ(page.lines[i].y2, expectedLines[i].y2);
  }
  ASSERT_FALSE(page.penWidths.empty());
  EXPECT_EQ(page.penWidths.front(), 8);

  // The centred title at half the page width on its black box.
  const test::MetafileText* title = FindText(page, L"FACSIMILE");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->x, 1620);
  EXPECT_EQ(title->y, 160);
  ASSERT_EQ(page.fills.size(), 1u);
  EXPECT_EQ(page.fills[0].top, 160);
  // The box's width follows the measured text and so depends on the font; only its centre is
  // fixed, at 3240 / 2 = 1620.
  EXPECT_EQ((page.fills[0].left + page.fills[0].right) / 2, 1620);

  EXPECT_NE(FindText(page, L"Quarterly figures"), nullptr);
  // Sender: seven labelled lines at half the page width from the bottom line down.
  const test::MetafileText* sender = FindText(page, L"名前: Sender Name");
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(sender->x, 1620);
  EXPECT_EQ(sender->y, 3943);
  EXPECT_NE(FindText(page, L"会社名: Sender Firm"), nullptr);
  // The date and time change from run to run, so only the label is matched, and it must occur
  // once.
  EXPECT_EQ(TextsStartingWith(page, L"日付/時刻: ").size(), 1u);

  // Two recipients, four lines each in the left column.
  EXPECT_EQ(TextsStartingWith(page, L"  名前: ").size(), 2u);
  EXPECT_EQ(TextsStartingWith(page, L"  会社名: ").size(), 2u);
  EXPECT_EQ(TextsStartingWith(page, L"  電話番号: ").size(), 2u);
  EXPECT_EQ(TextsStartingWith(page, L"  住所: ").size(), 2u);
  EXPECT_NE(FindText(page, L"  名前: Aiko"), nullptr);
  EXPECT_NE(FindText(page, L"  FAX番号: 03-2222"), nullptr);
  EXPECT_TRUE(page.bitmaps.empty());  // the logo is switched off
}

// The style was chosen on the send-options page from the driver's template: the
// program's own template, whatever its "COUNT", does not turn it into another page.
TEST_F(CoverPrintJobTest, TheStoredStyleIsPrintedWhateverTheProgramsTemplateCounts) {
  // STYLE3 has one line of its own, so with the bottom line its page has 2. STYLE12 is present
  // with a title, so a page titled "FAX" shows that the section was passed over and not that it
  // was missing. Without a usable section no template line is drawn, and only the bottom line
  // remains.
  const std::string styles =
      "[STYLE3]\r\nTITLE_STRING=THIRD\r\nTITLE_FONTSIZE=4\r\nTITLE_X=15\r\nTITLE_Y=8\r\n"
      "LINE_COUNT=1\r\nLINE1_SX=15\r\nLINE1_SY=30\r\nLINE1_EX=-15\r\nLINE1_EY=30\r\n"
      "[STYLE12]\r\nTITLE_STRING=TWELFTH\r\n";
  struct Case {
    const char* name;
    std::string templateText;
    std::int16_t style;
    const wchar_t* title;
    std::size_t lines;  // the bottom line included
  } const kCases[] = {
      {"no COUNT, style 3", "[DEFINE]\r\nFONTNAME=Arial\r\n" + styles, 3, L"THIRD", 2},
      {"COUNT 2, style 3", "[DEFINE]\r\nCOUNT=2\r\n" + styles, 3, L"THIRD", 2},
      // a section the template lacks: its keys' defaults, as for any missing key
      {"style 3 not in the template", test::kTemplate, 3, L"FAX", 1},
      // beyond the nine styles a page can offer: none
      {"style 12", "[DEFINE]\r\nCOUNT=9\r\n" + styles, 12, L"FAX", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(setup_->WriteTemplate(c.templateText));
    CoverPageSettings settings = test::StoredSettings();
    settings.style = c.style;
    ASSERT_TRUE(setup_->WriteSettings(settings));
    RecordingPrintBackend backend;
    backend.printers[kPrinterWide].settings = testbed::DriverSettings(DM_COLOR);
    EXPECT_EQ(RunCoverPrint(backend, setup_->ProgramPath()), 0);
    // Stops here when no page was recorded, because the metafile is read directly and not through
    // Page().
    ASSERT_NE(backend.page, nullptr);
    const test::MetafileContents page = test::ReadMetafile(backend.page);
    EXPECT_NE(FindText(page, c.title), nullptr);
    EXPECT_EQ(page.lines.size(), c.lines);
  }
}

TEST_F(CoverPrintJobTest, TooManyRecipientsPrintTheAllUsersLineOnly) {
  struct Case {
    const char* name;
    int orientation;
    int count;
    bool allUsers;
  } const kCases[] = {
      {"portrait, 10", 1, 10, false},
      {"portrait, 11", 1, 11, true},
      {"landscape, 5", 2, 5, false},
      {"landscape, 6", 2, 6, true},
  };
  // The file holds 11 records in all four cases, so the stored count alone decides: with a count
  // of 10, ten names are listed and the eleventh record is left out. The records share one key and
  // are still listed separately.
  std::vector<AddressEntry> many;
  for (int i = 0; i < 11; ++i) many.push_back(test::Person(u"k", u"Person"));
  ASSERT_TRUE(setup_->WriteRecipients(many));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CoverPageSettings settings = test::StoredSettings();
    settings.orientation = static_cast<std::int16_t>(c.orientation);
    ASSERT_TRUE(setup_->WriteSettings(settings));
    ASSERT_TRUE(setup_->WriteCount(c.count));
    RecordingPrintBackend backend;
    backend.printers[kPrinterWide].settings = testbed::DriverSettings(DM_COLOR);
    EXPECT_EQ(RunCoverPrint(backend, setup_->ProgramPath()), 0);
    const test::MetafileContents page = test::ReadMetafile(backend.page);
    EXPECT_EQ(FindText(page, L"送信先:選択された全てのユーザ") != nullptr, c.allUsers);
    // Either the names or the single line for all users appears, not both: 10 in portrait gives 10
    // names, 11 gives none. Landscape changes over between 5 and 6.
    EXPECT_EQ(TextsStartingWith(page, L"  名前: Person").size(), c.allUsers ? 0u : static_cast<std::size_t>(c.count));
  }
}

TEST_F(CoverPrintJobTest, ARecipientFileShorterThanTheCountListsTheWholeRecordsOnly) {
  ASSERT_TRUE(setup_->WriteCount(3));
  std::vector<std::uint8_t> bytes = test::FileOf(std::vector<AddressEntry>{test::Person(u"1", u"Aiko")});
  // The file now holds one complete record and 100 further bytes against a stored count of 3. One
  // name is expected, so neither the count nor the broken record adds a line.
  bytes.resize(bytes.size() + 100, 'x');  // a record broken off
  ASSERT_TRUE(WriteWholeFile(setup_->DataFolder() + setup_->prefix + L"REC.DAT", bytes.data(), bytes.size()));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(TextsStartingWith(Page(), L"  名前: ").size(), 1u);
}

TEST_F(CoverPrintJobTest, WithoutTheRecipientLibraryTheLabelsAreEmptyAndThePagePrints) {
  // The labels come back with InstallLabels in the next test's SetUp.
  setup_->RemoveLabels();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(backend_.calls, kWholeJob);
  const test::MetafileContents page = Page();
  EXPECT_NE(FindText(page, L"   Aiko"), nullptr);  // "  " + empty label + " " + name
  EXPECT_NE(FindText(page, L" Sender Name"), nullptr);
  EXPECT_TRUE(TextsStartingWith(page, L"  名前").empty());
}

TEST_F(CoverPrintJobTest, LogoIsDrawnAtPixelsTimesZoomTimesFourPercent) {
  const std::wstring logoPath = setup_->tempFolder + L"logo.bmp";
  const std::vector<std::uint8_t> bmp = test::OneColourBmp(10, 20, 0, 0, 255);
  ASSERT_TRUE(WriteWholeFile(logoPath, bmp.data(), bmp.size()));
  struct Case {
    const char* name;
    // x and y are percentages of the space the logo leaves free, not of the page, so 100 puts it
    // against the far edge without cutting it off.
    std::int16_t zoom, x, y;
    // For the 10 by 20 bitmap, zoom 50 gives 10 * 50 * 4 / 100 = 20 by 40 pixels, and x 100 gives
    // 3240 - 20 = 3220. Zoom 400 gives 160 by 320, placed at (3240 - 160) / 2 = 1540 and (4583 -
    // 320) / 2 = 2131, the half dropped. A stored zoom of 0 counts as 10 and gives 4 by 8, with
    // its top at 4583 - 8 = 4575.
    RECT drawn;
  } const kCases[] = {
      {"zoom 50 at the top right", 50, 100, 0, {3220, 0, 3240, 40}},
      {"zoom 400 in the middle", 400, 50, 50, {1540, 2131, 1700, 2451}},
      {"zoom stored as 0 prints at 10", 0, 0, 100, {0, 4575, 4, 4583}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CoverPageSettings settings = test::StoredSettings();
    settings.logoOn = 1;
    settings.logoZoom = c.zoom;
    settings.logoX = c.x;
    settings.logoY = c.y;
    // The view refers to a temporary string that lives until the end of this statement, long
    // enough for the copy; keeping the view in a variable would leave it dangling.
    CopyToField(settings.logoPath, std::u16string_view(std::u16string(logoPath.begin(), logoPath.end())));
    ASSERT_TRUE(setup_->WriteSettings(settings));
    RecordingPrintBackend backend;
    backend.printers[kPrinterWide].settings = testbed::DriverSettings(DM_COLOR);
    EXPECT_EQ(RunCoverPrint(backend, setup_->ProgramPath()), 0);
    const test::MetafileContents page = test::ReadMetafile(backend.page);
    ASSERT_EQ(page.bitmaps.size(), 1u);
    EXPECT_EQ(page.bitmaps[0].left, c.drawn.left);
    EXPECT_EQ(page.bitmaps[0].top, c.drawn.top);
    EXPECT_EQ(page.bitmaps[0].right, c.drawn.right);
    EXPECT_EQ(page.bitmaps[0].bottom, c.drawn.bottom);
  }
}

TEST_F(CoverPrintJobTest, AnUnsafeLogoFileIsSkipped) {
  const std::wstring logoPath = setup_->tempFolder + L"broken.bmp";
  std::vector<std::uint8_t> bmp = test::OneColourBmp(33, 4, 0, 0, 0);
  bmp.resize(bmp.size() - 50);  // rows missing at the end
  ASSERT_TRUE(WriteWholeFile(logoPath, bmp.data(), bmp.size()));
  CoverPageSettings settings = test::StoredSettings();
  settings.logoOn = 1;
  CopyToField(settings.logoPath, std::u16string_view(std::u16string(logoPath.begin(), logoPath.end())));
  ASSERT_TRUE(setup_->WriteSettings(settings));
  EXPECT_EQ(Run(), 0);
  // The bad logo costs only itself: the job still goes through its full sequence of calls, and the
  // page just has no bitmap.
  EXPECT_EQ(backend_.calls, kWholeJob);
  EXPECT_TRUE(Page().bitmaps.empty());
}

// The page played into a picture, kept with the test's screenshots.
TEST_F(CoverPrintJobTest, PagePlaysIntoAPicture) {
  const std::wstring logoPath = setup_->tempFolder + L"logo.bmp";
  const std::vector<std::uint8_t> bmp = test::OneColourBmp(40, 20, 200, 80, 0);
  ASSERT_TRUE(WriteWholeFile(logoPath, bmp.data(), bmp.size()));
  CoverPageSettings settings = test::StoredSettings();
  settings.logoOn = 1;
  settings.logoZoom = 300;
  settings.logoX = 90;
  settings.logoY = 3;
  CopyToField(settings.logoPath, std::u16string_view(std::u16string(logoPath.begin(), logoPath.end())));
  ASSERT_TRUE(setup_->WriteSettings(settings));
  EXPECT_EQ(Run(), 0);
  ASSERT_NE(backend_.page, nullptr);

  const PrintPage a4 = A4PrintPage(1);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = a4.height;  // the metafile's frame is a square of the long side
  // A negative height stores the rows from the top down, so y in the pixel lookup below counts
  // from the top, as the page's coordinates do.
  info.bmiHeader.biHeight = -a4.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT whole{0, 0, a4.height, a4.height};
  // The metafile draws only its own marks, so the paper has to be painted first; the check for
  // white above the bottom line depends on it.
  FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Played into a square of the frame's own size, so a page coordinate is also a pixel coordinate
  // and the positions checked elsewhere can be used unscaled.
  EXPECT_TRUE(PlayEnhMetaFile(dc, backend_.page, &whole));
  // GDI may still hold drawing calls in a batch; the bitmap's memory must not be read directly
  // until they are carried out.
  GdiFlush();

  const auto* pixels = static_cast<const std::uint8_t*>(bits);
  // A row is a4.height pixels long because the picture is square, and at 4 bytes a pixel the rows
  // need no padding. Using the page's width here would read from the wrong rows.
  auto pixel = [&](int x, int y) { return pixels + (static_cast<std::size_t>(y) * a4.height + x) * 4; };
  // Black on the bottom line, white above it; the logo's colour in its middle.
  EXPECT_EQ(pixel(1620, 3943)[0], 0);
  EXPECT_EQ(pixel(1620, 3900)[0], 255);
  // Repeats the run's integer arithmetic, order of division included. The 40 by 20 bitmap at zoom
  // 300 becomes 480 by 240, placed at (3240 - 480) * 90 / 100 = 2484 and 3 * (4583 - 240) / 100 =
  // 130, so the pixel looked at is (2724, 250).
  const int logoW = 40 * 300 * 4 / 100, logoH = 20 * 300 * 4 / 100;
  const int logoX = (a4.width - logoW) * 90 / 100, logoY = 3 * (a4.height - logoH) / 100;
  const std::uint8_t* logo = pixel(logoX + logoW / 2, logoY + logoH / 2);
  // The bytes of a 32-bit bitmap run blue, green, red, the same order in which the colour was
  // given to OneColourBmp.
  EXPECT_EQ(logo[0], 200);
  EXPECT_EQ(logo[1], 80);
  EXPECT_EQ(logo[2], 0);

  char folder[MAX_PATH];
  if (GetEnvironmentVariableA("TANZ_SCREENSHOT_DIR", folder, MAX_PATH) > 0) {
    const std::string dir = std::string(folder) + "\\CoverPrintJobTest";
    // The results are not looked at because a folder that already exists also makes the call fail;
    // writing the picture is what gets checked. The outer folder has to come first.
    CreateDirectoryA(folder, nullptr);
    CreateDirectoryA(dir.c_str(), nullptr);
    testbed::RgbImage image;
    // Only the page's own width is copied, which cuts off the empty strip at the right of the
    // square.
    image.width = a4.width;
    image.height = a4.height;
    image.pixels.resize(static_cast<std::size_t>(a4.width) * a4.height * 3);
    for (int y = 0; y < a4.height; ++y) {
      for (int x = 0; x < a4.width; ++x) {
        const std::uint8_t* p = pixel(x, y);
        std::uint8_t* out = &image.pixels[(static_cast<std::size_t>(y) * a4.width + x) * 3];
        // Red and blue change places, since the bitmap stores blue first and the image wants red
        // first.
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
      }
    }
    EXPECT_TRUE(testbed::WritePngFile(dir + "\\recorded-page.png", image));
  }
  // The bitmap has to be selected out of the device context before it can be deleted, and its
  // pixels are gone after that, so this stays behind the last read.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
}  // namespace fax
