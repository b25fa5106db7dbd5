// Which OEM INF files go with a removed driver: only the one naming it exactly.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace uninstall
