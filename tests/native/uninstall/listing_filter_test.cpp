// Which listed printers the options leave to the user.
#include <gtest/gtest.h>

#include <string>

#include "uninstall/startup/listing_filter.h"

namespace uninstall {
namespace {

struct Case {
  const char* label;
  const char* commandLine;
  const char* driver;
  int isOurs;
  const char* maskedName;
  // expected
  int keep;
  int isShown;
  int isForeign;
};

const Case kCases[] = {
    // no options: every printer stays choosable
    {"no option, ours", "prog", "NORVEL TASCOMI 7310", 1, "", 0, 1, 0},
    {"no option, foreign", "prog", "Other PS", 0, "", 0, 1, 1},
    {"no option, masked", "prog", "Other PS", 0, "NORVEL 7310", 0, 1, 0},
    // /MFG: prefix, any case
    {"MFG prefix any case", "prog /MFG:norvel", "NORVEL TASCOMI 7310", 1, "", 0, 1, 0},
    {"MFG longer than the driver", "prog /MFG:NORVEL_TASCOMI_7310_MF", "NORVEL", 1, "", 1, 0, 0},
    {"MFG other maker", "prog /MFG:Other", "NORVEL TASCOMI 7310", 1, "", 1, 0, 0},
    // /PRN: the whole name, any case
    {"PRN whole name", "prog /PRN:\"norvel tascomi 7310\"", "NORVEL TASCOMI 7310", 1, "", 0, 1, 0},
    {"PRN near name", "prog /PRN:\"NORVEL TASCOMI 7310\"", "NORVEL TASCOMI 7310MF", 1, "", 1, 0, 0},
    {"PRN or MFG", "prog /PRN:x /MFG:NOR", "NORVEL TASCOMI 7310", 1, "", 0, 1, 0},
    {"PRN switch without values matches nothing", "prog /PRN", "NORVEL TASCOMI 7310", 1, "", 1, 0, 0},
    // /UNTEMBX: only masked printers, whatever /MFG says
    {"UNTEMBX masked", "prog /UNTEMBX /MFG:Other", "NORVEL TASCOMI 7310", 0, "NORVEL 7310", 0, 1, 0},
    {"UNTEMBX unmasked", "prog /UNTEMBX", "NORVEL TASCOMI 7310", 1, "", 1, 0, 0},
};

TEST(ListingFilter, OptionsDecideWhichPrintersAreShown) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const ListingFilter filter = ListingFilterFromOptions(OptionList::Parse(c.commandLine));
    InstalledPrinter printer;
    printer.name = "P";
    printer.driver = c.driver;
    printer.isOurs = c.isOurs;
    printer.maskedName = c.maskedName;
    ApplyListingFilter(filter, printer);
    EXPECT_EQ(printer.keep, c.keep);
    EXPECT_EQ(printer.isShown, c.isShown);
    EXPECT_EQ(printer.isForeign, c.isForeign);
  }
}

// Oversized value lists give no match, so nothing is offered for removal by mistake.
TEST(ListingFilter, OversizedValuesMatchNothing) {
  const std::string value(300, 'N');
  const ListingFilter filter = ListingFilterFromOptions(OptionList::Parse("/MFG:N," + value));
  EXPECT_FALSE(DriverMatches(filter, "NORVEL"));
}

}  // namespace
}  // namespace uninstall
