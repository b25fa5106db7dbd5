#include "fax/install/core/new_port.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fax/install/core/port_names.h"
#include "tests/native/fax_install/port_key_fake.h"

namespace faxinstall {
namespace {

using Names = std::vector<std::string>;

Names With(Names names, std::size_t at, const std::string& added) {
  names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), added);
  return names;
}

// The Ports key is read before and after the wizard, as dialog 102 does, and compared.
TEST(NewPort, FindsThePortTheWizardMade) {
  const Names forty = NumberedPorts(40);
  const Names thousand = NumberedPorts(1000);
  const std::string shared62(62, 'P');
  const std::string long200 = std::string(199, 'Q') + "R";
  const struct {
    const char* name;
    bool wizard_succeeded;
    Names before;
    Names after;
    std::optional<std::string> expected;
  } cases[] = {
      {"new name first", true, forty, With(forty, 0, "IP_127.0.0.41"), "IP_127.0.0.41"},
      {"new name in the middle", true, forty, With(forty, 20, "IP_127.0.0.41"), "IP_127.0.0.41"},
      {"new name last", true, forty, With(forty, 40, "IP_127.0.0.41"), "IP_127.0.0.41"},
      {"first port of an empty key", true, {}, {"IP_127.0.0.41"}, "IP_127.0.0.41"},
      // beyond the 1000 names the list shows
      {"1001st name", true, thousand, With(thousand, 1000, "IP_127.0.0.41"), "IP_127.0.0.41"},
      // a cut at 62 characters would make these two equal and miss the new one
      {"two names sharing 62 characters", true, {shared62 + "_old"},
       {shared62 + "_old", shared62 + "_new"}, shared62 + "_new"},
      {"200-character name", true, forty, With(forty, 7, long200), long200},
      // success without a new name: storing "" would install on no port
      {"wizard made no new name", true, forty, forty, std::nullopt},
      {"wizard made no new name, empty key", true, {}, {}, std::nullopt},
      {"wizard failed or cancelled", false, forty, forty, std::nullopt},
      {"wizard failed after adding a key", false, forty, With(forty, 3, "IP_127.0.0.41"),
       std::nullopt},
      // a port that went away is not a new one
      {"a port removed meanwhile", true, forty, Names(forty.begin() + 1, forty.end()),
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Names before = ReadPortNames(FakePortKey(c.before));
    const Names after = ReadPortNames(FakePortKey(c.after));
    EXPECT_EQ(PortMadeByWizard(c.wizard_succeeded, before, after), c.expected);
  }
}

TEST(NewPort, AnUnreadableEntryBeforeTheNewNameDoesNotHideIt) {
  const Names before = ReadPortNames(FakePortKey({"IP_1", kUnreadable, "IP_2"}));
  const Names after =
      ReadPortNames(FakePortKey({"IP_1", kUnreadable, "IP_127.0.0.41", "IP_2"}));
  EXPECT_EQ(PortMadeByWizard(true, before, after), "IP_127.0.0.41");
}

}  // namespace
}  // namespace faxinstall
