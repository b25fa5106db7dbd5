// Every row of the triplet table, reached through the dispatcher. A list kept apart from
// the table names each supported triplet with the handler it must reach and a probe: a
// state and an input in which that handler leaves an effect no other handler leaves. The
// table and the list must hold the same triplets; each probe, sent through
// DeVuvez::HandleTriplet (what DS_Entry calls), must see its effect; and each probe run
// against every other handler the dispatcher can reach must not, so a row routed to
// another handler could not pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/twain/fix32.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/twain/capability_handlers.h"
#include "scanner/tanzelot/engine/twain/control_handlers.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/image_transfer_handlers.h"
#include "scanner/tanzelot/engine/twain/pending_transfer_handlers.h"
#include "scanner/tanzelot/engine/twain/source_state_handlers.h"
#include "scanner/tanzelot/engine/twain/transfer_state.h"
#include "scanner/tanzelot/engine/twain/triplet_table.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"
#include "testbed/native/fake_host_memory.h"

namespace {

using namespace twain;
using namespace tanzelot;

// Fills the data block before a probe puts its input there, so bytes a handler did not write can
// be recognised. 0xA5 is 1010 0101: the bits 0x08 and 0x10, TWAIN's pointer and handle flags, are
// both clear.
constexpr uint8_t kPoison = 0xA5;  // no memory descriptor: neither pointer nor handle flag
constexpr uint16_t kPixelType = 0x0101;
constexpr uint16_t kMarkedCondition = 0x7ABC;  // a condition no handler sets
constexpr int kPageWidth = 13, kPageHeight = 7, kPageBits = 24;
constexpr uint32_t kPaddedRow = 40;  // 13 x 3 bytes, padded to 4

// The three samples of a pixel differ, so swapped colours are noticed: the first pixel is 0, 50,
// 100. The cast wraps large sums: the last sample of the page, 84 + 78 + 100 = 262, becomes 6.
uint8_t PatternSample(int x, int y, int c) { return static_cast<uint8_t>(x * 7 + y * 13 + c * 50); }

// The device's feeder questions, answered from a table; every question is kept.
class FeederScanner : public WqScanner_BaseScanner {
 public:
  int Query(int code, int, void* buffer, int size) override {
    asked.push_back(code);
    if (buffer != nullptr && size >= 4) {
      // A code without an entry answers 0, so by default the feeder is not usable and holds no
      // paper.
      const int32_t answer = answers.count(code) ? answers[code] : 0;
      std::memcpy(buffer, &answer, 4);
    }
    return 0;
  }
  int GetDefaultParameters(ScanParameters*, int) override { return 0; }
  // Lets a check ask for one question without fixing how many others were asked or in what order.
  bool Asked(int code) const { return std::find(asked.begin(), asked.end(), code) != asked.end(); }

  std::vector<int> asked;
  std::map<int, int32_t> answers;
};

// The states build on each other: enabled includes open, and transfer ready includes both.
enum class State { kClosed, kOpen, kEnabled, kTransferReady };

class RoutingRig;
// Set by the rig's constructor and cleared by its destructor, so there may be just one rig at a
// time; with two, the messages of both would land in the later one.
RoutingRig* g_rig = nullptr;  // the source manager below has no context of its own

// An engine with the device's capabilities, a source manager and both callback sides,
// put in the state a probe names. The current values differ from the defaults
// throughout, so a handler that answers the other one is seen.
class RoutingRig {
 public:
  explicit RoutingRig(State state) : engine(&RoutingRig::LoadedDsm) {
    // Set before anything else, so a message to the manager already finds its rig.
    g_rig = this;
    std::memset(data, kPoison, sizeof(data));
    engine.hostMemory = &memory;
    engine.userData = this;
    engine.eventCallback = &RoutingRig::OnEvent;
    engine.scanCallback = &RoutingRig::OnScan;
    BuildDeviceCapabilities(engine, "Software\\Test");
    const uint16_t colour = 2;  // the default is 0
    EXPECT_EQ(SetCapabilityCurrent(engine, kPixelType, reinterpret_cast<const uint8_t*>(&colour), TWTY_UINT16), 0);
    // Default and current frame share no edge, so an answer taken from the wrong one fails on each
    // of the four.
    engine.defaultFrame = {0, 0, 8.5, 14};
    engine.currentFrame = {1, 1, 5, 7};
    // The two names were made by the member initialisers, which run before this body.
    engine.defaultFileSetup = FileSetup(defaultFile);
    engine.currentFileSetup = FileSetup(currentFile);
    engine.sourceIdentity.Id = 77;
    // Source and application get different names, so a handler that answers with the wrong
    // identity is seen.
    std::strcpy(engine.sourceIdentity.ProductName, "Routing Probe Source");
    std::strcpy(engine.appIdentity.ProductName, "Routing Test Host");
    session.scanner = &scanner;

    // The flags are set directly rather than by sending an open and an enable. The recorded
    // events, scan codes and messages are therefore still empty when the probe runs, and a check
    // can compare them exactly.
    engine.sourceOpen = state != State::kClosed;
    engine.session = engine.sourceOpen ? &session : nullptr;
    engine.enabled = state == State::kEnabled || state == State::kTransferReady;
    engine.transferReady = state == State::kTransferReady;
  }
  ~RoutingRig() {
    // Closes the engine while the members its callbacks write to are still alive, and before g_rig
    // is cleared.
    engine.CloseSource();
    // Many rigs of one test use the same names one after another. A bitmap left behind by one
    // handler would let the next pass the file probe without writing anything. Removing a file
    // that was not created does no harm.
    for (const std::string& file : {defaultFile, currentFile, setFile}) std::filesystem::remove(file);
    g_rig = nullptr;
  }
  // The engine holds pointers to this object and its members, so a copy would work on the
  // original's memory.
  RoutingRig(const RoutingRig&) = delete;
  RoutingRig& operator=(const RoutingRig&) = delete;

  static TW_SETUPFILEXFER FileSetup(const std::string& name) {
    TW_SETUPFILEXFER setup{};
    // The structure starts zeroed and the last byte is left out of the copy, so even a name that
    // is too long ends in a zero.
    std::strncpy(setup.FileName, name.c_str(), sizeof(setup.FileName) - 1);
    setup.Format = 2;  // BMP
    return setup;
  }
  template <typename T>
  T* Data() {
    // A structure larger than the block would make Put write past its end; this turns that into a
    // compile error.
    static_assert(sizeof(T) <= sizeof(data), "the data buffer holds every triplet's structure");
    return reinterpret_cast<T*>(data);
  }
  template <typename T>
  void Put(const T& value) {
    // Overwrites just the size of T and leaves the poison behind it, which the transfer group's
    // check relies on.
    std::memcpy(Data<T>(), &value, sizeof(T));
  }
  template <typename T>
  T Get() const {
    // Returns a copy, so later writes to the block do not change a value a check already holds.
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
  }
  bool SawEvent(int code) const { return std::find(events.begin(), events.end(), code) != events.end(); }
  bool SawScan(int code) const { return std::find(scanCodes.begin(), scanCodes.end(), code) != scanCodes.end(); }
  int32_t CurrentPixelType() {
    int32_t value = -1;
    // A failed read gives -1, which no probe expects: the pixel types in use are 0, 1 and 2.
    return GetCapabilityValue(engine, kPixelType, &value) == 0 ? value : -1;
  }

  FakeHostMemory memory;
  DeVuvez engine;
  FeederScanner scanner;
  ScanSession session;
  std::vector<int> events;
  std::vector<int> scanCodes;
  std::vector<uint16_t> dsmMessages;
  // As large as the strip size the memory set-up probe expects. The fill 0xEE differs from the
  // first pixel's 0, 50 and 100, so an untouched strip fails the check.
  std::vector<uint8_t> hostStrip = std::vector<uint8_t>(65536, 0xEE);
  // The block is used as structures that hold pointers, hence the alignment.
  alignas(8) unsigned char data[512];
  const std::string defaultFile = TempFile("default");
  const std::string currentFile = TempFile("current");
  const std::string setFile = TempFile("set");

 private:
  static std::string TempFile(const char* role) {
    // There is no current test outside a running one, so a rig can be built only inside a test
    // body.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tanz_routing_") + test->test_suite_name() + "_" + test->name() + "_" + role + ".bmp";
    // Names of parameterised tests contain slashes, which would be read as directories:
    // Rows/EveryRow becomes Rows_EveryRow. The role at the end keeps a rig's three files apart.
    std::replace(name.begin(), name.end(), '/', '_');
    return (std::filesystem::temp_directory_path() / name).string();
  }

  static TW_UINT16 TWAIN_CALL RecordingDsm(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16 msg, TW_MEMREF) {
    // Works only while a rig exists, as g_rig is null otherwise.
    g_rig->dsmMessages.push_back(msg);
    return TWRC_SUCCESS;
  }
  static DSMENTRYPROC LoadedDsm() { return RecordingDsm; }

  static int OnEvent(void* user, int code, CallbackRecord* record) {
    auto* self = static_cast<RoutingRig*>(user);
    self->events.push_back(code);
    // Claims the message for the source, so the event probe can expect TWRC_DSEVENT.
    if (code == event::kMessage) *static_cast<int*>(record->output) = 1;  // every message is the source's
    return 0;
  }
  // The scanner side without a thread: one page of the pattern, line by line.
  static int OnScan(void* user, int code, CallbackRecord* record) {
    auto* self = static_cast<RoutingRig*>(user);
    self->scanCodes.push_back(code);
    switch (code) {
      // Opening and closing set and clear the engine's session, as a probe that starts closed has
      // none until the scanner is opened.
      case scan::kOpenScanner:
        self->engine.session = &self->session;
        return 0;
      case scan::kCloseScanner:
        self->engine.session = nullptr;
        return 0;
      case scan::kImageInfo: {
        ImageInformation info;
        info.width = kPageWidth;
        info.height = kPageHeight;
        info.bits = kPageBits;
        info.dpi = 300;
        std::memcpy(record->output, &info, sizeof(info));
        return 0;
      }
      // Starts the pattern again at row 0. Without it a second page would go on with the rows
      // below the first.
      case scan::kStartPage:
        self->line_ = 0;
        return 0;
      // Writes 13 x 3 = 39 bytes, red first and without padding; the 40 bytes per row the host
      // sees are the engine's work. Row 1 begins with 13, 63, 113.
      case scan::kReadLine: {
        auto* out = static_cast<uint8_t*>(record->output);
        for (int x = 0; x < kPageWidth; ++x) {
          for (int c = 0; c < 3; ++c) out[x * 3 + c] = PatternSample(x, self->line_, c);
        }
        ++self->line_;
        return 0;
      }
      // Codes without a case, such as create and destroy, succeed and are just recorded.
      default:
        return 0;
    }
  }

  // The next row to hand out. It is not checked against the page height, so the engine has to stop
  // after seven rows.
  int line_ = 0;
};

// Collects what a probe found wrong; passes when nothing was.
class Verdict {
 public:
  // Adds to the text instead of stopping, so one run names all that differs. Returning the object
  // lets checks be chained, and the wide parameters take 16-bit codes as well as 32-bit counts.
  Verdict& Equal(const char* what, long long got, long long want) {
    if (got != want) out_ << what << ": got " << got << ", want " << want << "; ";
    return *this;
  }
  Verdict& Text(const char* what, const std::string& got, const std::string& want) {
    if (got != want) out_ << what << ": got \"" << got << "\", want \"" << want << "\"; ";
    return *this;
  }
  Verdict& True(const char* what, bool condition) {
    if (!condition) out_ << what << "; ";
    return *this;
  }
  // Lets a check return the verdict itself: EXPECT_TRUE then prints the collected text, and
  // EXPECT_FALSE can use the same check to demand a failure.
  operator ::testing::AssertionResult() const {
    const std::string found = out_.str();
    return found.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << found;
  }

 private:
  std::ostringstream out_;
};

// Bounded by the field's size, because a field left full of poison has no terminating zero.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The host's copy of a capability reply block.
struct CapabilityReply {
  uint16_t conType;
  void* handle;
};
// The handle leads into the rig's fake host memory and has to be read through it, not followed as
// a pointer.
CapabilityReply ReplyOf(RoutingRig& r) {
  const TW_CAPABILITY cap = r.Get<TW_CAPABILITY>();
  return {cap.ConType, cap.hContainer};
}
// In a one-value container the item type takes the first two bytes and the value follows at offset
// 2. Takes the verdict by reference, so callers keep a named one and can add to it.
Verdict& OneValue(Verdict& v, RoutingRig& r, uint16_t rc, long long value) {
  const CapabilityReply reply = ReplyOf(r);
  return v.Equal("rc", rc, TWRC_SUCCESS)
      .Equal("container", reply.conType, TWON_ONEVALUE)
      .Equal("item type", r.memory.Read<uint16_t>(reply.handle), TWTY_UINT16)
      .Equal("value", r.memory.Read<uint16_t>(reply.handle, 2), value);
}
// Container type 0 and a null handle: the host just names the capability and the source supplies
// the block.
void AskFor(RoutingRig& r, uint16_t capability) { r.Put(TW_CAPABILITY{capability, 0, nullptr}); }

Verdict& Frame(Verdict& v, const TW_FRAME& got, const TwainFrame& inches) {
  const double edges[] = {Fix32ToDouble(got.Left), Fix32ToDouble(got.Top), Fix32ToDouble(got.Right),
                          Fix32ToDouble(got.Bottom)};
  const double want[] = {inches.left, inches.top, inches.right, inches.bottom};
  // Exact comparison is right here: the frames used are multiples of a half, and 8.5 is 8 +
  // 32768/65536 in TWAIN's fixed-point format, without rounding.
  for (int i = 0; i < 4; ++i) v.True("frame edge", edges[i] == want[i]);
  return v;
}
Verdict& EngineFrame(Verdict& v, const TwainFrame& got, const TwainFrame& want) {
  return v.True("current frame", got.left == want.left && got.top == want.top && got.right == want.right &&
                                     got.bottom == want.bottom);
}
TW_FIX32 Fix(double value) { return DoubleToFix32(value); }

// One supported triplet, the state it needs, a function that puts its input in the rig and one
// that looks for its effect. Both functions are plain pointers, so the lambdas in the list cannot
// capture anything and get all they need from the rig.
struct RowProbe {
  const char* name;
  uint32_t dg;
  uint16_t dat;
  uint16_t msg;
  TripletHandler handler;  // the handler the row must name
  State state;
  // Applies to the run through the dispatcher; the run against the other handlers hands them the
  // data block all the same.
  bool withoutData;        // the row takes no pData: the dispatcher gets none
  void (*arrange)(RoutingRig&);
  ::testing::AssertionResult (*check)(RoutingRig&, uint16_t rc);
};

// A new row of the triplet table needs an entry here with its own handler, or the table test
// fails. Its check must hold for that handler and fail for all others, so a return code alone is
// not enough.
const RowProbe kProbes[] = {
    // capabilities: the pixel type, current 2, default 0, offered as 0, 1 and 2
    {"CapabilityGet", DG_CONTROL, DAT_CAPABILITY, MSG_GET, HandleCapabilityGet, State::kOpen, false,
     [](RoutingRig& r) { AskFor(r, kPixelType); },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       // The enumeration's fields are packed: item type at 0, count at 2, current index at 6,
       // default index at 10. The indexes 2 and 0 equal the values because the list is 0, 1, 2.
       const CapabilityReply reply = ReplyOf(r);
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Equal("container", reply.conType, TWON_ENUMERATION)
           .Equal("count", r.memory.Read<uint32_t>(reply.handle, 2), 3)
           .Equal("current index", r.memory.Read<uint32_t>(reply.handle, 6), 2)
           .Equal("default index", r.memory.Read<uint32_t>(reply.handle, 10), 0);
     }},
    {"CapabilityGetCurrent", DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, HandleCapabilityGetCurrentOrDefault,
     State::kOpen, false, [](RoutingRig& r) { AskFor(r, kPixelType); },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       Verdict v;
       // The second look at the capability shows that asking did not change it.
       return OneValue(v, r, rc, 2).Equal("current afterwards", r.CurrentPixelType(), 2);
     }},
    {"CapabilityGetDefault", DG_CONTROL, DAT_CAPABILITY, MSG_GETDEFAULT, HandleCapabilityGetCurrentOrDefault,
     State::kOpen, false, [](RoutingRig& r) { AskFor(r, kPixelType); },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       Verdict v;
       // A reset answers 0 too. What tells the two apart is that the current value must still be 2
       // here.
       return OneValue(v, r, rc, 0).Equal("current afterwards", r.CurrentPixelType(), 2);
     }},
    {"CapabilityReset", DG_CONTROL, DAT_CAPABILITY, MSG_RESET, HandleCapabilityReset, State::kOpen, false,
     [](RoutingRig& r) { AskFor(r, kPixelType); },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       Verdict v;
       // Here the answer 0 has to come with a current value that has gone from 2 to 0.
       return OneValue(v, r, rc, 0).Equal("current afterwards", r.CurrentPixelType(), 0);
     }},
    {"CapabilitySet", DG_CONTROL, DAT_CAPABILITY, MSG_SET, HandleCapabilitySet, State::kOpen, false,
     [](RoutingRig& r) {
       // A one-value container byte by byte, low byte first: the item type in two bytes, then the
       // value 1 in four. 1 is neither the current 2 nor the default 0, so neither leaving the
       // value alone nor resetting it passes.
       const uint8_t grey[6] = {TWTY_UINT16, 0, 1, 0, 0, 0};
       r.Put(TW_CAPABILITY{kPixelType, TWON_ONEVALUE, r.memory.HostBlock(grey, sizeof(grey))});
     },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       return Verdict().Equal("rc", rc, TWRC_SUCCESS).Equal("current afterwards", r.CurrentPixelType(), 1);
     }},

    // answered by the dispatcher itself, before any state check
    {"ProcessEvent", DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, HandleProcessEventRow, State::kOpen, false,
     [](RoutingRig& r) {
       // Static, because the event keeps a pointer to it that is used after this lambda has
       // returned.
       static int windowMessage = 0;
       // A message that is not MSG_NULL, so the check sees that the handler wrote the field.
       r.Put(TW_EVENT{&windowMessage, 0x4242});
     },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       return Verdict()
           .Equal("rc", rc, TWRC_DSEVENT)
           .Equal("message", r.Get<TW_EVENT>().TWMessage, MSG_NULL)
           .True("event 7 asked", r.events == std::vector<int>{event::kMessage});
     }},

    // identity and the source's states
    {"IdentityGet", DG_CONTROL, DAT_IDENTITY, MSG_GET, HandleIdentityGet, State::kOpen, false, [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       const TW_IDENTITY id = r.Get<TW_IDENTITY>();
       // The Id and name set by the rig's constructor must come back; the application's identity
       // has a different name and no Id 77.
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Equal("Id", id.Id, 77)
           .Text("product", FieldText(id.ProductName, sizeof(id.ProductName)), "Routing Probe Source");
     }},
    {"OpenDs", DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, HandleOpenDs, State::kClosed, false,
     [](RoutingRig& r) {
       TW_IDENTITY self{};
       self.Id = 9;
       r.Put(self);
     },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       // The rig starts closed, so the open flag, the Id 9 and all four callbacks must come from
       // this triplet.
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .True("open", r.engine.sourceOpen)
           .Equal("source Id", r.engine.sourceIdentity.Id, 9)
           .True("scanner made and opened", r.SawScan(scan::kCreate) && r.SawScan(scan::kOpenScanner))
           .True("device locked and session given", r.SawEvent(event::kLockDevice) && r.SawEvent(event::kOpen));
     }},
    {"CloseDs", DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, HandleCloseDs, State::kOpen, true, [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .True("closed", !r.engine.sourceOpen)
           .True("session forgotten and device unlocked", r.SawEvent(event::kClose) && r.SawEvent(event::kUnlockDevice))
           .True("scanner freed", r.SawScan(scan::kDestroy));
     }},
    {"EnableDs", DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, HandleEnableDs, State::kOpen, false,
     [](RoutingRig& r) { r.Put(TW_USERINTERFACE{0, 0, nullptr}); },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       // Enabled without an interface, so the one message to the manager has already been recorded
       // when the triplet returns.
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .True("enabled", r.engine.enabled && r.engine.transferReady)
           .True("user-interface side enabled", r.SawEvent(event::kEnable))
           .True("transfer ready sent", r.dsmMessages == std::vector<uint16_t>{MSG_XFERREADY});
     }},
    {"DisableDs", DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, HandleDisableDs, State::kTransferReady, true,
     [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       // A close also disables on its way, so the source must still be open and the close event
       // absent to tell this handler from that one.
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .True("disabled", !r.engine.enabled && !r.engine.transferReady)
           .True("still open", r.engine.sourceOpen)
           .True("user-interface side disabled, not closed", r.SawEvent(event::kDisable) && !r.SawEvent(event::kClose));
     }},

    // pending transfers
    {"EndXfer", DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, HandleEndXfer, State::kTransferReady, false,
     [](RoutingRig& r) {
       std::strcpy(r.engine.appIdentity.ProductName, "OmniPage");  // wants the dialog back at the end
       r.Put(TW_PENDINGXFERS{0x5555, 0});
     },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       // End and reset both leave a count of 0 and no transfer ready. The end-of-transfers event
       // marks this one, and the reset's check demands that it is absent.
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Equal("count", r.Get<TW_PENDINGXFERS>().Count, 0)
           .True("transfers over, still enabled", !r.engine.transferReady && r.engine.enabled)
           .True("end of transfers told", r.SawEvent(event::kEndOfTransfers));
     }},
    {"PendingXfersGet", DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, HandlePendingXfersGet, State::kOpen, false,
     [](RoutingRig& r) {
       // All three feeder questions are answered yes, which makes the count 0xFFFF, more pages of
       // unknown number, instead of the single page of a flatbed.
       r.scanner.answers = {{query::kFeederUsable, 1}, {query::kFeederUsable2, 1}, {query::kPaperInFeeder, 1}};
       r.Put(TW_PENDINGXFERS{0x5555, 0});
     },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Equal("count", r.Get<TW_PENDINGXFERS>().Count, 0xFFFF)
           .True("still open", r.engine.sourceOpen && r.session.scanner == &r.scanner);
     }},
    {"PendingXfersReset", DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, HandlePendingXfersReset, State::kTransferReady,
     false,
     [](RoutingRig& r) {
       r.scanner.answers = {{query::kFeederUsable, 1}, {query::kFeederUsable2, 1}, {query::kPaperInFeeder, 1}};
       // Feeder state and paper flag make the page one from a feeder that still holds paper, so
       // the reset has something to release; the release question is then its mark.
       r.engine.transferParameters.feederState = 4;  // the page comes from the feeder
       r.engine.feederHasPaper = true;
       r.Put(TW_PENDINGXFERS{0x5555, 0});
     },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Equal("count", r.Get<TW_PENDINGXFERS>().Count, 0)
           .True("transfers over", !r.engine.transferReady)
           .True("paper released", r.scanner.Asked(query::kReleaseFeeder))
           .True("no end-of-transfers event", !r.SawEvent(event::kEndOfTransfers));
     }},

    // status and transfer group
    {"StatusGet", DG_CONTROL, DAT_STATUS, MSG_GET, HandleStatusGet, State::kOpen, false,
     [](RoutingRig& r) {
       // The condition is planted in the engine before the triplet is sent, so the handler has to
       // report what was there before its own call.
       r.engine.lastConditionCode = kMarkedCondition;
       r.Put(TW_STATUS{0xFFFF, 0xABCD});
     },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       const TW_STATUS st = r.Get<TW_STATUS>();
       // The reserved word must keep the 0xABCD put there: the handler writes the condition and
       // nothing behind it.
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Equal("condition", st.ConditionCode, kMarkedCondition)
           .Equal("reserved", st.Reserved, 0xABCD);
     }},
    {"XferGroupGet", DG_CONTROL, DAT_XFERGROUP, MSG_GET, HandleXferGroupGet, State::kOpen, false, [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       // The group is four bytes long, so byte 4 still holding the poison shows that no more than
       // that was written.
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Equal("group", r.Get<TW_UINT32>(), DG_IMAGE)
           .Equal("byte after the group", r.data[4], kPoison);
     }},

    // image layout: current frame 1,1-5,7 inches, default 0,0-8.5,14
    {"ImageLayoutGet", DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, HandleImageLayout, State::kOpen, false, [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       // A named verdict, since Frame takes a reference and hands it back.
       Verdict v;
       v.Equal("rc", rc, TWRC_SUCCESS).Equal("document", r.Get<TW_IMAGELAYOUT>().DocumentNumber, 1);
       return Frame(v, r.Get<TW_IMAGELAYOUT>().Frame, {1, 1, 5, 7});
     }},
    {"ImageLayoutGetDefault", DG_IMAGE, DAT_IMAGELAYOUT, MSG_GETDEFAULT, HandleImageLayout, State::kOpen, false,
     [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       Verdict v;
       v.Equal("rc", rc, TWRC_SUCCESS).Equal("document", r.Get<TW_IMAGELAYOUT>().DocumentNumber, 1);
       return Frame(v, r.Get<TW_IMAGELAYOUT>().Frame, {0, 0, 8.5, 14});
     }},
    // (a null pData, which the row allows, is sent in layout_and_file_setup_test.cpp)
    {"ImageLayoutReset", DG_IMAGE, DAT_IMAGELAYOUT, MSG_RESET, HandleImageLayout, State::kOpen, false,
     [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       Verdict v;
       // All 512 bytes must still be poison: the reset works on the engine's frame and sends no
       // layout back.
       v.Equal("rc", rc, TWRC_SUCCESS)
           .True("pData not written", std::all_of(std::begin(r.data), std::end(r.data),
                                                  [](unsigned char b) { return b == kPoison; }));
       return EngineFrame(v, r.engine.currentFrame, {0, 0, 8.5, 14});
     }},
    {"ImageLayoutSet", DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, HandleImageLayout, State::kOpen, false,
     [](RoutingRig& r) {
       TW_IMAGELAYOUT layout{};
       // Two inches square and two inches in, which matches neither the current nor the default
       // frame.
       layout.Frame = {Fix(2), Fix(2), Fix(4), Fix(4)};
       r.Put(layout);
     },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       Verdict v;
       v.Equal("rc", rc, TWRC_SUCCESS);
       return EngineFrame(v, r.engine.currentFrame, {2, 2, 4, 4});
     }},

    // file set-up: current and default name different files
    {"SetupFileXferGet", DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, HandleSetupFileXfer, State::kOpen, false,
     [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       const TW_SETUPFILEXFER setup = r.Get<TW_SETUPFILEXFER>();
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Text("file", FieldText(setup.FileName, sizeof(setup.FileName)), r.currentFile)
           .Equal("format", setup.Format, 2);
     }},
    {"SetupFileXferGetDefault", DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETDEFAULT, HandleSetupFileXfer, State::kOpen,
     false, [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       const TW_SETUPFILEXFER setup = r.Get<TW_SETUPFILEXFER>();
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Text("file", FieldText(setup.FileName, sizeof(setup.FileName)), r.defaultFile)
           .Equal("format", setup.Format, 2);
     }},
    {"SetupFileXferReset", DG_CONTROL, DAT_SETUPFILEXFER, MSG_RESET, HandleSetupFileXfer, State::kOpen, true,
     [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       // This triplet carries no data, so its effect can be read only from the engine. The current
       // name must have changed to the default one.
       const TW_SETUPFILEXFER& current = r.engine.currentFileSetup;
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Text("current file", FieldText(current.FileName, sizeof(current.FileName)), r.defaultFile);
     }},
    {"SetupFileXferSet", DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, HandleSetupFileXfer, State::kOpen, false,
     [](RoutingRig& r) { r.Put(RoutingRig::FileSetup(r.setFile)); },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       const TW_SETUPFILEXFER& current = r.engine.currentFileSetup;
       // The name comes from a third file, so neither the old current nor the default name passes.
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Text("current file", FieldText(current.FileName, sizeof(current.FileName)), r.setFile);
     }},

    // the image triplets after MSG_XFERREADY: a 13 x 7 colour page of the pattern
    {"ImageInfoGet", DG_IMAGE, DAT_IMAGEINFO, MSG_GET, HandleImageInfo, State::kTransferReady, false,
     [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       const TW_IMAGEINFO info = r.Get<TW_IMAGEINFO>();
       // The recorded scan codes must be exactly one question for the image information. A handler
       // that starts a page may give the same size but fails here.
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Equal("width", info.ImageWidth, kPageWidth)
           .Equal("length", info.ImageLength, kPageHeight)
           .Equal("bits", info.BitsPerPixel, kPageBits)
           .True("no page read", r.scanCodes == std::vector<int>{scan::kImageInfo});
     }},
    {"SetupMemXferGet", DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, HandleSetupMemXfer, State::kTransferReady, false,
     [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       const TW_SETUPMEMXFER setup = r.Get<TW_SETUPMEMXFER>();
       // All three sizes are equal, which leaves the host one strip size; the rig's strip buffer
       // has it.
       return Verdict()
           .Equal("rc", rc, TWRC_SUCCESS)
           .Equal("minimum", setup.MinBufSize, 65536)
           .Equal("maximum", setup.MaxBufSize, 65536)
           .Equal("preferred", setup.Preferred, 65536)
           .True("no page read", r.scanCodes == std::vector<int>{scan::kImageInfo});
     }},
    {"ImageMemXferGet", DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, HandleMemoryTransfer, State::kTransferReady, false,
     [](RoutingRig& r) {
       TW_IMAGEMEMXFER xfer{};
       // The flags say that the application owns the memory and that it is a plain pointer, so the
       // handler writes straight into the rig's strip.
       xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(r.hostStrip.size()), r.hostStrip.data()};
       r.Put(xfer);
     },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       const TW_IMAGEMEMXFER xfer = r.Get<TW_IMAGEMEMXFER>();
       Verdict v;
       // Either code is right: the page takes 7 x 40 = 280 bytes and fits in one strip, so the
       // first strip may also be the last. The row count is left open, but the bytes written have
       // to match it.
       v.True("rc success or done", rc == TWRC_SUCCESS || rc == TWRC_XFERDONE)
           .Equal("bytes per row", xfer.BytesPerRow, kPaddedRow)
           .Equal("columns", xfer.Columns, kPageWidth)
           .Equal("first row", xfer.YOffset, 0)
           .True("rows", xfer.Rows >= 1 && xfer.BytesWritten == xfer.Rows * kPaddedRow);
       // Memory strips carry red first, so the bytes must be 0, 50, 100; a blue-first bitmap row
       // would give 100, 50, 0.
       for (int c = 0; c < 3; ++c) v.Equal("first pixel, red first", r.hostStrip[c], PatternSample(0, 0, c));
       return v;
     }},
    {"ImageNativeXferGet", DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, HandleNativeTransfer, State::kTransferReady,
     false, [](RoutingRig& r) { r.Put<void*>(nullptr); },
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       // What comes back is a handle to a bitmap in the fake memory. Its header starts with its
       // own size, 40, followed by the width at offset 4 and the height at 8.
       void* dib = r.Get<void*>();
       return Verdict()
           .Equal("rc", rc, TWRC_XFERDONE)
           .Equal("header size", r.memory.Read<int32_t>(dib), 40)
           .Equal("bitmap width", r.memory.Read<int32_t>(dib, 4), kPageWidth)
           .Equal("bitmap height", r.memory.Read<int32_t>(dib, 8), kPageHeight);
     }},
    {"ImageFileXferGet", DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, HandleFileTransfer, State::kTransferReady, true,
     [](RoutingRig&) {},
     [](RoutingRig& r, uint16_t rc) -> ::testing::AssertionResult {
       std::ifstream file(r.currentFile, std::ios::binary);
       // Zeroed, so a file that is missing or empty fails the check instead of comparing leftover
       // bytes.
       char magic[2] = {};
       file.read(magic, 2);
       return Verdict().Equal("rc", rc, TWRC_XFERDONE).True("bitmap file written", magic[0] == 'B' && magic[1] == 'M');
     }},
};

// GoogleTest finds this by its name and prints the probe's name instead of the bytes of the
// structure.
void PrintTo(const RowProbe& probe, std::ostream* out) { *out << probe.name; }

// Takes 32-bit values and compares them unshortened, so a table row whose number does not fit in
// 16 bits finds no probe instead of a wrong one.
const RowProbe* ProbeFor(uint32_t dg, uint32_t dat, uint32_t msg) {
  for (const RowProbe& p : kProbes) {
    if (p.dg == dg && p.dat == dat && p.msg == msg) return &p;
  }
  return nullptr;
}

// Serves as the key for finding duplicates as well as the text of failures: group 1, data 1,
// message 1 becomes 0x1/0x1/0x1.
std::string TripletText(uint32_t dg, uint32_t dat, uint32_t msg) {
  std::ostringstream s;
  s << std::hex << "0x" << dg << "/0x" << dat << "/0x" << msg;
  return s.str();
}

// The table and the list hold the same triplets, once each, and agree on the handler.
TEST(TripletTable, HoldsExactlyTheListedTripletsWithTheirHandlers) {
  std::set<std::string> rows;
  for (const TripletRow* row = TripletTableBegin(); row != TripletTableEnd(); ++row) {
    SCOPED_TRACE(row->name);
    EXPECT_TRUE(rows.insert(TripletText(row->dg, row->dat, row->msg)).second) << "a second row of this triplet";
    // Compares addresses: the lookup has to return this very row, not an earlier one with the same
    // triplet.
    EXPECT_EQ(FindTriplet(row->dg, static_cast<uint16_t>(row->dat), static_cast<uint16_t>(row->msg)), row);
    const RowProbe* probe = ProbeFor(row->dg, row->dat, row->msg);
    if (probe == nullptr) {
      ADD_FAILURE() << "row " << TripletText(row->dg, row->dat, row->msg) << " is not in the expected list";
      // Without a probe there is no handler to compare, and the remaining rows are still checked.
      continue;
    }
    EXPECT_EQ(row->handler, probe->handler) << "routed to another handler than " << probe->name << "'s";
  }
  // The other direction: a triplet dropped from the table leaves no row for the loop above to trip
  // over.
  for (const RowProbe& probe : kProbes) {
    EXPECT_NE(FindTriplet(probe.dg, probe.dat, probe.msg), nullptr)
        << probe.name << " (" << TripletText(probe.dg, probe.dat, probe.msg) << ") is missing from the table";
  }
}

class EveryRow : public ::testing::TestWithParam<RowProbe> {};

// Through the dispatcher, as DS_Entry sends it: the row's handler runs and leaves its effect.
TEST_P(EveryRow, ReachesItsHandlerThroughTheDispatcher) {
  const RowProbe& probe = GetParam();
  // Stops here, so a missing row is named as such and not as a list of absent effects.
  ASSERT_NE(FindTriplet(probe.dg, probe.dat, probe.msg), nullptr) << "no row for this triplet";
  RoutingRig rig(probe.state);
  probe.arrange(rig);
  TW_IDENTITY host{};
  const uint16_t rc = rig.engine.HandleTriplet(&host, probe.dg, probe.dat, probe.msg,
                                               probe.withoutData ? nullptr : rig.data);
  EXPECT_TRUE(probe.check(rig, rc));
}

// The handlers the dispatcher can hand a triplet to, each named by its first row: every
// row's, and the frame's.
struct ReachableHandler {
  TripletHandler handler;
  const char* name;
};
std::vector<ReachableHandler> ReachableHandlers() {
  // The frame handler is put in by hand, because no row names it and the walk over the table would
  // not find it.
  std::vector<ReachableHandler> handlers{{HandleFramesCapability, "frame capability"}};
  for (const TripletRow* row = TripletTableBegin(); row != TripletTableEnd(); ++row) {
    // A handler that serves several rows is taken once: the image layout's four rows give one
    // entry, under the name of the first.
    const bool known = std::any_of(handlers.begin(), handlers.end(),
                                   [row](const ReachableHandler& h) { return h.handler == row->handler; });
    if (!known) handlers.push_back({row->handler, row->name});
  }
  return handlers;
}

class ProbeOfEveryRow : public ::testing::TestWithParam<RowProbe> {};

// Each probe, in its state and with its input, given to each other handler instead of
// its own: none of them leaves the probe's effect. A row routed to one of them fails the
// test above.
TEST_P(ProbeOfEveryRow, TellsItsHandlerFromEveryOther) {
  const RowProbe& probe = GetParam();
  const std::vector<ReachableHandler> handlers = ReachableHandlers();
  // A short or empty list would let the loop below pass without having compared anything.
  ASSERT_GT(handlers.size(), 10u);
  for (const ReachableHandler& other : handlers) {
    // Rows that share a handler are not compared with each other here; the message decides between
    // them inside the handler.
    if (other.handler == probe.handler) continue;
    SCOPED_TRACE(std::string("the handler of \"") + other.name + "\"");
    // A fresh rig for each handler, because an effect left by one would count for the next.
    RoutingRig rig(probe.state);
    probe.arrange(rig);
    TW_IDENTITY host{};
    CallbackRecord record{};
    record.data = rig.data;
    // Called directly, so the dispatcher's checks of state and data do not shield a handler that
    // would be refused there.
    other.handler(rig.engine, &host, probe.dg, probe.dat, probe.msg, rig.data, record);
    // No dispatcher runs here to carry the codes over, so the record's return and condition codes
    // are put in the engine by hand before the check looks at it.
    rig.engine.lastReturnCode = record.returnCode;
    rig.engine.lastConditionCode = record.conditionCode;
    EXPECT_FALSE(probe.check(rig, record.returnCode)) << "another handler passed the probe";
  }
}

// Becomes part of the test's name, so a probe's name must be unique and consist of letters, digits
// and underscores.
std::string ProbeName(const ::testing::TestParamInfo<RowProbe>& info) { return info.param.name; }

// Both suites run over the same list, so a probe added there is tested both ways without further
// work.
INSTANTIATE_TEST_SUITE_P(Rows, EveryRow, ::testing::ValuesIn(kProbes), ProbeName);
INSTANTIATE_TEST_SUITE_P(Rows, ProbeOfEveryRow, ::testing::ValuesIn(kProbes), ProbeName);

}  // namespace
