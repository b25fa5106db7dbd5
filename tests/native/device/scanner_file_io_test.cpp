// The transport facade: makes the transport of the kind asked for and forwards to it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scanner/tanzelot/engine/device/scanner_file_io.h"

namespace {

using namespace tanzelot;

// A transport that records what reaches it.
struct Calls {
  // The record lives outside the transport, so a test can still read it after the facade has
  // destroyed the transport.
  std::vector<std::string> log;
  int openResult = 0;
  int closed = 0;
};

class RecordingTransport : public S_ScannerFileIO {
 public:
  // The pointer is not owned, and the Calls object has to outlive every transport made with it.
  explicit RecordingTransport(Calls* calls) : calls_(calls) {}
  int Open(const char* address, int kind) override {
    calls_->log.push_back(std::string("open ") + address + " " + std::to_string(kind));
    return calls_->openResult;
  }
  int Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool async) override {
    calls_->log.push_back("read " + std::to_string(size) + (async ? " async" : ""));
    buffer[0] = 0x42;
    *count = size;
    return 0;
  }
  int Write(const uint8_t*, uint32_t size, uint32_t* count, bool) override {
    // The count is one short on purpose, so a facade that echoed the requested size instead of
    // passing the transport's count on would be noticed.
    calls_->log.push_back("write " + std::to_string(size));
    *count = size - 1;
    return 0;
  }
  int Close() override {
    ++calls_->closed;
    // 7 differs from the 0 the facade returns when it has no transport, so a test can tell where
    // the status came from. The -1 of the two pending calls serves the same purpose.
    return 7;
  }
  int WaitPending() override { return -1; }
  int PollPending() override { return -1; }
  intptr_t GetDeviceHandle() override { return 0x1234; }

 private:
  Calls* calls_;
};

struct Facade {
  // The order of the members matters: io is declared last and so destroyed first, and its
  // destructor closes a transport that still writes to calls.
  Calls calls;
  std::vector<int> kindsMade;
  S_ScannerFileIO io{[this](int kind) {
    kindsMade.push_back(kind);
    return std::make_unique<RecordingTransport>(&calls);
  }};
};

TEST(ScannerFileIo, WithoutTransport) {
  Facade f;
  uint8_t byte = 0xEE;
  uint32_t count = 99;
  // Without a transport, reads and writes fail with 3 and reset the count, while closing and
  // waiting count as success because there is nothing to do.
  EXPECT_EQ(f.io.Read(&byte, 1, &count, false), 3);
  EXPECT_EQ(count, 0u);
  count = 99;
  EXPECT_EQ(f.io.Write(&byte, 1, &count, false), 3);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(f.io.Close(), 0);
  EXPECT_EQ(f.io.WaitPending(), 0);
  EXPECT_EQ(f.io.PollPending(), 0);
  EXPECT_EQ(f.io.GetDeviceHandle(), 0);
  EXPECT_EQ(byte, 0xEE);
  EXPECT_TRUE(f.kindsMade.empty());
}

TEST(ScannerFileIo, UnknownKindMakesNoTransport) {
  Facade f;
  // The kind is checked before the factory is called, so a refused kind leaves no half-made
  // transport behind.
  EXPECT_EQ(f.io.Open("x", 3), 2);
  EXPECT_EQ(f.io.Open("x", 0), 2);
  EXPECT_TRUE(f.kindsMade.empty());
  EXPECT_FALSE(f.io.isOpen());
  EXPECT_EQ(f.io.kind(), 0);
}

TEST(ScannerFileIo, ForwardsToTheTransportOfTheKind) {
  Facade f;
  ASSERT_EQ(f.io.Open("\\\\?\\usb#scanner", 1), 0);
  EXPECT_EQ(f.io.kind(), 1);
  uint8_t buffer[4] = {};
  uint32_t count = 0;
  EXPECT_EQ(f.io.Read(buffer, 4, &count, true), 0);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(buffer[0], 0x42);
  EXPECT_EQ(f.io.Write(buffer, 4, &count, false), 0);
  EXPECT_EQ(count, 3u);  // the transport's count, not the size asked for
  EXPECT_EQ(f.io.WaitPending(), -1);
  EXPECT_EQ(f.io.PollPending(), -1);
  EXPECT_EQ(f.io.GetDeviceHandle(), 0x1234);
  EXPECT_EQ(f.io.Close(), 7);
  EXPECT_EQ(f.io.kind(), 0);
  EXPECT_EQ(f.calls.closed, 1);
  // One entry per call shows that nothing was forwarded twice. The fake does not log Close,
  // WaitPending or PollPending, so they are missing here.
  EXPECT_EQ(f.calls.log, (std::vector<std::string>{"open \\\\?\\usb#scanner 1", "read 4 async", "write 4"}));
}

TEST(ScannerFileIo, OpenReplacesTheTransportAndKeepsAFailedOne) {
  Facade f;
  ASSERT_EQ(f.io.Open("a", 1), 0);
  f.calls.openResult = 61;
  EXPECT_EQ(f.io.Open("10.0.0.1", 2), 61);
  EXPECT_EQ(f.calls.closed, 1);  // the USB transport went first
  EXPECT_EQ(f.kindsMade, (std::vector<int>{1, 2}));
  EXPECT_EQ(f.io.kind(), 2);
  EXPECT_TRUE(f.io.isOpen());    // the socket stays until Close
  EXPECT_EQ(f.io.Close(), 7);
  // One close belongs to the replaced transport and one to the transport whose open failed.
  EXPECT_EQ(f.calls.closed, 2);
}

TEST(ScannerFileIo, DestructionClosesTheTransport) {
  Calls calls;
  {
    // The inner scope ends the facade without a Close call, while calls stays alive to be checked
    // afterwards.
    S_ScannerFileIO io([&calls](int) { return std::make_unique<RecordingTransport>(&calls); });
    ASSERT_EQ(io.Open("a", 2), 0);
  }
  EXPECT_EQ(calls.closed, 1);
}

}  // namespace
