// Negotiation edge cases: item types, containers, narrowing, the free text capability,
// the user-interface calls and the frame.
#include "tests/native/engine/capability_fixture.h"
#include "scanner/tanzelot/engine/twain/capability_handlers.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"

namespace {

using namespace captest;

constexpr uint16_t ICAP_PIXELTYPE = 0x0101;
constexpr uint16_t ICAP_UNITS = 0x0102;
constexpr uint16_t ICAP_XRESOLUTION = 0x1118;
constexpr uint16_t ICAP_BRIGHTNESS = 0x1101;
constexpr uint16_t CAP_DEVICEONLINE = 0x100F;
constexpr uint16_t ICAP_FRAMES = 0x1114;
constexpr uint16_t CCAP = 0x8001;

TEST_F(CapabilityEngine, OtherItemTypesCompareAsNumbers) {
  EXPECT_EQ(Send(ICAP_PIXELTYPE, MSG_SET, TWON_ONEVALUE, OneValueBlock(TWTY_INT32, 1)).rc, TWRC_SUCCESS);
  EXPECT_EQ(Current(ICAP_PIXELTYPE), 1);
  // A single value may arrive in another numeric type. An enumeration may not:
  // BadContainersChangeNothing expects resolutions sent as UINT16 items to be refused.
  EXPECT_EQ(Send(ICAP_XRESOLUTION, MSG_SET, TWON_ONEVALUE, OneValueBlock(TWTY_UINT16, 600)).rc, TWRC_SUCCESS);
  EXPECT_EQ(Current(ICAP_XRESOLUTION), 600);
  // A range takes a value of another type converted to its own.
  EXPECT_EQ(Send(ICAP_BRIGHTNESS, MSG_SET, TWON_ONEVALUE, OneValueBlock(TWTY_INT16, -250)).rc, TWRC_SUCCESS);
  EXPECT_EQ(Current(ICAP_BRIGHTNESS), -250);
}

TEST_F(CapabilityEngine, ValueInTheHandleItself) {
  // ConType 0xFFFF: the low 16 bits of the handle are the value.
  EXPECT_EQ(Send(ICAP_PIXELTYPE, MSG_SET, 0xFFFF, reinterpret_cast<void*>(uintptr_t{0xABCD0001})).rc, TWRC_SUCCESS);
  EXPECT_EQ(Current(ICAP_PIXELTYPE), 1);
  // With 0xFF only the low byte counts: 0x102 becomes 2. Taken as 16 bits it would be 258.
  EXPECT_EQ(Send(ICAP_PIXELTYPE, MSG_SET, 0xFF, reinterpret_cast<void*>(uintptr_t{0x102})).rc, TWRC_SUCCESS);
  EXPECT_EQ(Current(ICAP_PIXELTYPE), 2);
  // The low 16 bits of 0x10000 are 0, and 0 is a pixel type the device accepts. The refusal
  // therefore shows that this container type does not get the 16-bit cut made for 0xFFFF.
  EXPECT_EQ(Send(ICAP_PIXELTYPE, MSG_SET, 0x1234, reinterpret_cast<void*>(uintptr_t{0x10000})).cc, TWCC_BADVALUE);
  EXPECT_EQ(Current(ICAP_PIXELTYPE), 2);
}

TEST_F(CapabilityEngine, BadContainersChangeNothing) {
  // Both values are on the device's list, so a row that uses them fails only for the defect in its
  // label, such as a declared count of 3 or an index of 2 with two items.
  const std::vector<double> resolutions = {150, 300};
  struct Case {
    const char* label;
    uint16_t cap;
    uint16_t conType;
    void* container;
  };
  // Four bytes: a valid type and half a value. A one-value container needs six, two for the type
  // and four for the item.
  uint8_t tiny[4] = {4, 0, 1, 0};
  // This block has the full six bytes, so the type 99 is the only thing wrong with it.
  uint8_t unknownType[6] = {99, 0, 1, 0, 0, 0};
  const Case kCases[] = {
      {"null handle", ICAP_PIXELTYPE, TWON_ONEVALUE, nullptr},
      {"not a block", ICAP_PIXELTYPE, TWON_ONEVALUE, reinterpret_cast<void*>(uintptr_t{0x77})},
      {"one value shorter than its header", ICAP_PIXELTYPE, TWON_ONEVALUE, memory.HostBlock(tiny, sizeof(tiny))},
      {"unknown item type", ICAP_PIXELTYPE, TWON_ONEVALUE, memory.HostBlock(unknownType, sizeof(unknownType))},
      {"more items than the block holds", ICAP_XRESOLUTION, TWON_ENUMERATION,
       EnumBlock(TWTY_FIX32, resolutions, 0, 0, 3)},
      {"current index outside", ICAP_XRESOLUTION, TWON_ENUMERATION, EnumBlock(TWTY_FIX32, resolutions, 2, 0)},
      {"default index outside", ICAP_XRESOLUTION, TWON_ENUMERATION, EnumBlock(TWTY_FIX32, resolutions, 0, 5)},
      {"no items", ICAP_XRESOLUTION, TWON_ENUMERATION, EnumBlock(TWTY_FIX32, {}, 0, 0)},
      {"wrong item type", ICAP_XRESOLUTION, TWON_ENUMERATION, EnumBlock(TWTY_UINT16, {150, 300}, 0, 0)},
      {"item the device lacks", ICAP_XRESOLUTION, TWON_ENUMERATION, EnumBlock(TWTY_FIX32, {150, 1200}, 0, 0)},
      {"range wider than the device", ICAP_BRIGHTNESS, TWON_RANGE, RangeBlock(TWTY_FIX32, -2000, 1000, 1, 0, 0)},
      {"range upside down", ICAP_BRIGHTNESS, TWON_RANGE, RangeBlock(TWTY_FIX32, 500, -500, 1, 0, 0)},
      {"current outside its range", ICAP_BRIGHTNESS, TWON_RANGE, RangeBlock(TWTY_FIX32, -500, 500, 1, 0, 600)},
      {"enumeration for a range", ICAP_BRIGHTNESS, TWON_ENUMERATION, EnumBlock(TWTY_FIX32, {0}, 0, 0)},
      {"range for an enumeration", ICAP_PIXELTYPE, TWON_RANGE, RangeBlock(TWTY_UINT16, 0, 1, 1, 0, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // The full reply is taken before and after the refused set and compared byte by byte. A set
    // that failed halfway, for instance after replacing the list but before checking an index,
    // would show up as a difference in the items, the count or an index.
    const Answer before = Send(c.cap, MSG_GET);
    const Answer a = Send(c.cap, MSG_SET, c.conType, c.container);
    EXPECT_EQ(a.rc, TWRC_FAILURE);
    EXPECT_EQ(a.cc, TWCC_BADVALUE);
    const Answer after = Send(c.cap, MSG_GET);
    // Stops the test when the sizes differ, because the loop below uses one length to read both
    // blocks.
    ASSERT_EQ(memory.SizeOf(after.handle), memory.SizeOf(before.handle));
    for (size_t i = 0; i < memory.SizeOf(after.handle); ++i) {
      EXPECT_EQ(memory.Read<uint8_t>(after.handle, i), memory.Read<uint8_t>(before.handle, i)) << i;
    }
  }
  // An array is refused as an operation the capability does not support, not as a bad value, even
  // though the block itself is well formed.
  EXPECT_EQ(Send(ICAP_PIXELTYPE, MSG_SET, TWON_ARRAY, OneValueBlock(TWTY_UINT16, 1)).cc, TWCC_CAPBADOPERATION);
}

TEST_F(CapabilityEngine, HostNarrowsButResetRestoresTheDevice) {
  // The host offers 150 and 600 with current index 1 and default index 0. The current value
  // becomes 600, but the default stays at the device's 300, which is not even on the narrowed
  // list.
  ASSERT_EQ(Send(ICAP_XRESOLUTION, MSG_SET, TWON_ENUMERATION, EnumBlock(TWTY_FIX32, {150, 600}, 1, 0)).rc,
            TWRC_SUCCESS);
  const Answer narrowed = Send(ICAP_XRESOLUTION, MSG_GET);
  // Offset 2 of an enumeration is its item count, right after the 16-bit item type.
  EXPECT_EQ(memory.Read<uint32_t>(narrowed.handle, 2), 2u);
  EXPECT_EQ(Current(ICAP_XRESOLUTION), 600);
  EXPECT_EQ(Default(ICAP_XRESOLUTION), 300);  // the host sets no defaults
  // 300 is a device value and still the default, yet it is refused while the host's narrower list
  // is in force.
  EXPECT_EQ(Send(ICAP_XRESOLUTION, MSG_SET, TWON_ONEVALUE, OneValueBlock(TWTY_FIX32, 300)).cc, TWCC_BADVALUE);
  ASSERT_EQ(Send(ICAP_XRESOLUTION, MSG_RESET).rc, TWRC_SUCCESS);
  // The reset brings back all six resolutions of the device as well as its current value.
  EXPECT_EQ(memory.Read<uint32_t>(Send(ICAP_XRESOLUTION, MSG_GET).handle, 2), 6u);
  EXPECT_EQ(Current(ICAP_XRESOLUTION), 300);

  // Arguments after the type are minimum, maximum, step, default and current. The default of 900
  // lies outside -500 to 500 and the set still succeeds, since the host's default is not taken
  // over.
  ASSERT_EQ(Send(ICAP_BRIGHTNESS, MSG_SET, TWON_RANGE, RangeBlock(TWTY_FIX32, -500, 500, 5, 900, 100)).rc,
            TWRC_SUCCESS);
  EXPECT_EQ(Current(ICAP_BRIGHTNESS), 100);
  EXPECT_EQ(Default(ICAP_BRIGHTNESS), 0);
  // 600 is within the device's range but outside the one the host has just set. After the reset
  // even 1000 is accepted again.
  EXPECT_EQ(Send(ICAP_BRIGHTNESS, MSG_SET, TWON_ONEVALUE, OneValueBlock(TWTY_FIX32, 600)).cc, TWCC_BADVALUE);
  ASSERT_EQ(Send(ICAP_BRIGHTNESS, MSG_RESET).rc, TWRC_SUCCESS);
  EXPECT_EQ(Send(ICAP_BRIGHTNESS, MSG_SET, TWON_ONEVALUE, OneValueBlock(TWTY_FIX32, 1000)).rc, TWRC_SUCCESS);
}

TEST_F(CapabilityEngine, SettingsKeyTakesAnyTextInline) {
  EXPECT_EQ(OneValueText(Send(CCAP, MSG_GETCURRENT)), kSettingsKey);
  ASSERT_EQ(Send(CCAP, MSG_SET, TWON_ONEVALUE, TextBlock(TWTY_STR255, "Software\\Host\\Scan", 256)).rc, TWRC_SUCCESS);
  EXPECT_EQ(OneValueText(Send(CCAP, MSG_GETCURRENT)), "Software\\Host\\Scan");
  EXPECT_EQ(OneValueText(Send(CCAP, MSG_GETDEFAULT)), kSettingsKey);
  // Two bytes of item type and the full 256 bytes of text, however short the text is.
  EXPECT_EQ(memory.SizeOf(Send(CCAP, MSG_GETCURRENT).handle), 2u + 256);
  // A shorter string type is taken too.
  ASSERT_EQ(Send(CCAP, MSG_SET, TWON_ONEVALUE, TextBlock(TWTY_STR32, "Software\\Short", 34)).rc, TWRC_SUCCESS);
  EXPECT_EQ(OneValueText(Send(CCAP, MSG_GETCURRENT)), "Software\\Short");

  // Each container breaks one rule. The 34 letters fill the whole width of a STR32 and leave no
  // room for a zero, and the last block declares a 256-byte type but carries only 40 bytes of
  // text.
  struct Bad {
    const char* label;
    void* container;
  } const kBad[] = {
      {"a number", OneValueBlock(TWTY_UINT32, 5)},
      {"empty text", TextBlock(TWTY_STR255, "", 256)},
      {"text without its end", TextBlock(TWTY_STR32, std::string(34, 'k'), 34)},
      {"block shorter than the text width", TextBlock(TWTY_STR255, "abc", 40)},
  };
  for (const Bad& b : kBad) {
    SCOPED_TRACE(b.label);
    const Answer a = Send(CCAP, MSG_SET, TWON_ONEVALUE, b.container);
    EXPECT_EQ(a.rc, TWRC_FAILURE);
    EXPECT_EQ(a.cc, TWCC_BADVALUE);
    // The last accepted text has to survive each refusal, not the default, so a failed set may not
    // fall back to a reset either.
    EXPECT_EQ(OneValueText(Send(CCAP, MSG_GETCURRENT)), "Software\\Short");
  }
  ASSERT_EQ(Send(CCAP, MSG_RESET).rc, TWRC_SUCCESS);
  EXPECT_EQ(OneValueText(Send(CCAP, MSG_GETCURRENT)), kSettingsKey);
}

TEST_F(CapabilityEngine, UserInterfaceIsToldAndCanRefuse) {
  // Drops whatever was recorded earlier so that the counts below are exact.
  events.clear();
  Send(CAP_DEVICEONLINE, MSG_GET);
  Send(CAP_DEVICEONLINE, MSG_GETCURRENT);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].cap, CAP_DEVICEONLINE);
  EXPECT_EQ(events[0].msg, MSG_GET);
  EXPECT_EQ(events[1].msg, MSG_GETCURRENT);
  Send(ICAP_PIXELTYPE, MSG_GET);
  EXPECT_EQ(events.size(), 2u) << "capabilities without \"U\" are not told";

  // A refused change is rolled back.
  eventResult = 11;
  // OnEvent returns eventResult, and a nonzero answer makes the set fail with a bad value although
  // the container is valid.
  const Answer set = Send(CCAP, MSG_SET, TWON_ONEVALUE, TextBlock(TWTY_STR255, "Software\\Other", 256));
  EXPECT_EQ(set.rc, TWRC_FAILURE);
  EXPECT_EQ(set.cc, TWCC_BADVALUE);
  eventResult = 0;
  EXPECT_EQ(OneValueText(Send(CCAP, MSG_GETCURRENT)), kSettingsKey);

  // The same text goes through once the callback answers 0, which shows that the earlier refusal
  // came from the callback and not from the container.
  ASSERT_EQ(Send(CCAP, MSG_SET, TWON_ONEVALUE, TextBlock(TWTY_STR255, "Software\\Other", 256)).rc, TWRC_SUCCESS);
  eventResult = 11;
  const Answer reset = Send(CCAP, MSG_RESET);
  EXPECT_EQ(reset.rc, TWRC_FAILURE);
  EXPECT_EQ(reset.cc, TWCC_BADVALUE);
  // A refused reset hands back no reply container, so the host has nothing to free.
  EXPECT_EQ(reset.handle, nullptr);
  eventResult = 0;
  // The rollback returns to the host's own text. The default here would mean that the reset had
  // taken effect in spite of the refusal.
  EXPECT_EQ(OneValueText(Send(CCAP, MSG_GETCURRENT)), "Software\\Other");

  // A read is answered whatever the refresh said.
  eventResult = 3;
  const Answer read = Send(CAP_DEVICEONLINE, MSG_GETCURRENT);
  EXPECT_EQ(read.rc, TWRC_SUCCESS);
  EXPECT_EQ(OneValue(read), 1);
  eventResult = 0;
}

TEST_F(CapabilityEngine, ReplyThatCannotBeAllocatedIsAFailure) {
  memory.failAllocations = true;
  for (uint16_t msg : {MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT, MSG_RESET}) {
    // The list mixes capabilities of different kinds, among them a list, a range, a frame and the
    // free text, so that running out of memory is tried for each shape of reply and each message
    // that produces one.
    for (uint16_t cap : {uint16_t{0x1005}, ICAP_PIXELTYPE, ICAP_BRIGHTNESS, ICAP_FRAMES, CCAP}) {
      SCOPED_TRACE(testing::Message() << cap << "/" << msg);
      const Answer a = Send(cap, msg);
      EXPECT_EQ(a.rc, TWRC_FAILURE);
      EXPECT_EQ(a.cc, TWCC_LOWMEMORY);
      // A failed reply must leave the handle null. Anything else would be stored by Send and freed
      // in the fixture's destructor.
      EXPECT_EQ(a.handle, nullptr);
    }
  }
  memory.failAllocations = false;
}

TEST_F(CapabilityEngine, InternalReadsLeaveNoBlockBehind) {
  // These reads bypass Send, so no reply is remembered for a later release. Any block allocated
  // while answering must be freed before GetCapabilityValue returns, or the count at the end is
  // higher.
  const size_t before = memory.LiveBlocks();
  int32_t value = -1;
  for (int cap : {0x0101, 0x1118, 0x1101, 0x0001}) {
    EXPECT_EQ(tanzelot::GetCapabilityValue(engine, cap, &value), 0);
  }
  char key[256] = {};
  // Text comes back through the extra buffer and its size, not through value.
  EXPECT_EQ(tanzelot::GetCapabilityValue(engine, CCAP, &value, key, sizeof(key)), 0);
  EXPECT_STREQ(key, kSettingsKey);
  EXPECT_EQ(memory.LiveBlocks(), before);
}

// --- the frame ----------------------------------------------------------------------

class Frames : public CapabilityEngine {
 protected:
  // Builds an 18-byte one-value container: a 16-bit item type and four 32-bit Fix32 edges in the
  // order left, top, right, bottom. The type can be overridden to send a well-sized block with the
  // wrong label.
  void* FrameBlock(double l, double t, double r, double b, uint16_t type = TWTY_FRAME) {
    uint8_t block[18] = {};
    std::memcpy(block, &type, 2);
    const TW_FRAME f{DoubleToFix32(l), DoubleToFix32(t), DoubleToFix32(r), DoubleToFix32(b)};
    std::memcpy(block + 2, &f, 16);
    return memory.HostBlock(block, sizeof(block));
  }
  // Checks container type, block size and item type before converting, so a test that compares
  // edges also verifies the layout of the reply.
  std::array<double, 4> FrameOf(const Answer& a) {
    EXPECT_EQ(a.conType, TWON_ONEVALUE);
    EXPECT_EQ(memory.SizeOf(a.handle), 18u);
    EXPECT_EQ(memory.Read<uint16_t>(a.handle), TWTY_FRAME);
    const TW_FRAME f = memory.Read<TW_FRAME>(a.handle, 2);
    return {Fix32ToDouble(f.Left), Fix32ToDouble(f.Top), Fix32ToDouble(f.Right), Fix32ToDouble(f.Bottom)};
  }
};

TEST_F(Frames, InTheHostsUnits) {
  EXPECT_EQ(FrameOf(Send(ICAP_FRAMES, MSG_GET)), (std::array<double, 4>{0, 0, 8.5, 14}));
  ASSERT_EQ(Send(ICAP_UNITS, MSG_SET, TWON_ONEVALUE, OneValueBlock(TWTY_UINT16, 1)).rc, TWRC_SUCCESS);
  // The units are centimetres at this point. Divided by 2.54 the edges are 1, 2, 5 and 7 inches,
  // which is what the read after the change of units has to return.
  ASSERT_EQ(Send(ICAP_FRAMES, MSG_SET, TWON_ONEVALUE, FrameBlock(2.54, 5.08, 12.7, 17.78)).rc, TWRC_SUCCESS);
  ASSERT_EQ(Send(ICAP_UNITS, MSG_SET, TWON_ONEVALUE, OneValueBlock(TWTY_UINT16, 0)).rc, TWRC_SUCCESS);
  const auto inches = FrameOf(Send(ICAP_FRAMES, MSG_GETCURRENT));
  const std::array<double, 4> expected{1, 2, 5, 7};
  // The tolerance is one step of Fix32, which has 16 fraction bits. A value such as 2.54 has no
  // exact form in it, so comparing for equality would be too strict.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(inches[i], expected[i], 1.0 / 65536);

  ASSERT_EQ(Send(ICAP_UNITS, MSG_SET, TWON_ONEVALUE, OneValueBlock(TWTY_UINT16, 5)).rc, TWRC_SUCCESS);
  // Pixels depend on the current resolution, still the default 300 here.
  const auto pixels = FrameOf(Send(ICAP_FRAMES, MSG_GETCURRENT));
  EXPECT_NEAR(pixels[2], 1500, 0.01);  // 5 inches at 300 dpi
  // Exact comparison works for the default and the reset because 8.5 and 14 have exact Fix32
  // forms: 14 * 300 is 4200 and 8.5 * 300 is 2550.
  EXPECT_EQ(FrameOf(Send(ICAP_FRAMES, MSG_GETDEFAULT))[3], 14 * 300);
  EXPECT_EQ(FrameOf(Send(ICAP_FRAMES, MSG_RESET))[2], 8.5 * 300);
}

TEST_F(Frames, BadFramesAreRefusedAndOversizedOnesClipped) {
  struct Case {
    const char* label;
    uint16_t conType;
    void* container;
    uint16_t rc, cc;
  } const kCases[] = {
      {"wrong container", TWON_ENUMERATION, FrameBlock(1, 1, 2, 2), TWRC_FAILURE, TWCC_BADVALUE},
      {"wrong item type", TWON_ONEVALUE, FrameBlock(1, 1, 2, 2, TWTY_FIX32), TWRC_FAILURE, TWCC_BADVALUE},
      {"no block", TWON_ONEVALUE, nullptr, TWRC_FAILURE, TWCC_BADVALUE},
      {"left not before right", TWON_ONEVALUE, FrameBlock(3, 1, 3, 2), TWRC_FAILURE, TWCC_BADVALUE},
      {"top below bottom", TWON_ONEVALUE, FrameBlock(1, 5, 2, 2), TWRC_FAILURE, TWCC_BADVALUE},
      {"negative", TWON_ONEVALUE, FrameBlock(-1, 0, 2, 2), TWRC_FAILURE, TWCC_BADVALUE},
      {"beyond the glass only", TWON_ONEVALUE, FrameBlock(9, 0, 10, 2), TWRC_FAILURE, TWCC_BADVALUE},
  };
  // No row may change the frame, so each one starts from the full 8.5 by 14. The last row begins
  // at 9, to the right of the glass; clipping would leave nothing of it, so it is refused.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const Answer a = Send(ICAP_FRAMES, MSG_SET, c.conType, c.container);
    EXPECT_EQ(a.rc, c.rc);
    EXPECT_EQ(a.cc, c.cc);
    EXPECT_EQ(FrameOf(Send(ICAP_FRAMES, MSG_GETCURRENT)), (std::array<double, 4>{0, 0, 8.5, 14}));
  }
  // Only the edges that stick out are moved: 9 becomes 8.5 and 15 becomes 14. The clipped frame is
  // stored, and the return code tells the host to check what it got.
  const Answer clipped = Send(ICAP_FRAMES, MSG_SET, TWON_ONEVALUE, FrameBlock(1, 1, 9, 15));
  EXPECT_EQ(clipped.rc, TWRC_CHECKSTATUS);
  EXPECT_EQ(FrameOf(Send(ICAP_FRAMES, MSG_GETCURRENT)), (std::array<double, 4>{1, 1, 8.5, 14}));
}

}  // namespace
