// The printer list behind the selection pane: a retry lists afresh, and the rows' choice
// reaches every printer of the row's name without removing one the user kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uninstall/rules/printer_selection.h"

namespace uninstall {
namespace {

InstalledPrinter Printer(const std::string& name, int keep = 1) {
  InstalledPrinter p;
  p.name = name;
  p.keep = keep;
  return p;
}

std::vector<std::string> Names(const std::vector<InstalledPrinter>& printers) {
  std::vector<std::string> names;
  for (const InstalledPrinter& p : printers) names.push_back(p.name);
  return names;
}

// The old listing kept a failed try's records and the retry appended them again, so the
// pane showed every printer twice.
TEST(PrinterSelection, ARetryAfterAFailedListingHoldsEachPrinterOnce) {
  std::vector<InstalledPrinter> printers;
  int tries = 0;
  const PrinterLister list = [&tries](std::vector<InstalledPrinter>& into) {
    into.push_back(Printer("A"));
    into.push_back(Printer("B"));
    if (++tries == 1) return false;  // GetPrinter failed on the third
    into.push_back(Printer("C"));
    return true;
  };

  EXPECT_EQ(RelistPrinters(printers, list), 0);
  EXPECT_EQ(Names(printers), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(RelistPrinters(printers, list), 3);
  EXPECT_EQ(Names(printers), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(PrinterSelection, ListingWithoutAListerLeavesAnEmptyList) {
  std::vector<InstalledPrinter> printers{Printer("stale")};
  EXPECT_EQ(RelistPrinters(printers, PrinterLister()), 0);
  EXPECT_TRUE(printers.empty());
}

struct SelectionCase {
  const char* name;
  std::vector<InstalledPrinter> printers;
  std::vector<SelectionRow> rows;
  std::vector<int> keep;
  int selected;
};

TEST(PrinterSelection, TheRowsChoiceReachesEveryPrinterOfItsName) {
  const SelectionCase cases[] = {
      {"selected goes, unselected stays", {Printer("A"), Printer("B", 0)}, {{"A", true}, {"B", false}}, {0, 1}, 1},
      {"any letter case", {Printer("Office")}, {{"OFFICE", true}}, {0}, 1},
      // The old pane marked only the first "Dup"; the second kept keep 0 from an earlier
      // run and was deleted though the user kept it.
      {"both of one name", {Printer("Dup"), Printer("dup", 0)}, {{"Dup", false}}, {1, 1}, 0},
      {"both of one name selected", {Printer("Dup"), Printer("DUP")}, {{"Dup", true}}, {0, 0}, 1},
      {"a kept row of the name wins", {Printer("Dup"), Printer("Dup")}, {{"Dup", true}, {"Dup", false}}, {1, 1}, 1},
      {"no row: flags stay", {Printer("Hidden", 1), Printer("Gone", 0)}, {{"Other", true}}, {1, 0}, 1},
      {"no rows", {Printer("A", 0)}, {}, {0}, 0},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<InstalledPrinter> printers = c.printers;
    EXPECT_EQ(CollectSelection(c.rows, printers), c.selected);
    std::vector<int> keep;
    for (const InstalledPrinter& p : printers) keep.push_back(p.keep);
    EXPECT_EQ(keep, c.keep);
  }
}

}  // namespace
}  // namespace uninstall
