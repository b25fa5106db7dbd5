// The network path under Wine: the TCP transport and the back end against simulated
// devices on loopback addresses, started by device_tcp_wine.sh with these behaviours:
//   127.T.41.1  a plain device           127.T.41.5  acceptance garbled
//   127.T.41.2  greeting in two parts    127.T.41.6  link dropped in the second block
//   127.T.41.3  greeting never sent      127.T.41.7  a plain device (held by another host)
//   127.T.41.4  greeting "busy"          127.T.41.8  nothing listening
// The test itself listens on 127.T.41.9 and 127.T.41.12, starts a simulated SNMP agent on
// 127.T.41.10 and a device that never answers a connection on 127.T.41.11 (T: the tree's
// loopback octet).
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "scanner/tanzelot/engine/device/command_block.h"
#include "scanner/tanzelot/engine/device/tcp_transport_win.h"
#include "scanner/tanzelot/engine/device/windows_device_site.h"
#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"
#include "scanner/tanzelot/engine/snmp/snmp_discovery_seams.h"
#include "testbed/snmp/responder_process_win.h"
#include "testbed/winetest/tree_loopback.h"
#include "tests/wine/device/device_wine_support.h"
#include "tests/wine/device/unanswering_device.h"

namespace {

using tanzelot::S_ScannerFileIO_TCP;
using tanzelot::ScanParameters;

// This tree's address 127.<octet>.41.<host> (see the list above), kept for the whole run.
const char* Address41(int host) {
  static std::string addresses[16];
  if (addresses[host].empty()) addresses[host] = testbed::TreeLoopback(41, host);
  return addresses[host].c_str();
}
const char* const kPlain = Address41(1);
const char* const kSplitGreeting = Address41(2);
const char* const kSilent = Address41(3);
const char* const kBusy = Address41(4);
const char* const kBadAcceptance = Address41(5);
const char* const kDropsInAPage = Address41(6);
const char* const kHeldByOther = Address41(7);
const char* const kNobody = Address41(8);
const char* const kOwnListener = Address41(9);
const char* const kUnanswering = Address41(11);
const char* const kOwnReader = Address41(12);

// How long past the device limit a failed connection attempt may still take.
constexpr DWORD kConnectSlackMs = 4000;

DWORD TcpLimitMs() { return static_cast<DWORD>(tanzelot::CurrentDeviceTimings().tcpLimitMs); }

// A TCP socket of the test, closed at the end.
struct Socket {
  SOCKET s = INVALID_SOCKET;
  ~Socket() {
    if (s != INVALID_SOCKET) closesocket(s);
  }
};

sockaddr_in DeviceAddress(const char* ip) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(tanzelot::kDevicePort);
  a.sin_addr.s_addr = inet_addr(ip);
  return a;
}

// Connects the transport to a peer of the test's own on kOwnReader, which `peer` then is.
void ConnectToOwnPeer(S_ScannerFileIO_TCP* tcp, Socket* peer) {
  Socket listener;
  listener.s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(listener.s, INVALID_SOCKET);
  const sockaddr_in own = DeviceAddress(kOwnReader);
  ASSERT_EQ(bind(listener.s, reinterpret_cast<const sockaddr*>(&own), sizeof(own)), 0);
  ASSERT_EQ(listen(listener.s, 1), 0);
  ASSERT_EQ(tcp->Open(kOwnReader, 2), 0);
  peer->s = accept(listener.s, nullptr, nullptr);
  ASSERT_NE(peer->s, INVALID_SOCKET);
}

class Network : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    devwine::UseShortTimings();
    devwine::ServeFirstModel();
  }
  static void TearDownTestSuite() { WSACleanup(); }
};

// The transport ------------------------------------------------------------------------------

TEST_F(Network, ReplyInTwoSegmentsIsReadWhole) {
  S_ScannerFileIO_TCP tcp;
  ASSERT_EQ(tcp.Open(kSplitGreeting, 2), 0);
  uint8_t greeting[4] = {0x5A, 0x5A, 0x5A, 0x5A};
  uint32_t count = 0;
  const DWORD took = devwine::Timed([&] { EXPECT_EQ(tcp.Read(greeting, 3, &count, false), 0); });
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(greeting[0], 0x04);
  EXPECT_EQ(greeting[1], 0x00);
  EXPECT_EQ(greeting[2], 0x00);
  EXPECT_EQ(greeting[3], 0x5A);
  EXPECT_GE(took, 150u);  // the second part came after the front end's pause
  EXPECT_EQ(tcp.WaitPending(), 0);
  EXPECT_EQ(tcp.PollPending(), 0);
  EXPECT_EQ(tcp.GetDeviceHandle(), 0);
  EXPECT_EQ(tcp.Close(), 0);
}

// The back end's read-ahead: the read is only noted, and the bytes are taken (whole, or
// not at all) when the back end completes it.
TEST_F(Network, AnAsynchronousReadIsTakenWhenItIsCompleted) {
  S_ScannerFileIO_TCP tcp;
  ASSERT_EQ(tcp.Open(kSplitGreeting, 2), 0);
  uint8_t greeting[4] = {0x5A, 0x5A, 0x5A, 0x5A};
  uint32_t count = 99;
  EXPECT_EQ(tcp.Read(greeting, 3, &count, true), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(tcp.PollPending(), -1);
  EXPECT_EQ(greeting[0], 0x5A);
  EXPECT_EQ(tcp.WaitPending(), 0);
  EXPECT_EQ(tcp.PollPending(), 0);
  EXPECT_EQ(greeting[0], 0x04);
  EXPECT_EQ(greeting[1], 0x00);
  EXPECT_EQ(greeting[2], 0x00);
  EXPECT_EQ(greeting[3], 0x5A);
  EXPECT_EQ(tcp.WaitPending(), 0);  // nothing left on its way
  EXPECT_EQ(tcp.Close(), 0);
}

TEST_F(Network, AnAsynchronousReadOfASilentDeviceFailsWhenCompletedAndClosesTheConnection) {
  S_ScannerFileIO_TCP tcp;
  ASSERT_EQ(tcp.Open(kSilent, 2), 0);
  uint8_t greeting[3];
  uint32_t count = 0;
  EXPECT_EQ(tcp.Read(greeting, 3, &count, true), 0);
  EXPECT_EQ(tcp.WaitPending(), -1);
  EXPECT_EQ(tcp.PollPending(), 0);
  EXPECT_EQ(tcp.Read(greeting, 3, &count, false), 63);
  EXPECT_EQ(tcp.Write(greeting, 3, &count, false), 64);
}

TEST_F(Network, SilenceTimesOutAndClosesTheConnection) {
  S_ScannerFileIO_TCP tcp;
  ASSERT_EQ(tcp.Open(kSilent, 2), 0);
  uint8_t greeting[3];
  uint32_t count = 99;
  const DWORD took = devwine::Timed([&] { EXPECT_EQ(tcp.Read(greeting, 3, &count, false), 63); });
  EXPECT_GE(took, 550u);
  EXPECT_LT(took, 5000u);
  EXPECT_EQ(count, 0u);
  // The connection is gone: reads and writes fail at once.
  EXPECT_EQ(tcp.Read(greeting, 3, &count, false), 63);
  EXPECT_EQ(tcp.Write(greeting, 3, &count, false), 64);
  EXPECT_EQ(count, 0u);
}

// An abort from another thread shuts the connection down: the waiting read fails at
// once and closes it, as a timed-out read does.
TEST_F(Network, AnAbortFromAnotherThreadCutsAWaitingReadOff) {
  devwine::UseLongTransferLimits();
  S_ScannerFileIO_TCP tcp;
  ASSERT_EQ(tcp.Open(kSilent, 2), 0);
  uint8_t greeting[3] = {0x5A, 0x5A, 0x5A};
  uint32_t count = 99;
  int result = 0;
  DWORD took = 0;
  std::thread reader([&] { took = devwine::Timed([&] { result = tcp.Read(greeting, 3, &count, false); }); });
  tcp.Abort();
  reader.join();
  EXPECT_EQ(result, 63);
  EXPECT_LT(took, 10000u) << "the read waited for the device's limit";
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(tcp.Write(greeting, 3, &count, false), 64) << "the connection is closed";
  devwine::UseShortTimings();
}

TEST_F(Network, ClosedTransport) {
  S_ScannerFileIO_TCP tcp;
  uint8_t bytes[3] = {1, 2, 3};
  uint32_t count = 99;
  EXPECT_EQ(tcp.Write(bytes, 3, &count, false), 64);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(tcp.Read(bytes, 3, &count, false), 63);
  EXPECT_EQ(tcp.Close(), 0);
}

TEST_F(Network, RefusedConnection) {
  S_ScannerFileIO_TCP tcp;
  EXPECT_EQ(tcp.Open(kNobody, 2), 61);
  uint8_t byte = 0;
  uint32_t count = 0;
  EXPECT_EQ(tcp.Write(&byte, 1, &count, false), 64);
}

// A connection attempt ends within the device limit, whether the address refuses it or
// never answers, and leaves no socket open behind it.
TEST_F(Network, FailedConnectionEndsWithinTheLimitAndLeavesNoSocket) {
  devwine::UnansweringDevice unanswering(kUnanswering);
  ASSERT_TRUE(unanswering.ok());
  struct Case {
    const char* address;
    bool waitsForTheLimit;
  } const kCases[] = {
      {kNobody, false},      // refused at once
      {kUnanswering, true},  // the system would wait for an answer for minutes
  };
  {
    // The first attempt sets up what Winsock keeps for the thread, so the probes below
    // see only what an attempt leaves behind.
    S_ScannerFileIO_TCP first;
    first.Open(kNobody, 2);
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.address);
    S_ScannerFileIO_TCP tcp;
    devwine::ConnectWatchdog watchdog(&unanswering, TcpLimitMs() + kConnectSlackMs);
    // Probed while the watchdog holds its own handles, so the attempt's socket, were it
    // left open, would sit in the lowest free place.
    const HANDLE before = devwine::FreshHandleValue();
    int result = 0;
    const DWORD took = devwine::Timed([&] { result = tcp.Open(c.address, 2); });
    const HANDLE after = devwine::FreshHandleValue();
    watchdog.Returned();
    EXPECT_EQ(result, 61);
    EXPECT_FALSE(watchdog.fired()) << "the attempt went on " << kConnectSlackMs << " ms past the limit";
    if (c.waitsForTheLimit) {
      EXPECT_GE(took, TcpLimitMs());
      EXPECT_LT(took, TcpLimitMs() + kConnectSlackMs);
    } else {
      EXPECT_LT(took, TcpLimitMs());
    }
    EXPECT_EQ(after, before) << "the failed attempt left its socket open";
  }
}

// A write far larger than the system's socket buffers goes whole instead of ending with
// what fitted at once, also when the peer takes it in slowly: the limit is for a write
// that stops moving, and a reader that pauses now and then keeps it moving although the
// whole write takes longer than the limit.
TEST_F(Network, WriteLargerThanTheSocketBuffersGoesWhole) {
  struct Reader {
    const char* name;
    size_t pauseEveryBytes;  // 0: no pauses
    int pauseMs;
  };
  const size_t size = 16u << 20;
  // A pause of 150 ms after each MiB: even with some 10 MiB held in the two sockets'
  // buffers the write takes well over the short limit of these tests.
  const Reader readers[] = {{"at once", 0, 0}, {"pausing", 1u << 20, 150}};
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    S_ScannerFileIO_TCP tcp;
    Socket peer;
    ASSERT_NO_FATAL_FAILURE(ConnectToOwnPeer(&tcp, &peer));

    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 4093);
    std::vector<uint8_t> received;
    // Reads until the transport closes the connection.
    std::thread reader([&] {
      std::vector<char> chunk(1 << 16);
      size_t sincePause = 0;
      for (;;) {
        const int n = recv(peer.s, chunk.data(), static_cast<int>(chunk.size()), 0);
        if (n <= 0) return;
        received.insert(received.end(), chunk.begin(), chunk.begin() + n);
        sincePause += static_cast<size_t>(n);
        if (r.pauseEveryBytes != 0 && sincePause >= r.pauseEveryBytes) {
          sincePause = 0;
          Sleep(static_cast<DWORD>(r.pauseMs));
        }
      }
    });
    uint32_t count = 0;
    const DWORD start = GetTickCount();
    EXPECT_EQ(tcp.Write(data.data(), static_cast<uint32_t>(data.size()), &count, false), 0);
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(count, data.size());
    EXPECT_EQ(tcp.Close(), 0);
    reader.join();
    EXPECT_EQ(received.size(), data.size());
    EXPECT_TRUE(received == data);
    // The case shows what it is for only when the buffers did make the write wait.
    if (r.pauseEveryBytes != 0 && count == data.size()) {
      EXPECT_GT(took, TcpLimitMs()) << "the socket buffers took most of the write at once";
    }
  }
}

// A peer that stops reading: the write gives up at the limit with part of its bytes
// sent, and closes the connection, so the next command cannot follow the half-sent one
// (the device would read it as the rest). The peer reads what was sent, then the end.
TEST_F(Network, APartialWriteClosesTheConnection) {
  S_ScannerFileIO_TCP tcp;
  Socket peer;
  ASSERT_NO_FATAL_FAILURE(ConnectToOwnPeer(&tcp, &peer));

  // Far more than the two sockets' buffers hold.
  const std::vector<uint8_t> data(64u << 20, 0x11);
  uint32_t count = 0;
  EXPECT_EQ(tcp.Write(data.data(), static_cast<uint32_t>(data.size()), &count, false), 64);
  ASSERT_GT(count, 0u);
  ASSERT_LT(count, data.size());
  EXPECT_TRUE(tcp.LinkLost());
  const uint8_t command[tanzelot::kCommandSize] = {0x03, 0x09, 0x01};
  uint32_t next = 99;
  EXPECT_EQ(tcp.Write(command, sizeof(command), &next, false), 64);
  EXPECT_EQ(next, 0u);

  size_t received = 0;
  bool ended = false;
  std::vector<char> chunk(1 << 16);
  for (;;) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(peer.s, &set);
    timeval wait{5, 0};
    if (select(0, &set, nullptr, nullptr, &wait) <= 0) break;
    const int n = recv(peer.s, chunk.data(), static_cast<int>(chunk.size()), 0);
    if (n <= 0) {
      ended = n == 0;
      break;
    }
    received += static_cast<size_t>(n);
  }
  EXPECT_EQ(received, count) << "the peer got more or less than the write reported";
  EXPECT_TRUE(ended) << "the connection stayed open after the broken write";
}

// Only a plain dotted address is connected to: nothing reaches a listener for the others.
TEST_F(Network, AddressTextsThatAreNotAnAddress) {
  Socket listener;
  listener.s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(listener.s, INVALID_SOCKET);
  const sockaddr_in own = DeviceAddress(kOwnListener);
  ASSERT_EQ(bind(listener.s, reinterpret_cast<const sockaddr*>(&own), sizeof(own)), 0);
  ASSERT_EQ(listen(listener.s, 4), 0);
  const auto connections = [&] {
    int accepted = 0;
    for (;;) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(listener.s, &set);
      timeval wait{0, 200000};
      if (select(0, &set, nullptr, nullptr, &wait) <= 0) return accepted;
      Socket client;
      client.s = accept(listener.s, nullptr, nullptr);
      ++accepted;
    }
  };
  // Spellings of the listener's address that a resolver would take for it, and others.
  const unsigned octet = static_cast<unsigned>(testbed::TreeLoopbackOctet());
  const std::string ownText = kOwnListener;
  const std::vector<std::string> notAddresses = {
      ownText + " ", " " + ownText, ownText + ":4567", "0x7f." + std::to_string(octet) + ".41.9",
      "127." + std::to_string(octet) + ".10505", "127.41.9",
      std::to_string((127u << 24) + (octet << 16) + (41u << 8) + 9u), std::string()};
  for (const std::string& text : notAddresses) {
    SCOPED_TRACE(text);
    S_ScannerFileIO_TCP tcp;
    EXPECT_EQ(tcp.Open(text.c_str(), 2), 61);
  }
  EXPECT_EQ(connections(), 0);
  S_ScannerFileIO_TCP tcp;
  EXPECT_EQ(tcp.Open(kOwnListener, 2), 0);
  EXPECT_EQ(connections(), 1);
}

// The back end over the network ---------------------------------------------------------------

// The network set-up values of model 0 in the prefix, put back at the end.
class NetworkKey {
 public:
  NetworkKey() : path_(tanzelot::DeviceModelRecord(0).networkSetupKey) {
    RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    for (const char* name : {"IPAddress", "MACAddr"}) Delete(name);
  }
  ~NetworkKey() {
    for (const char* name : {"IPAddress", "MACAddr"}) Delete(name);
    if (key_) RegCloseKey(key_);
  }
  bool ok() const { return key_ != nullptr && !path_.empty(); }
  // Stored with the given number of bytes: with or without the terminator.
  void Set(const char* name, const std::string& text, bool terminated = true) {
    RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + (terminated ? 1 : 0)));
  }
  std::string Get(const char* name) const {
    char value[256] = {};
    DWORD size = sizeof(value) - 1;
    if (RegQueryValueExA(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) {
      return "<missing>";
    }
    return value;
  }
  void Delete(const char* name) {
    if (key_) RegDeleteValueA(key_, name);
  }

 private:
  std::string path_;
  HKEY key_ = nullptr;
};

class NetworkScanner : public Network {
 protected:
  int Open() {
    tanzelot::ScannerDeviceEntry entry{};
    entry.type = 241;
    return scanner.OpenScanner(&entry);
  }
  // Reads the page, with a status query every `queryEvery` lines (0: none) that must not
  // disturb the blocks on their way.
  int ReadPage(const ScanParameters& p, int queryEvery = 9) {
    const devicesim::Window window = devwine::GlassWindow(p, 241);
    std::vector<uint8_t> line(static_cast<size_t>(tanzelot::LineBytes(p.scanWidth, tanzelot::BitsPerPixelOf(p.scanFormat))));
    for (int y = 0; y < p.scanHeight; ++y) {
      if (int result = scanner.ReadLine(line.data())) return result;
      if (line != devicesim::DeviceSimulator::ExpectedHostLine(window, 0, y, p.scanWidth)) {
        ADD_FAILURE() << "line " << y;
        return -1;
      }
      if (queryEvery != 0 && y % queryEvery == 0) {
        EXPECT_EQ(scanner.Query(5, 0, nullptr, 0), 0);
      }
    }
    return 0;
  }

  NetworkKey key;
  tanzelot::WqScanner_Custom scanner{&tanzelot::TheDeviceSite()};
};

TEST_F(NetworkScanner, PagesOverTheNetwork) {
  ASSERT_TRUE(key.ok());
  key.Set("IPAddress", kPlain);
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(scanner.BeginSession(nullptr), 0);
  for (uint32_t format : {24u, 8u, 1u}) {
    SCOPED_TRACE(format);
    ScanParameters p = devwine::PageParams(format, 300, 60.0, 40.0);
    ASSERT_EQ(scanner.StartPage(&p), 0);
    EXPECT_EQ(ReadPage(p), 0);
    EXPECT_EQ(scanner.EndPage(0), 0);
  }
  EXPECT_EQ(scanner.EndSession(), 0);
  EXPECT_EQ(scanner.CloseScanner(), 0);
  // The device is free again for the next host.
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(scanner.CloseScanner(), 0);
}

TEST_F(NetworkScanner, ExchangeFailures) {
  ASSERT_TRUE(key.ok());
  struct Case {
    const char* address;
    int result;
  } const kCases[] = {{kSilent, 14}, {kBusy, 16}, {kBadAcceptance, 29}, {kSplitGreeting, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.address);
    key.Set("IPAddress", c.address);
    EXPECT_EQ(Open(), c.result);
    EXPECT_EQ(key.Get("IPAddress"), c.address);
    EXPECT_EQ(scanner.CloseScanner(), 0);
  }
}

TEST_F(NetworkScanner, AnotherHostHoldsTheDevice) {
  ASSERT_TRUE(key.ok());
  Socket other;
  other.s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  const sockaddr_in device = DeviceAddress(kHeldByOther);
  ASSERT_EQ(connect(other.s, reinterpret_cast<const sockaddr*>(&device), sizeof(device)), 0);
  char greeting[3] = {};
  ASSERT_EQ(recv(other.s, greeting, 3, 0), 3);
  EXPECT_EQ(greeting[2], 0);
  key.Set("IPAddress", kHeldByOther);
  EXPECT_EQ(Open(), 16);
}

TEST_F(NetworkScanner, LinkDroppedInAPage) {
  ASSERT_TRUE(key.ok());
  key.Set("IPAddress", kDropsInAPage);
  ASSERT_EQ(Open(), 0);
  ScanParameters p = devwine::PageParams(24, 300, 70.0, 50.0);
  ASSERT_EQ(scanner.StartPage(&p), 0);
  // The block read ahead fails when it is taken: by the line that needs it, or by a
  // query that comes first (whose own exchange then fails on the closed link), so the
  // page is read without queries here.
  EXPECT_EQ(ReadPage(p, 0), 20);
  EXPECT_EQ(scanner.EndPage(20), 20);
}

TEST_F(NetworkScanner, StoredAddressWithoutTerminator) {
  ASSERT_TRUE(key.ok());
  key.Set("IPAddress", kPlain, false);
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(scanner.CloseScanner(), 0);
}

TEST_F(NetworkScanner, NoAddressStored) {
  ASSERT_TRUE(key.ok());
  EXPECT_EQ(Open(), 1);
}

// A site no model was handed to has no network set-up key: it reads and writes nothing,
// least of all values at the top of the user's hive.
TEST(NetworkSiteWithoutModel, ReadsAndWritesNothing) {
  tanzelot::WindowsDeviceSite site;
  char value[64];
  std::memset(value, 0x5A, sizeof(value));
  EXPECT_EQ(site.ReadNetworkValue("IPAddress", value, sizeof(value)), 1);
  EXPECT_EQ(value[0], '\0');
  EXPECT_EQ(site.WriteNetworkAddress(kPlain), 1);
  EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "IPAddress", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
}

// Refused or never answered: the open ends within the device limit.
TEST_F(NetworkScanner, UnreachableWithoutMacAddress) {
  ASSERT_TRUE(key.ok());
  devwine::UnansweringDevice unanswering(kUnanswering);
  ASSERT_TRUE(unanswering.ok());
  for (const char* address : {kNobody, kUnanswering}) {
    SCOPED_TRACE(address);
    key.Set("IPAddress", address);
    int result = 0;
    devwine::ConnectWatchdog watchdog(&unanswering, TcpLimitMs() + kConnectSlackMs);
    const DWORD took = devwine::Timed([&] { result = Open(); });
    watchdog.Returned();
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(watchdog.fired());
    EXPECT_LT(took, TcpLimitMs() + kConnectSlackMs);
    EXPECT_EQ(key.Get("IPAddress"), address);
  }
}

// The stored address is no address: the device is found again by its MAC address through
// the SNMP search, and its address is written back.
TEST_F(NetworkScanner, FoundAgainByMacAddress) {
  ASSERT_TRUE(key.ok());
  // The agent answers from the address where the device listens.
  snmp_testbed::ResponderOptions agent;
  const uint8_t octet = static_cast<uint8_t>(testbed::TreeLoopbackOctet());
  agent.listenAddress = {127, octet, 41, 10};
  agent.port = 41161;
  agent.replyAddress = {127, octet, 41, 1};
  agent.script.device.sysDescr = "NORVEL TASCOMI tessaline 7310MF";
  agent.script.device.sysObjectId = "1.3.6.1.4.1.54321.2.7310";
  agent.script.device.physAddress = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
  agent.script.replies = {snmp_testbed::ReplyKind::kResponse};
  snmp_testbed::ResponderProcess responder;
  ASSERT_EQ(responder.Start(agent), "");
  tanzelot::SetSnmpDiscoveryDestination({agent.listenAddress, agent.port});

  key.Set("IPAddress", (std::string(kPlain) + "junk").c_str());
  key.Set("MACAddr", "00:1b:2c:3d:4e:5f");
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(key.Get("IPAddress"), kPlain);
  EXPECT_EQ(scanner.CloseScanner(), 0);
  EXPECT_EQ(responder.ReceivedDatagrams().size(), 1u);

  // Another MAC address: nothing matches, the stored address stays.
  key.Set("IPAddress", kNobody);
  key.Set("MACAddr", "00:1B:2C:3D:4E:50");
  EXPECT_EQ(Open(), 7);
  EXPECT_EQ(key.Get("IPAddress"), kNobody);
  tanzelot::ResetSnmpDiscoveryDestination();
}

}  // namespace
