// A slow or silent device: a network connection the transport has ended (a read that
// timed out, a query cut off from another thread, a link the device dropped) is opened
// again before the next query or page, so the session goes on without the host closing
// the source; and the default parameters never wait for a query that waits on the device.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/native/device/scanner_rig.h"

namespace {

using devicesim::Command;
using devicesim::Fault;
using devtest::PageParams;
using devtest::Rig;
using tanzelot::ScanParameters;

constexpr int kPaperInFeeder = 25;
constexpr int kKeepAlive = 5;

int CountOf(const std::string& names, const std::string& name) {
  int n = 0;
  for (size_t at = names.find(name); at != std::string::npos; at = names.find(name, at + name.size())) ++n;
  return n;
}

// A keep-alive query on another thread that waits on the silent device (under the
// scanner's own lock) until the test cuts it off.
class WaitingQuery {
 public:
  explicit WaitingQuery(Rig& rig) : rig_(rig) {
    rig_.site.silenceWaits = true;
    rig_.Script(Command::kStatus, Fault::kSilence, rig_.Next(Command::kStatus));
    const size_t before = rig_.Mark();
    thread_ = std::thread([this] {
      result_ = rig_.scanner.Query(kKeepAlive, 0, nullptr, 0);
      returned_ = true;
    });
    // The query's status command has reached the device: it now waits for the answer.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (rig_.Mark() == before && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~WaitingQuery() { CutOff(); }

  // As the scanner access does to a holder it cuts off: abort, wait for it, clear.
  int CutOff() {
    if (thread_.joinable()) {
      rig_.scanner.Abort();
      thread_.join();
      rig_.scanner.ClearAbort();
    }
    return result_;
  }
  bool returned() const { return returned_; }

 private:
  Rig& rig_;
  std::thread thread_;
  std::atomic<bool> returned_{false};
  int result_ = -1;
};

struct LossCase {
  const char* name;
  std::function<void(Rig&)> lose;
};

const LossCase kLosses[] = {
    {"a status answer that never came (read timed out)",
     [](Rig& rig) {
       rig.Script(Command::kStatus, Fault::kSilence, rig.Next(Command::kStatus));
       EXPECT_EQ(rig.scanner.Query(kKeepAlive, 0, nullptr, 0), 14);
     }},
    {"a keep-alive query cut off while the device was silent",
     [](Rig& rig) {
       WaitingQuery query(rig);
       EXPECT_FALSE(query.returned());
       EXPECT_EQ(query.CutOff(), 14);
       rig.site.silenceWaits = false;
     }},
    {"the device dropped the link in its answer",
     [](Rig& rig) {
       rig.Script(Command::kStatusBlock, Fault::kDisconnect, rig.Next(Command::kStatusBlock), 4);
       int32_t answer = 0;
       EXPECT_EQ(rig.scanner.Query(kPaperInFeeder, 0, &answer, 4), 14);
     }},
    {"the device dropped the link in a page",
     [](Rig& rig) {
       ScanParameters p = PageParams(24, 300, 80.0, 80.0);
       ASSERT_EQ(rig.scanner.StartPage(&p), 0);
       rig.Script(Command::kReadBlock, Fault::kDisconnect, rig.Next(Command::kReadBlock), 100);
       EXPECT_EQ(rig.ReadPage(p, 0), 20);
       EXPECT_EQ(rig.scanner.EndPage(20), 20);
     }},
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class LostNetworkLink : public testing::TestWithParam<LossCase> {};

// After the loss the next query and the next page work on the same device, on a new
// connection with the device's greeting and acceptance, without the scanner being
// opened again.
TEST_P(LostNetworkLink, TheNextQueryAndPageWorkOnANewConnection) {
  Rig rig(241, 2);
  ASSERT_EQ(rig.Open(), 0);
  GetParam().lose(rig);
  EXPECT_FALSE(rig.device.NetworkClientAttached()) << "the lost connection let the device go";

  const size_t mark = rig.Mark();
  int32_t answer = 0x5A;
  EXPECT_EQ(rig.scanner.Query(kPaperInFeeder, 0, &answer, 4), 0);
  EXPECT_EQ(answer, -1) << "the device's own answer, on the new connection";
  const std::string since = rig.Since(mark);
  EXPECT_EQ(since.rfind("hello", 0), 0u) << since;
  EXPECT_EQ(CountOf(since, "hello"), 1);

  ScanParameters p = PageParams(8, 150, 40.0, 30.0);
  ASSERT_EQ(rig.scanner.StartPage(&p), 0);
  EXPECT_EQ(rig.ReadPage(p, rig.device.CurrentPageNumber()), 0);
  EXPECT_EQ(rig.scanner.EndPage(0), 0);
  EXPECT_EQ(rig.site.opened, (std::vector<std::string>{devtest::kDeviceAddress, devtest::kDeviceAddress}));
  EXPECT_EQ(rig.site.channelsOpen, 1);
  EXPECT_EQ(rig.scanner.CloseScanner(), 0);
  EXPECT_EQ(rig.site.channelsOpen, 0);
  rig.ExpectCleanWire();
}

INSTANTIATE_TEST_SUITE_P(Ways, LostNetworkLink, testing::ValuesIn(kLosses), devtest::CaseName<LossCase>);

// The holder being cut off opens nothing: it fails at once, and the next user of the
// scanner (after the cut-off is cleared) makes the connection.
TEST(LostNetworkLinkWhileCutOff, NothingIsOpenedUntilTheCutOffIsCleared) {
  Rig rig(241, 1);
  ASSERT_EQ(rig.Open(), 0);
  rig.scanner.Abort();
  EXPECT_EQ(rig.scanner.Query(kKeepAlive, 0, nullptr, 0), 14);
  int32_t answer = 0x5A;
  EXPECT_NE(rig.scanner.Query(kPaperInFeeder, 0, &answer, 4), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(rig.site.opened.size(), 1u);
  rig.scanner.ClearAbort();
  EXPECT_EQ(rig.scanner.Query(kPaperInFeeder, 0, &answer, 4), 0);
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(rig.site.opened.size(), 2u);
  rig.ExpectCleanWire();
}

// A device that greets the new connection as busy (another host took it meanwhile): the
// query fails with busy, and the next one connects once the device is free again.
TEST(LostNetworkLinkWhileCutOff, ADeviceTakenMeanwhileIsAskedAgainLater) {
  Rig rig(241, 1);
  ASSERT_EQ(rig.Open(), 0);
  rig.Script(Command::kStatus, Fault::kSilence, rig.Next(Command::kStatus));
  EXPECT_EQ(rig.scanner.Query(kKeepAlive, 0, nullptr, 0), 14);
  {
    devicesim::NetworkClient other(rig.device);
    int32_t answer = 0x5A;
    EXPECT_EQ(rig.scanner.Query(kPaperInFeeder, 0, &answer, 4), 16);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(rig.site.channelsOpen, 0) << "the refused connection is not kept";
  }
  int32_t answer = 0x5A;
  EXPECT_EQ(rig.scanner.Query(kPaperInFeeder, 0, &answer, 4), 0);
  EXPECT_EQ(answer, -1);
}

// A USB link survives a cut-off: nothing is opened again.
TEST(LostUsbLink, ACutOffLeavesTheLinkAsItIs) {
  Rig rig(240, 1);
  ASSERT_EQ(rig.Open(), 0);
  rig.scanner.Abort();
  rig.scanner.ClearAbort();
  int32_t answer = 0x5A;
  EXPECT_EQ(rig.scanner.Query(kPaperInFeeder, 0, &answer, 4), 0);
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(rig.site.opened.size(), 1u);
}

// The default parameters are worked out without the device: a query that waits on the
// silent device under the scanner's lock does not hold them up.
TEST(DefaultParametersBesideASilentDevice, AnswerWhileAQueryWaitsOnTheDevice) {
  for (int type : {240, 241}) {
    SCOPED_TRACE(type);
    Rig rig(type);
    ASSERT_EQ(rig.Open(), 0);
    WaitingQuery query(rig);
    // Should the call wait for the query after all, the query is cut off after a while,
    // so that the test fails instead of hanging.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (!done && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!done) rig.scanner.Abort();
    });
    ScanParameters p;
    tanzelot::SetDefaultScanParameters(&p);
    EXPECT_EQ(rig.scanner.GetDefaultParameters(&p, tanzelot::defaults::kPreview), 0);
    EXPECT_FALSE(query.returned()) << "the defaults waited for the device";
    done = true;
    watchdog.join();
    EXPECT_EQ(p.scanWidth, 1275);
    EXPECT_EQ(p.outDpi, 150);
  }
}

}  // namespace
