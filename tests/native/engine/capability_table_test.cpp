// The device's capability table, capability by capability.
#include <cmath>
#include <limits>

#include "tests/native/engine/capability_fixture.h"

namespace {

using namespace captest;

// Sends capability messages to the fixture's engine and compares the answers with fixed
// expectations. Each row of kRows becomes one DeviceTable test, which looks up the record, reads
// the value, tries to set it and then resets it; the order matters because each step starts from
// the value the one before left behind. Three further tests look at what the rows do not cover:
// the list of supported ids, the byte layout of the replies and the answer for an id the engine
// does not know.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Values are kept as double so that one set of comparisons serves BOOL, 16-bit integers and FIX32
// alike.
struct Row {
  const char* name;
  uint16_t id;
  uint16_t type;
  uint16_t getContainer;
  // Compared as a whole string with the record. The rows without "S" are exactly those with kNone
  // in accepted, so a change of access needs a change there too.
  const char* access;
  double def;
  double current;
  double accepted;  // a one-value SET that must succeed (NaN: SET not allowed)
  // A settable row needs both values: the test sends refused whenever accepted is a number.
  double refused;   // a one-value SET that must fail with condition 10 (NaN: none)
};

// Where accepted equals the default, as in ICAP_BITORDER, the row proves that SET succeeds but not
// that it changes anything. ICAP_BRIGHTNESS takes 17.3 although its range reports a step of 1, so
// a value between two steps has to pass.
const Row kRows[] = {
    {"ICAP_MAXFRAMES", 0x111A, TWTY_UINT16, TWON_ONEVALUE, "GSCDR", 1, 1, 1, 2},
    {"ICAP_PIXELTYPE", 0x0101, TWTY_UINT16, TWON_ENUMERATION, "GSCDR", 0, 0, 2, 7},
    {"ICAP_UNITS", 0x0102, TWTY_UINT16, TWON_ENUMERATION, "GSCDR", 0, 0, 5, 2},
    {"ICAP_XRESOLUTION", 0x1118, TWTY_FIX32, TWON_ENUMERATION, "GSCDR", 300, 300, 200, 250},
    {"ICAP_YRESOLUTION", 0x1119, TWTY_FIX32, TWON_ENUMERATION, "GSCDR", 300, 300, 600, 1200},
    {"ICAP_XFERMECH", 0x0103, TWTY_UINT16, TWON_ENUMERATION, "GSCDR", 0, 0, 2, 3},
    {"CAP_XFERCOUNT", 0x0001, TWTY_INT16, TWON_ONEVALUE, "GSCDR", -1, -1, 5, 101},
    {"ICAP_PHYSICALWIDTH", 0x1111, TWTY_FIX32, TWON_ONEVALUE, "GxCDx", 8.5, 8.5, kNone, kNone},
    {"ICAP_PHYSICALHEIGHT", 0x1112, TWTY_FIX32, TWON_ONEVALUE, "GxCDx", 14, 14, kNone, kNone},
    {"ICAP_XSCALING", 0x1124, TWTY_FIX32, TWON_RANGE, "GSCDR", 100, 100, 100, 150},
    {"ICAP_YSCALING", 0x1125, TWTY_FIX32, TWON_RANGE, "GSCDR", 100, 100, 100, 99},
    {"ICAP_COMPRESSION", 0x0100, TWTY_UINT16, TWON_ENUMERATION, "GSCDR", 0, 0, 0, 1},
    {"ICAP_BITDEPTH", 0x112B, TWTY_UINT16, TWON_ENUMERATION, "GSCDR", 1, 1, 8, 24},
    {"ICAP_BITORDER", 0x111C, TWTY_UINT16, TWON_ONEVALUE, "GSCDR", 1, 1, 1, 0},
    {"ICAP_PLANARCHUNKY", 0x1120, TWTY_UINT16, TWON_ENUMERATION, "GSCDR", 0, 0, 0, 1},
    {"ICAP_PIXELFLAVOR", 0x111F, TWTY_UINT16, TWON_ONEVALUE, "GSCDR", 0, 0, 1, 2},
    {"CAP_UICONTROLLABLE", 0x100E, TWTY_BOOL, TWON_ONEVALUE, "GxCDx", 1, 1, kNone, kNone},
    {"CAP_INDICATORS", 0x100B, TWTY_BOOL, TWON_ONEVALUE, "GSCDR", 1, 1, 0, 2},
    {"ICAP_BRIGHTNESS", 0x1101, TWTY_FIX32, TWON_RANGE, "GSCDR", 0, 0, 17.3, 1500},
    {"ICAP_CONTRAST", 0x1103, TWTY_FIX32, TWON_RANGE, "GSCDR", 0, 0, -1000, -1000.5},
    {"ICAP_SUPPORTEDSIZES", 0x1122, TWTY_UINT16, TWON_ENUMERATION, "GSCDR", 0, 0, 5, 6},
    {"CAP_DUPLEX", 0x1012, TWTY_UINT16, TWON_ONEVALUE, "GxCDx", 1, 1, kNone, kNone},
    {"CAP_DUPLEXENABLED", 0x1013, TWTY_BOOL, TWON_ONEVALUE, "GSCDR", 0, 0, 1, 2},
    {"CAP_DEVICEONLINE", 0x100F, TWTY_BOOL, TWON_ONEVALUE, "GxCDxU", 1, 1, kNone, kNone},
    {"CAP_FEEDERENABLED", 0x1002, TWTY_BOOL, TWON_ONEVALUE, "GSCDR", 0, 0, 1, 2},
    {"CAP_AUTOFEED", 0x1007, TWTY_BOOL, TWON_ONEVALUE, "GSCDR", 1, 1, 1, 0},
    {"CAP_FEEDERLOADED", 0x1003, TWTY_BOOL, TWON_ONEVALUE, "GxCDxU", 0, 0, kNone, kNone},
    {"CAP_FEEDERORDER", 0x102E, TWTY_UINT16, TWON_ONEVALUE, "GSCDR", 0, 0, 0, 1},
    {"ICAP_IMAGEFILEFORMAT", 0x110C, TWTY_UINT16, TWON_ENUMERATION, "GSCDR", 2, 2, 2, 0},
    {"ICAP_LIGHTPATH", 0x111E, TWTY_UINT16, TWON_ENUMERATION, "GSCDR", 0, 0, 0, 1},
    {"ICAP_LIGHTSOURCE", 0x110E, TWTY_UINT16, TWON_ENUMERATION, "GSCDR", 4, 4, 4, 0},
};

class DeviceTable : public CapabilityEngine, public ::testing::WithParamInterface<Row> {};

TEST_P(DeviceTable, AnswersAsDefined) {
  const Row& r = GetParam();
  const tanzelot::DeVuvez_CapCont* rec = engine.FindCapability(r.id);
  // Fatal, because the record is dereferenced below and again in the reset step.
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->name, r.name);
  EXPECT_EQ(rec->itemType, r.type);
  EXPECT_EQ(rec->access, r.access);

  const Answer get = Send(r.id, MSG_GET);
  // Fatal as well: the handle is read only after a successful answer.
  ASSERT_EQ(get.rc, TWRC_SUCCESS);
  EXPECT_EQ(get.conType, r.getContainer);
  // OneValue, enumeration and range containers each start with the 16-bit item type, so offset 0
  // works whichever container the row names.
  EXPECT_EQ(memory.Read<uint16_t>(get.handle), r.type);
  EXPECT_EQ(Current(r.id), r.current);
  EXPECT_EQ(Default(r.id), r.def);

  // NaN compares unequal even to itself, so the marker has to be tested with isnan and not with
  // ==.
  if (std::isnan(r.accepted)) {
    // Sends the default, a value the capability itself holds, so that the refusal must come from
    // the missing "S" and not from the value.
    const Answer set = Send(r.id, MSG_SET, TWON_ONEVALUE, OneValueBlock(r.type, r.def));
    EXPECT_EQ(set.rc, TWRC_FAILURE);
    EXPECT_EQ(set.cc, TWCC_CAPBADOPERATION);
  } else {
    // The refused value goes first, while the initial value is still in place; the check of
    // Current then shows that a failed SET left it alone.
    const Answer refused = Send(r.id, MSG_SET, TWON_ONEVALUE, OneValueBlock(r.type, r.refused));
    EXPECT_EQ(refused.rc, TWRC_FAILURE);
    EXPECT_EQ(refused.cc, TWCC_BADVALUE);
    EXPECT_EQ(Current(r.id), r.current);
    const Answer set = Send(r.id, MSG_SET, TWON_ONEVALUE, OneValueBlock(r.type, r.accepted));
    EXPECT_EQ(set.rc, TWRC_SUCCESS);
    // FIX32 counts in steps of 1/65536, and 17.3 * 65536 = 1133772.8 is no whole number, so the
    // value read back may differ by a fraction of one step.
    EXPECT_NEAR(Current(r.id), r.accepted, 1.0 / 65536);
  }

  // A reset brings the default back, or refuses without "R" but still tells the value.
  const Answer reset = Send(r.id, MSG_RESET);
  if (rec->Allows("R")) {
    EXPECT_EQ(reset.rc, TWRC_SUCCESS);
  } else {
    EXPECT_EQ(reset.rc, TWRC_FAILURE);
    EXPECT_EQ(reset.cc, TWCC_CAPBADOPERATION);
  }
  // Read for both outcomes, so a refused reset must also hand back a OneValue container.
  EXPECT_EQ(OneValue(reset), r.def);
  // For settable rows this undoes the accepted SET: CAP_XFERCOUNT goes from 5 back to -1.
  EXPECT_EQ(Current(r.id), r.def);
}

// The capability's name becomes the test's name. Names must be unique within the suite, so a
// second row for the same capability would need another name.
INSTANTIATE_TEST_SUITE_P(Capabilities, DeviceTable, ::testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& p) { return std::string(p.param.name); });

TEST_F(CapabilityEngine, SupportedCapsListsTheWholeTableInOrder) {
  // 34 ids: the 31 of kRows plus 0x1005, 0x1114 and 0x8001, which have no row there. A new
  // capability has to be entered at its place in the sequence, as the comparison goes by position.
  const uint16_t kIds[] = {0x1005, 0x1114, 0x111A, 0x0101, 0x0102, 0x1118, 0x1119, 0x0103, 0x0001,
                           0x1111, 0x1112, 0x1124, 0x1125, 0x0100, 0x112B, 0x111C, 0x1120, 0x111F,
                           0x100E, 0x100B, 0x1101, 0x1103, 0x1122, 0x1012, 0x1013, 0x100F, 0x1002,
                           0x1007, 0x1003, 0x102E, 0x8001, 0x110C, 0x111E, 0x110E};
  for (uint16_t msg : {MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT}) {
    SCOPED_TRACE(msg);
    const Answer a = Send(0x1005, msg);
    ASSERT_EQ(a.rc, TWRC_SUCCESS);
    ASSERT_EQ(a.conType, TWON_ARRAY);
    EXPECT_EQ(memory.Read<uint16_t>(a.handle), TWTY_UINT16);
    // An array container has the type at 0, the count at 2 and the items from 6 on, so the third
    // id, 0x111A, is read at 6 + 2 * 2 = 10. The count is fatal because the loop reads that many
    // items.
    ASSERT_EQ(memory.Read<uint32_t>(a.handle, 2), std::size(kIds));
    for (size_t i = 0; i < std::size(kIds); ++i) EXPECT_EQ(memory.Read<uint16_t>(a.handle, 6 + 2 * i), kIds[i]);
  }
  EXPECT_EQ(Send(0x1005, MSG_SET, TWON_ONEVALUE, OneValueBlock(TWTY_UINT16, 1)).cc, TWCC_CAPBADOPERATION);
}

TEST_F(CapabilityEngine, RepliesHaveTheStandardLayouts) {
  const Answer pixel = Send(0x0101, MSG_GET);
  // The enumeration header takes 2 bytes for the type and 4 each for count, current index and
  // default index, 14 in all; three 16-bit items make it 20.
  EXPECT_EQ(memory.SizeOf(pixel.handle), 14u + 3 * 2);
  EXPECT_EQ(memory.Read<uint32_t>(pixel.handle, 2), 3u);   // NumItems
  EXPECT_EQ(memory.Read<uint32_t>(pixel.handle, 6), 0u);   // CurrentIndex
  EXPECT_EQ(memory.Read<uint16_t>(pixel.handle, 14 + 4), 2u);

  const Answer brightness = Send(0x1101, MSG_GET);
  ASSERT_EQ(brightness.conType, TWON_RANGE);
  // Two bytes of type and five 4-byte values: minimum, maximum, step, default and current.
  EXPECT_EQ(memory.SizeOf(brightness.handle), 22u);
  EXPECT_EQ(twain::Fix32ToDouble(memory.Read<TW_FIX32>(brightness.handle, 2)), -1000.0);
  EXPECT_EQ(twain::Fix32ToDouble(memory.Read<TW_FIX32>(brightness.handle, 6)), 1000.0);
  EXPECT_EQ(twain::Fix32ToDouble(memory.Read<TW_FIX32>(brightness.handle, 10)), 1.0);

  const Answer count = Send(0x0001, MSG_GET);
  EXPECT_EQ(count.conType, TWON_ONEVALUE);
  // Read as signed: the same two bytes taken as uint16_t would give 65535.
  EXPECT_EQ(memory.Read<int16_t>(count.handle, 2), -1);
}

TEST_F(CapabilityEngine, UnknownCapabilityIsUnsupported) {
  for (uint16_t msg : {MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT, MSG_RESET, MSG_SET}) {
    const Answer a = Send(0x1234, msg, TWON_ONEVALUE, OneValueBlock(TWTY_UINT16, 1));
    EXPECT_EQ(a.rc, TWRC_FAILURE);
    EXPECT_EQ(a.cc, TWCC_CAPUNSUPPORTED);
    // No container comes back here, unlike the refused reset of a known capability, which still
    // carries a value.
    EXPECT_EQ(a.handle, nullptr);
  }
}

}  // namespace
