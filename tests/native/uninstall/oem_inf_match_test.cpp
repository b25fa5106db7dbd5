// Which OEM INF files go with a removed driver: only the one naming it exactly.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "uninstall/rules/oem_inf_match.h"

namespace uninstall {
namespace {

struct MatchCase {
  const char* name;
  const char* value;
  const char* pattern;
  bool matches;
};

// The old search took the first OEM INF whose PrinterName1 held the driver name, case
// as written: removing "tessaline 7310" force-removed the INF of "tessaline 7310MF".
TEST(OemInfMatch, PrinterName1MustBeTheDriverNameWhole) {
  const MatchCase cases[] = {
      {"same name", "tessaline 7310", "tessaline 7310", true},
      {"other letter case", "TESSALINE 7310", "tessaline 7310", true},
      {"longer product", "tessaline 7310MF", "tessaline 7310", false},
      {"name inside", "Prelloquin tessaline 7310 (PSCRIPT)", "tessaline 7310", false},
      {"shorter value", "tessaline", "tessaline 7310", false},
      {"empty driver", "tessaline 7310", "", false},
      {"empty value and driver", "", "", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrinterName1NamesDriver(c.value, c.pattern), c.matches);
  }
}

// An empty OEMInfMatchLineString matched every line, so every oem*.inf was deleted.
TEST(OemInfMatch, TheMatchLineStartsWithANonEmptyString) {
  const MatchCase cases[] = {
      {"starts with it", "; Prelloquin tessaline driver", "; Prelloquin", true},
      {"whole line", "; Prelloquin", "; Prelloquin", true},
      {"other letter case", "; PRELLOQUIN tessaline", "; Prelloquin", false},
      {"later in the line", "[Version] ; Prelloquin", "; Prelloquin", false},
      {"line shorter than it", "; Prel", "; Prelloquin", false},
      {"empty string", "; anything", "", false},
      {"empty string, empty line", "", "", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OemInfLineMatches(c.value, c.pattern), c.matches);
  }
}

// The OEM INF step reads the line as the INF's authors counted it: a C runtime reading the
// file as text in pieces of at most 259 characters.
TEST(OemInfMatch, TheLineIsCountedAsTheTextReaderCountsIt) {
  const std::string longLine(300, 'x');
  const struct {
    const char* name;
    std::string text;
    int number;
    std::optional<std::string> line;
  } cases[] = {
      {"first line", "[Version]\r\n; Prelloquin\r\n", 1, "[Version]\n"},
      {"second line", "[Version]\r\n; Prelloquin\r\n", 2, "; Prelloquin\n"},
      {"last line without its end", "[Version]\n; Prelloquin", 2, "; Prelloquin"},
      {"past the end", "[Version]\r\n", 2, std::nullopt},
      {"line 0 never", "[Version]\r\n", 0, std::nullopt},
      {"negative", "[Version]\r\n", -3, std::nullopt},
      {"lone CR stays", "a\rb\n", 1, "a\rb\n"},
      {"Ctrl-Z ends the text", "a\n\x1A; Prelloquin\n", 2, std::nullopt},
      {"a long line is read in pieces", longLine + "\n; Prelloquin\n", 2, std::string(41, 'x') + "\n"},
      {"and each piece counts", longLine + "\n; Prelloquin\n", 3, "; Prelloquin\n"},
      {"first piece", longLine + "\n", 1, std::string(259, 'x')},
      {"empty text", "", 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OemInfLine(c.text, c.number), c.line);
    if (c.line) {
      EXPECT_GE(OemInfBytesNeeded(c.number), c.text.find(*c.line) + c.line->size());
    }
  }
  EXPECT_TRUE(OemInfMatches("[Version]\r\n; Prelloquin tessaline\r\n", 2, "; Prelloquin"));
  EXPECT_FALSE(OemInfMatches("[Version]\r\n; Prelloquin tessaline\r\n", 1, "; Prelloquin"));
  EXPECT_FALSE(OemInfMatches("[Version]\r\n; Prelloquin tessaline\r\n", 0, ""));
}

TEST(OemInfMatch, OnlyOemInfNamesAndTheirPnf) {
  const struct {
    const char* name;
    bool isOemInf;
  } cases[] = {
      {"oem12.inf", true}, {"OEM12.INF", true}, {"oem.inf", true},   {"oem12.infx", false},
      {"oem12.in", false}, {"xoem12.inf", false}, {"oem12.pnf", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsOemInfName(c.name), c.isOemInf);
  }
  EXPECT_EQ(PnfNameOf("oem12.inf"), "oem12.PNF");
  EXPECT_EQ(PnfNameOf("OEM7.INF"), "OEM7.PNF");
}

}  // namespace
}  // namespace uninstall
