// Every allocation a triplet makes, failed in turn (this binary's operator new): each
// answer is the triplet's success or TWRC_FAILURE with TWCC_LOWMEMORY, never an
// exception in the host's process. A negotiation that fails leaves the capabilities and
// the source's flags as they were; a change of state that fails leaves the source in
// the state it started from; a transfer that fails ends its page and lets the scanner
// go. Each triplet then succeeds when sent again.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "tests/native/engine/allocation_failure_seam.h"
#include "tests/native/engine/open_engine_fixture.h"

namespace {

using namespace enginetest;
using tanzelot::DeVuvez_CapCont;

constexpr uint16_t ICAP_PIXELTYPE = 0x0101;
constexpr uint16_t ICAP_XRESOLUTION = 0x1118;
constexpr uint16_t ICAP_BRIGHTNESS = 0x1101;
constexpr uint16_t ICAP_FRAMES = 0x1114;
constexpr uint16_t CAP_SUPPORTEDCAPS = 0x1005;
constexpr uint16_t CAP_XFERCOUNT = 0x0001;
constexpr uint16_t CCAP_FROM_PUSHSCAN = 0x8001;

// What a failed negotiation must leave as it was.
struct SourceState {
  std::vector<DeVuvez_CapCont> capabilities;
  bool open, enabled, ready;
  twain::TW_FRAME frame;

  // The list is copied, so the snapshot stays as it was while the engine changes. The frame goes
  // over as raw bytes into the TWAIN type, with the shorter size as the limit and zeros in any
  // rest, so that memcmp can compare it.
  static SourceState Of(const tanzelot::DeVuvez& e) {
    const auto f = e.currentFrame;
    twain::TW_FRAME frame{};
    std::memcpy(&frame, &f, std::min(sizeof(frame), sizeof(f)));
    return {e.capabilities, e.sourceOpen, e.enabled, e.transferReady, frame};
  }
};

// A field that is not listed here can change without a test noticing, so a new one in
// DeVuvez_CapCont belongs here too.
bool SameCapability(const DeVuvez_CapCont& a, const DeVuvez_CapCont& b) {
  return a.capability == b.capability && a.name == b.name && a.itemType == b.itemType && a.access == b.access &&
         a.replyContainer == b.replyContainer && a.storedContainer == b.storedContainer && a.count == b.count &&
         a.currentIndex == b.currentIndex && a.defaultIndex == b.defaultIndex && a.values == b.values;
}

void ExpectSame(const SourceState& after, const SourceState& before) {
  ASSERT_EQ(after.capabilities.size(), before.capabilities.size());
  for (size_t i = 0; i < before.capabilities.size(); ++i) {
    EXPECT_TRUE(SameCapability(after.capabilities[i], before.capabilities[i])) << before.capabilities[i].name;
  }
  EXPECT_EQ(after.open, before.open);
  EXPECT_EQ(after.enabled, before.enabled);
  EXPECT_EQ(after.ready, before.ready);
  EXPECT_EQ(std::memcmp(&after.frame, &before.frame, sizeof(after.frame)), 0) << "the frame changed";
}

// Each stage builds on the one before it, and Prepare walks them in this order and stops at the
// one asked for.
enum class From { kClosed, kOpen, kReady, kPaging };
enum class Kind {
  kNegotiation,  // a failure changes nothing
  kStateChange,  // a failure leaves the state it started from
  kTransfer,     // a failure ends the page
};

struct Rig : EngineRig {
  // Host containers are made before any failure is armed.
  void* OneValue(uint16_t type, uint32_t value) {
    // Packed layout without padding: two bytes of type, then four of value. OneValue(TWTY_UINT16,
    // 2) gives 04 00 02 00 00 00 on a little-endian machine.
    uint8_t block[6] = {};
    std::memcpy(block, &type, 2);
    std::memcpy(block + 2, &value, 4);
    return memory.HostBlock(block, sizeof(block));
  }
  void* Enumeration(uint16_t type, const std::vector<uint32_t>& items, size_t itemSize) {
    // The 14 bytes ahead of the items are the type (2), the count (4), and the current and default
    // index (4 each, both 0 here). Two four-byte items make 22 bytes. itemSize must not exceed 4,
    // as each item is copied from a uint32_t.
    std::vector<uint8_t> block(14 + items.size() * itemSize, 0);
    const uint32_t count = static_cast<uint32_t>(items.size()), zero = 0;
    std::memcpy(block.data(), &type, 2);
    std::memcpy(block.data() + 2, &count, 4);
    std::memcpy(block.data() + 6, &zero, 4);
    std::memcpy(block.data() + 10, &zero, 4);
    for (size_t i = 0; i < items.size(); ++i) std::memcpy(block.data() + 14 + i * itemSize, &items[i], itemSize);
    return memory.HostBlock(block.data(), block.size());
  }
  void* Range(uint16_t type, const std::vector<uint32_t>& five) {
    // Two bytes of type and five four-byte values make 22. In TWAIN's order the values are
    // minimum, maximum, step, default and current, and the loop needs all five to be present.
    std::vector<uint8_t> block(22, 0);
    std::memcpy(block.data(), &type, 2);
    for (size_t i = 0; i < 5; ++i) std::memcpy(block.data() + 2 + 4 * i, &five[i], 4);
    return memory.HostBlock(block.data(), block.size());
  }
  uint16_t Capability(uint16_t cap, uint16_t msg, uint16_t conType = 0, void* container = nullptr) {
    TW_CAPABILITY tc{cap, conType, container};
    return Send(DG_CONTROL, DAT_CAPABILITY, msg, &tc);
  }
  uint16_t Native() {
    void* dib = nullptr;
    return Send(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib);
  }
};

// A TW_FIX32 holds the signed whole part in its first 16 bits and the fraction in the next, so on
// a little-endian machine the whole part is the low half. The mask keeps the sign bits of a
// negative number out of the fraction: -500 becomes 0x0000FE0C.
uint32_t Fix32(int whole) { return static_cast<uint32_t>(whole) & 0xFFFF; }

struct Case {
  const char* label;
  From from;
  Kind kind;
  uint16_t success;  // the answer without a failure
  // Before any failure is armed: the host's container (or null), and any triplet the
  // case needs first.
  std::function<void*(Rig&)> prepare;
  // The walk calls this twice on the same rig, once with the failure armed and once without, so it
  // must be repeatable.
  std::function<uint16_t(Rig&, void*)> run;
};

void Prepare(Rig& rig, From from) {
  if (from == From::kClosed) return;
  ASSERT_EQ(rig.Open(), TWRC_SUCCESS);
  if (from == From::kOpen) return;
  ASSERT_EQ(rig.Enable(), TWRC_SUCCESS);
  if (from == From::kReady) return;
  ASSERT_EQ(rig.Strip(), TWRC_SUCCESS);
}

// Nothing a failure may leave behind: a flag of a triplet in progress, the scanner
// held without a page under way, a half-open source.
void ExpectConsistent(Rig& rig) {
  const tanzelot::DeVuvez& e = rig.engine;
  EXPECT_FALSE(e.openInProgress);
  EXPECT_FALSE(e.transfer.transferRunning);
  // A memory transfer and its hold on the scanner must begin and end together; one without the
  // other would block the scanner or leave a page without it.
  EXPECT_EQ(e.transfer.memoryActive, e.transfer.memoryHoldsScanner);
  if (!e.transfer.memoryActive) {
    EXPECT_EQ(tanzelot::TheScannerAccess().holder(), tanzelot::ScannerHolder::kNone);
    EXPECT_FALSE(e.scanThread.started());
  }
  // The keep-alive and the hold on the module follow sourceOpen in both directions, so neither an
  // open that failed halfway nor an incomplete clean-up passes.
  EXPECT_EQ(e.keepAlive.running(), e.sourceOpen);
  EXPECT_EQ(e.holdsModule(), e.sourceOpen);
  if (!e.sourceOpen) {
    EXPECT_EQ(e.session, nullptr);
  }
}

// Fails allocation 1, then 2, and so on, until a run ends with the armed failure not reached. A
// triplet that makes three allocations fails with n = 1, 2 and 3, and n = 4 runs through and ends
// the walk.
void WalkEveryAllocation(const Case& c) {
  SCOPED_TRACE(c.label);
  long failures = 0;
  for (long n = 1;; ++n) {
    // A triplet that kept allocating more would otherwise keep the loop going without end.
    ASSERT_LT(n, 5000) << "no end to the allocations";
    SCOPED_TRACE("allocation " + std::to_string(n));
    // A new rig for each n keeps the damage of one failure out of the next round and the
    // allocation count comparable.
    Rig rig;
    Prepare(rig, c.from);
    void* const container = c.prepare ? c.prepare(rig) : nullptr;
    // Taken after prepare, which may itself change capabilities, and before arming, so that the
    // copies made here are not counted.
    const SourceState before = SourceState::Of(rig.engine);

    uint16_t rc = 0;
    bool escaped = false;
    allocfail::FailNth(n);
    try {
      rc = c.run(rig, container);
    } catch (...) {
      escaped = true;
    }
    // Must be read before the disarming call, because FailNth also resets the fired flag.
    // Disarming comes ahead of the assertions, whose messages allocate as well.
    const bool fired = allocfail::Fired();
    allocfail::FailNth(0);
    ASSERT_FALSE(escaped) << "an exception left the triplet";
    // Saved now, since the triplets sent later in this round may set another condition code.
    const uint16_t cc = rig.engine.lastConditionCode;

    if (!fired) {
      EXPECT_EQ(rc, c.success) << "without a failure";
      // The sum is 1 only when the very first round did not fire, which means the triplet made no
      // allocation at all.
      EXPECT_GT(failures + n, 1) << "the triplet allocated nothing: the walk proves nothing";
      return;
    }
    // Success is accepted even though an allocation failed, because a triplet may manage without
    // it. Any other answer must be the low-memory failure.
    if (rc == TWRC_FAILURE) {
      ++failures;
      EXPECT_EQ(cc, TWCC_LOWMEMORY);
      if (c.kind == Kind::kNegotiation) ExpectSame(SourceState::Of(rig.engine), before);
      if (c.kind == Kind::kStateChange) {
        EXPECT_EQ(rig.engine.sourceOpen, before.open);
        EXPECT_EQ(rig.engine.enabled, before.enabled);
      }
    } else {
      EXPECT_EQ(rc, c.success) << "a failed allocation answered neither success nor low memory";
    }
    ExpectConsistent(rig);
    // The retry runs on the same rig with a container made afresh, so it tests the source and not
    // what became of the first container.
    EXPECT_EQ(c.run(rig, c.prepare ? c.prepare(rig) : nullptr), c.success)
        << "the source is not usable after the failure";
    // One broken round is enough; going on would repeat much the same report for each further
    // allocation.
    if (::testing::Test::HasFailure()) return;
  }
}

std::vector<Case> Cases() {
  using R = Rig;
  // The inner lambda captures by value because it is stored in a Case and runs long after this
  // call has returned.
  const auto capability = [](uint16_t cap, uint16_t msg, uint16_t conType = 0) {
    return [=](R& r, void* container) { return r.Capability(cap, msg, conType, container); };
  };
  const auto narrowResolutions = [](R& r) -> void* {
    return r.Enumeration(TWTY_FIX32, {Fix32(150), Fix32(300)}, 4);
  };
  return {
      // negotiation
      {"get enumeration", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS, nullptr, capability(ICAP_PIXELTYPE, MSG_GET)},
      {"get range", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS, nullptr, capability(ICAP_BRIGHTNESS, MSG_GET)},
      {"get supported capabilities", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS, nullptr,
       capability(CAP_SUPPORTEDCAPS, MSG_GET)},
      {"get current", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS, nullptr,
       capability(ICAP_XRESOLUTION, MSG_GETCURRENT)},
      {"get default", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS, nullptr,
       capability(CAP_XFERCOUNT, MSG_GETDEFAULT)},
      {"get frame", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS, nullptr, capability(ICAP_FRAMES, MSG_GETCURRENT)},
      {"set one value", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS,
       [](R& r) { return r.OneValue(TWTY_UINT16, 2); }, capability(ICAP_PIXELTYPE, MSG_SET, TWON_ONEVALUE)},
      {"set a narrower enumeration", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS, narrowResolutions,
       capability(ICAP_XRESOLUTION, MSG_SET, TWON_ENUMERATION)},
      {"set a narrower range", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS,
       [](R& r) { return r.Range(TWTY_FIX32, {Fix32(-500), Fix32(500), Fix32(1), Fix32(0), Fix32(100)}); },
       capability(ICAP_BRIGHTNESS, MSG_SET, TWON_RANGE)},
      {"set a text", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS,
       [](R& r) {
         // A TWTY_STR255 value takes 256 bytes after the two of the type. The text has 14
         // characters, and the zero fill ends it.
         std::vector<uint8_t> block(2 + 256, 0);
         const uint16_t type = TWTY_STR255;
         std::memcpy(block.data(), &type, 2);
         std::memcpy(block.data() + 2, "Software\\Other", 14);
         return r.memory.HostBlock(block.data(), block.size());
       },
       capability(CCAP_FROM_PUSHSCAN, MSG_SET, TWON_ONEVALUE)},
      {"reset a narrowed enumeration", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS,
       [=](R& r) -> void* {
         // Narrows the list while no failure is armed, so that the reset under test has something
         // to restore.
         r.Capability(ICAP_XRESOLUTION, MSG_SET, TWON_ENUMERATION, narrowResolutions(r));
         return nullptr;
       },
       capability(ICAP_XRESOLUTION, MSG_RESET)},
      {"reset a range", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS, nullptr, capability(ICAP_BRIGHTNESS, MSG_RESET)},
      {"image layout", From::kOpen, Kind::kNegotiation, TWRC_SUCCESS, nullptr,
       [](R& r, void*) {
         TW_IMAGELAYOUT layout{};
         return r.Send(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout);
       }},
      // changes of state
      {"open", From::kClosed, Kind::kStateChange, TWRC_SUCCESS, nullptr, [](R& r, void*) { return r.Open(); }},
      {"enable", From::kOpen, Kind::kStateChange, TWRC_SUCCESS, nullptr, [](R& r, void*) { return r.Enable(); }},
      // transfers
      {"memory page that is turned", From::kReady, Kind::kTransfer, TWRC_SUCCESS,
       [](R& r) -> void* {
         r.imageFlags = 2;  // the page goes through the store first
         return nullptr;
       },
       [](R& r, void*) { return r.Strip(); }},
      {"native transfer", From::kReady, Kind::kTransfer, TWRC_XFERDONE, nullptr, [](R& r, void*) { return r.Native(); }},
  };
}

class AllocationFailures : public ::testing::TestWithParam<Case> {};

TEST_P(AllocationFailures, AnswerLowMemoryAndLeaveTheSourceUsable) { WalkEveryAllocation(GetParam()); }

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  // GoogleTest does not accept spaces in parameter names, so the label is reduced to letters and
  // digits. Labels must still differ after that, as test names have to be unique.
  for (const char* p = info.param.label; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EachTriplet, AllocationFailures, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
