// Device lines into host lines, block sizes, the fixed parts of commands and replies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scanner/tanzelot/engine/device/command_block.h"
#include "scanner/tanzelot/engine/device/device_line.h"
#include "scanner/tanzelot/engine/device/ipv4_text.h"

namespace {

using namespace tanzelot;

// A block is the largest whole number of lines that fits in 65535 bytes. A 30-byte line gives 2184
// lines, 2184 * 30 = 65520, and a 40000-byte line fits just once. A line of 0 bytes, or one longer
// than 65535, has no usable block and gives 0.
TEST(DeviceBlockSize, WholeLinesUpTo65535) {
  struct Case {
    uint32_t line, block;
  } const kCases[] = {
      {30, 65520}, {1, 65535}, {3, 65535}, {65535, 65535}, {40000, 40000}, {0, 0}, {65536, 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(BlockSizeFor(c.line), c.block) << c.line;
}

TEST(DeviceLineConversion, ColourPlanesBecomeInterleavedPixels) {
  // Four pixels per plane on the wire, three wanted by the host.
  const std::vector<uint8_t> device = {1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24};
  // The two spare bytes stay 0xEE only if nothing is written past the 9 bytes the host asked for.
  std::vector<uint8_t> host(9 + 2, 0xEE);
  // The planes lie 4 bytes apart, so host pixel 0 takes device bytes 0, 4 and 8, which are 1, 11
  // and 21. The fourth pixel of each plane (4, 14, 24) is dropped because 9 host bytes hold three
  // pixels.
  ASSERT_EQ(ConvertDeviceLine(24, host.data(), 9, device.data(), 4), 0);
  EXPECT_EQ(host, (std::vector<uint8_t>{1, 11, 21, 2, 12, 22, 3, 13, 23, 0xEE, 0xEE}));
}

TEST(DeviceLineConversion, GreyIsCopiedAndBlackWhiteInverted) {
  const std::vector<uint8_t> device = {0x00, 0x0F, 0xF0, 0xFF};
  // Both format codes must invert every bit, so 0x0F becomes 0xF0.
  for (uint32_t format : {1u, 0x4D4E5048u}) {
    std::vector<uint8_t> host(4, 0xEE);
    // 30 pixels take 4 packed bytes on the wire, but the host length of 3 decides how much is
    // written, and the fourth host byte keeps its 0xEE.
    ASSERT_EQ(ConvertDeviceLine(format, host.data(), 3, device.data(), 30), 0);
    EXPECT_EQ(host, (std::vector<uint8_t>{0xFF, 0xF0, 0x0F, 0xEE}));
  }
  std::vector<uint8_t> grey(4, 0xEE);
  ASSERT_EQ(ConvertDeviceLine(8, grey.data(), 3, device.data(), 4), 0);
  EXPECT_EQ(grey, (std::vector<uint8_t>{0x00, 0x0F, 0xF0, 0xEE}));
}

TEST(DeviceLineConversion, FormatsTheDeviceDoesNotDeliver) {
  const std::vector<uint8_t> device(64, 1);
  for (uint32_t format : {16u, 48u, 0x54455854u, 0u}) {
    std::vector<uint8_t> host(8, 0xEE);
    EXPECT_EQ(ConvertDeviceLine(format, host.data(), 8, device.data(), 8), 2) << format;
    // A refused format must leave the host line untouched as well as return 2.
    EXPECT_EQ(host, std::vector<uint8_t>(8, 0xEE));
  }
}

TEST(DeviceCommandBlock, LayoutOfTheFixedCommands) {
  const CommandBlock start = StartScanCommand(0x01020304);
  EXPECT_EQ(start[0], 0x03);
  EXPECT_EQ(start[1], 0x08);
  EXPECT_EQ(start[2], 4);
  // The length goes out low byte first: 0x04 at byte 6, up to 0x01 at byte 9.
  EXPECT_EQ(start[6], 0x04);
  EXPECT_EQ(start[9], 0x01);
  EXPECT_EQ(start[10], 1);
  const CommandBlock read = ReadBlockCommand(65520);
  EXPECT_EQ(read[1], 0x0E);
  // 65520 is 0xFFF0, so byte 6 holds 0xF0 and byte 7 holds 0xFF.
  EXPECT_EQ(read[6] | (read[7] << 8), 65520);
  for (size_t i = 11; i < kCommandSize; ++i) {
    EXPECT_EQ(start[i], 0) << i;
    EXPECT_EQ(read[i], 0) << i;
  }
}

TEST(DeviceCommandBlock, StatusByte) {
  struct Case {
    uint8_t value;
    // Decides the result for value 3, which is 16 when set and 0 when not. The values 4 and 0xFF
    // count as no error.
    bool busyIsError;
    int status;
  } const kCases[] = {
      {0, true, 0}, {1, false, 10}, {2, false, 15}, {3, true, 16}, {3, false, 0}, {4, true, 0}, {0xFF, true, 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(StatusFromStatusByte(c.value, c.busyIsError), c.status) << int(c.value);
}

TEST(DeviceCommandBlock, GeometryReplyAndHello) {
  // The two sizes are little-endian in the first four bytes. The nines behind them must not affect
  // the result.
  const uint8_t reply[8] = {0x34, 0x12, 0x78, 0x56, 9, 9, 9, 9};
  const DeviceGeometry g = ParseGeometryReply(reply);
  EXPECT_EQ(g.pixelsPerLine, 0x1234);
  EXPECT_EQ(g.lines, 0x5678);
  EXPECT_EQ(HostHello('y'), (std::array<uint8_t, 5>{0x04, 0x01, 0x00, 'y', 0x20}));
  EXPECT_EQ(HostHello('{'), (std::array<uint8_t, 5>{0x04, 0x01, 0x00, '{', 0x20}));
  EXPECT_EQ(HostHello(0), (std::array<uint8_t, 5>{0x04, 0x01, 0x00, 0x00, 0x00})) << "no code";
}

TEST(DeviceIpv4Text, OnlyPlainDottedAddresses) {
  struct Case {
    const char* text;
    bool ok;
    std::array<uint8_t, 4> octets;
  } const kCases[] = {
      {"127.0.0.2", true, {127, 0, 0, 2}},
      {"192.168.001.255", true, {192, 168, 1, 255}},
      {"0.0.0.0", true, {0, 0, 0, 0}},
      {"", false, {}},
      {"127.0.0", false, {}},
      {"127.0.0.1.", false, {}},
      {"127.0.0.256", false, {}},
      {"127.0.0.1 ", false, {}},
      {" 127.0.0.1", false, {}},
      {"0x7f.0.0.1", false, {}},
      {"127..0.1", false, {}},
      {"1270.0.0.1", false, {}},
      {"localhost", false, {}},
      {"fe80::1", false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // The preset shows that a refused text leaves the output alone, even when its first octets
    // were valid, as in 127.0.0.256.
    std::array<uint8_t, 4> out = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(ParseIpv4(c.text, std::strlen(c.text) + 1, &out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.octets);
    } else {
      EXPECT_EQ(out, (std::array<uint8_t, 4>{0xAA, 0xAA, 0xAA, 0xAA}));
    }
  }
}

TEST(DeviceIpv4Text, StopsAtTheGivenSizeWithoutATerminator) {
  const char unterminated[9] = {'1', '0', '.', '0', '.', '0', '.', '1', '5'};
  std::array<uint8_t, 4> out{};
  // Size 8 ends before the '5', so the last octet is 1. With size 9 the same buffer gives 15, and
  // in both cases the size alone ends the text.
  EXPECT_TRUE(ParseIpv4(unterminated, 8, &out));
  EXPECT_EQ(out, (std::array<uint8_t, 4>{10, 0, 0, 1}));
  EXPECT_TRUE(ParseIpv4(unterminated, 9, &out));
  EXPECT_EQ(out[3], 15);
  EXPECT_FALSE(ParseIpv4(nullptr, 8, &out));
}

}  // namespace
