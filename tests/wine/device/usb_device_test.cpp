// The USB path under Wine: the still-image device list through SetupAPI, the overlapped
// transport against a simulated device behind a named pipe (or a pipe end the test drives
// itself where the order of events matters), and pages through both.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "scanner/tanzelot/engine/device/command_block.h"
#include "scanner/tanzelot/engine/device/device_test_seams_win.h"
#include "scanner/tanzelot/engine/device/usb_transport_win.h"
#include "scanner/tanzelot/engine/device/windows_device_site.h"
#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"
#include "common/win/scoped_kernel_handle.h"
#include "tests/wine/device/device_wine_support.h"
#include "tests/wine/device/pipe_device.h"
#include "tests/wine/device/pipe_device_end.h"
#include "tests/wine/device/still_image_fixture.h"

namespace {

using devwine::PipeDevice;
using devwine::PipeDeviceEnd;
using tanzelot::CommandBlock;
using tanzelot::MakeCommand;
using tanzelot::S_ScannerFileIO_USB;
using tanzelot::ScanParameters;
using tanzelot::ScannerDeviceEntry;

constexpr const char* kModel0 = "NORVEL TASCOMI ts7310MF Scanner";

std::string g_pipe;
std::string MapToPipe(const char*) { return g_pipe; }

class UsbTransport : public testing::Test {
 protected:
  static void SetUpTestSuite() { devwine::UseShortTimings(); }

  // Sends one command block and checks the real count.
  void Send(uint8_t op, uint8_t parameter) {
    const CommandBlock block = MakeCommand(op, parameter);
    uint32_t count = 0;
    ASSERT_EQ(usb.Write(block.data(), tanzelot::kCommandSize, &count, false), 0);
    EXPECT_EQ(count, tanzelot::kCommandSize);
  }

  // Starts a device and opens the transport on its pipe.
  void OpenDevice(const std::vector<std::string>& arguments) {
    device = std::make_unique<PipeDevice>(arguments);
    ASSERT_TRUE(device->ok());
    ASSERT_EQ(usb.Open(device->pipeName().c_str(), 1), 0);
  }

  // Declared first: the transport lets go of the pipe before the device is awaited.
  std::unique_ptr<PipeDevice> device;
  S_ScannerFileIO_USB usb;
};

TEST_F(UsbTransport, ClosedOrMissing) {
  uint8_t byte = 0x5A;
  uint32_t count = 99;
  EXPECT_EQ(usb.Read(&byte, 1, &count, false), 3);
  EXPECT_EQ(count, 0u);
  count = 99;
  EXPECT_EQ(usb.Write(&byte, 1, &count, true), 3);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(usb.WaitPending(), 0);
  EXPECT_EQ(usb.PollPending(), 0);
  EXPECT_EQ(usb.GetDeviceHandle(), 0);
  EXPECT_EQ(usb.Open("\\\\.\\pipe\\tanz-no-such-device", 1), 50);
  EXPECT_EQ(usb.Close(), 0);
  EXPECT_EQ(byte, 0x5A);
}

TEST_F(UsbTransport, RepliesWithTheirRealCounts) {
  OpenDevice({"--type 240"});
  EXPECT_NE(usb.GetDeviceHandle(), 0);

  Send(0x09, 1);
  uint8_t status = 0x5A;
  uint32_t count = 0;
  ASSERT_EQ(usb.Read(&status, 1, &count, false), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(status, 0);

  // Asynchronous: the reply is on its way until waited for.
  Send(0x0D, 11);
  uint8_t block[12];
  std::memset(block, 0x5A, sizeof(block));
  ASSERT_EQ(usb.Read(block, 11, &count, true), 0);
  EXPECT_EQ(usb.WaitPending(), 0);
  EXPECT_EQ(usb.PollPending(), 0);
  EXPECT_EQ(block[1] & 0x02, 0);
  EXPECT_EQ(block[11], 0x5A);
  EXPECT_EQ(usb.WaitPending(), 0);  // nothing on its way any more
  EXPECT_EQ(usb.Close(), 0);
}

TEST_F(UsbTransport, ShortTransferIsAFailure) {
  OpenDevice({"--type 240", "--fault statusblock=short:5"});
  Send(0x0D, 11);
  uint8_t block[11];
  uint32_t count = 99;
  EXPECT_EQ(usb.Read(block, 11, &count, false), 52);
  EXPECT_EQ(count, 0u);
}

TEST_F(UsbTransport, SilentDeviceTimesOutAndTheLinkStaysUsable) {
  OpenDevice({"--type 240", "--fault status=silence"});
  Send(0x09, 1);
  uint8_t status = 0x5A;
  uint32_t count = 99;
  const DWORD took = devwine::Timed([&] { EXPECT_EQ(usb.Read(&status, 1, &count, false), 52); });
  EXPECT_GE(took, 500u);
  EXPECT_LT(took, 5000u);
  EXPECT_EQ(count, 0u);
  // The cancelled read took nothing away: the next answer arrives whole.
  Send(0x09, 1);
  ASSERT_EQ(usb.Read(&status, 1, &count, false), 0);
  EXPECT_EQ(status, 0);
}

// The status block as the simulated device of type 240 answers it on the glass.
const std::vector<uint8_t> kStatusBlock = {0, 0, 0, 0, 0x44, 0, 0, 0, 0, 0, 0};

// Reads a status block through the transport: the command, then its 11 bytes.
std::vector<uint8_t> ReadStatusBlock(S_ScannerFileIO_USB& usb) {
  const CommandBlock block = MakeCommand(0x0D, 11);
  uint32_t count = 0;
  std::vector<uint8_t> reply(11, 0x5A);
  if (usb.Write(block.data(), tanzelot::kCommandSize, &count, false) != 0) return {};
  if (usb.Read(reply.data(), 11, &count, false) != 0) return {};
  return reply;
}

// Cuts a synchronous read of `size` bytes off from another thread once it is on its way;
// the read's result, and how long it took in `took`.
int ReadCutOff(S_ScannerFileIO_USB& usb, uint8_t* buffer, uint32_t size, DWORD* took) {
  uint32_t count = 99;
  int result = 0;
  std::thread reader([&] { *took = devwine::Timed([&] { result = usb.Read(buffer, size, &count, false); }); });
  // Once the read is on its way (a state, not a pause).
  const DWORD start = GetTickCount();
  while (usb.PollPending() == 0 && GetTickCount() - start < 10000) Sleep(1);
  usb.Abort();
  reader.join();
  EXPECT_EQ(count, 0u);
  return result;
}

// An abort from another thread (the close, or a triplet that needs the scanner, cutting
// off the keep-alive's query) ends the waiting read at once and refuses new transfers
// until it is cleared. The device still sends the answer it owes, late: the next
// transfer takes it first, so it is not read as the answer to the next command.
TEST_F(UsbTransport, AnAbortFromAnotherThreadCutsAWaitingReadOff) {
  devwine::UseLongTransferLimits();
  OpenDevice({"--type 240", "--fault statusblock@1=late:3000"});
  Send(0x0D, 11);
  std::vector<uint8_t> block(11, 0x5A);
  DWORD took = 0;
  EXPECT_EQ(ReadCutOff(usb, block.data(), 11, &took), 52);
  EXPECT_LT(took, 2500u) << "the read waited for the device's answer";
  EXPECT_EQ(block, std::vector<uint8_t>(11, 0x5A));

  uint8_t status = 0x5A;
  uint32_t count = 99;
  const DWORD refused = devwine::Timed([&] { EXPECT_EQ(usb.Read(&status, 1, &count, false), 52); });
  EXPECT_LT(refused, 2500u) << "a transfer started after the abort";
  usb.ClearAbort();
  Send(0x09, 1);
  ASSERT_EQ(usb.Read(&status, 1, &count, false), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadStatusBlock(usb), kStatusBlock) << "the late answer was taken for a later one";
  EXPECT_EQ(device->TraceNames(), "statusblock status statusblock");
  devwine::UseShortTimings();
}

// Systems before 6.0 have no CancelIoEx, and their CancelIo cancels only the calling
// thread's transfers: the read is still cut off from another thread at once, and a read
// that reaches the limit is still cancelled.
TEST_F(UsbTransport, WithoutCancelIoExReadsAreStillCutOffAndTimedOut) {
  struct HiddenCancelIoEx {
    HiddenCancelIoEx() { tanzelot::SetCancelIoExHiddenForTests(true); }
    ~HiddenCancelIoEx() { tanzelot::SetCancelIoExHiddenForTests(false); }
  } hidden;
  devwine::UseLongTransferLimits();
  OpenDevice({"--type 240", "--fault statusblock@1=late:6000", "--fault status@1=silence"});
  Send(0x0D, 11);
  std::vector<uint8_t> block(11, 0x5A);
  DWORD took = 0;
  EXPECT_EQ(ReadCutOff(usb, block.data(), 11, &took), 52);
  EXPECT_LT(took, 5000u) << "the abort did not reach the read";
  usb.ClearAbort();
  // The late answer is taken before the next command goes out; then the limit.
  devwine::UseShortTimings();
  Send(0x09, 1);
  uint8_t status = 0x5A;
  uint32_t count = 99;
  took = devwine::Timed([&] { EXPECT_EQ(usb.Read(&status, 1, &count, false), 52); });
  EXPECT_GE(took, 500u);
  EXPECT_LT(took, 5000u) << "the time-out did not cancel the read";
  EXPECT_EQ(ReadStatusBlock(usb), kStatusBlock);
}

TEST_F(UsbTransport, OneTransferAtATime) {
  OpenDevice({"--type 240"});
  uint8_t reply[4];
  uint32_t count = 0;
  ASSERT_EQ(usb.Read(reply, 1, &count, true), 0);  // no command yet: stays on its way
  EXPECT_EQ(usb.PollPending(), -1);
  EXPECT_EQ(usb.Read(reply + 1, 1, &count, true), 52);
  const CommandBlock block = MakeCommand(0x09, 1);
  EXPECT_EQ(usb.Write(block.data(), 64, &count, false), 53);
  // The limit ends the wait; the transfer is cancelled and over before WaitPending returns.
  EXPECT_EQ(usb.WaitPending(), -1);
  EXPECT_EQ(usb.PollPending(), 0);
  Send(0x09, 1);
  ASSERT_EQ(usb.Read(reply, 1, &count, false), 0);
  EXPECT_EQ(reply[0], 0);
}

// Close with a read on its way: the read is cancelled and over before Close returns, so
// data the device sends afterwards never reaches the buffer its owner has let go of.
TEST_F(UsbTransport, CloseWithATransferOnItsWay) {
  PipeDeviceEnd end;
  ASSERT_TRUE(end.ok());
  ASSERT_EQ(usb.Open(end.name().c_str(), 1), 0);
  ASSERT_TRUE(end.ClientConnected());
  // Closing the last handle of a pipe end ends its transfers at once, which would hide a
  // close that leaves its read on the way. A second handle keeps the link open, as a
  // device does whose transfer outlives the handle it was started on.
  HANDLE second = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(usb.GetDeviceHandle()),
                              GetCurrentProcess(), &second, 0, FALSE, DUPLICATE_SAME_ACCESS));
  const tanz::ScopedKernelHandle secondHandle(second);

  constexpr uint8_t kGuard = 0x5A;
  std::vector<uint8_t> buffer(4096, kGuard);
  uint32_t count = 0;
  ASSERT_EQ(usb.Read(buffer.data(), 4096, &count, true), 0);
  ASSERT_EQ(usb.PollPending(), -1);  // on its way: the device has sent nothing yet
  const DWORD took = devwine::Timed([&] { EXPECT_EQ(usb.Close(), 0); });
  EXPECT_LT(took, 2000u);

  // The device answers only now, after the close.
  const std::vector<uint8_t> late(100, 0xC3);
  ASSERT_EQ(end.Send(late), late.size());
  // Nothing of it reached the buffer: every guard byte is still there ...
  size_t written = 0;
  for (uint8_t b : buffer) written += b != kGuard;
  EXPECT_EQ(written, 0u) << "bytes written into the buffer after Close returned";
  // ... and the answer is still in the link, whole.
  DWORD available = 0;
  ASSERT_TRUE(PeekNamedPipe(second, nullptr, 0, nullptr, &available, nullptr));
  EXPECT_EQ(available, late.size());
}

// The device goes after the command, before or while the reply is read: never a success,
// and no byte of the buffer is written.
TEST_F(UsbTransport, BrokenLinkIsNeverASuccess) {
  struct Case {
    const char* name;
    bool readStartedFirst;
  } const kCases[] = {{"gone before the read", false}, {"gone while the read is on its way", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PipeDeviceEnd end;
    ASSERT_TRUE(end.ok());
    S_ScannerFileIO_USB link;
    ASSERT_EQ(link.Open(end.name().c_str(), 1), 0);
    const CommandBlock block = MakeCommand(0x09, 1);
    uint32_t count = 0;
    ASSERT_EQ(link.Write(block.data(), tanzelot::kCommandSize, &count, false), 0);
    std::vector<uint8_t> command;
    ASSERT_TRUE(end.Receive(tanzelot::kCommandSize, &command));
    EXPECT_TRUE(std::equal(command.begin(), command.end(), block.begin()));

    uint8_t status = 0x5A;
    count = 99;
    if (c.readStartedFirst) {
      ASSERT_EQ(link.Read(&status, 1, &count, true), 0);
      EXPECT_EQ(link.PollPending(), -1);
      end.Drop();
      // The drop ended the read; it is not left to the time limit.
      EXPECT_EQ(link.PollPending(), 0);
    } else {
      end.Drop();
      EXPECT_EQ(link.Read(&status, 1, &count, true), 52);
    }
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(link.WaitPending(), -1);
    EXPECT_EQ(link.WaitPending(), 0);
    EXPECT_EQ(status, 0x5A);
  }
}

// The device list ---------------------------------------------------------------------

TEST(UsbDeviceList, EachInterfaceWithItsOwnDevice) {
  devwine::StillImageFixture fixture;
  std::vector<std::string> other, ours, older;
  ASSERT_EQ(fixture.AddDevice("Some Other Scanner", 2, &other), "");
  ASSERT_EQ(fixture.AddDevice(kModel0, 1, &ours), "");
  ASSERT_EQ(fixture.AddDevice("VANTRO Kestra 8215MFP WIA", 1, &older), "");

  devwine::ServeFirstModel();
  tanzelot::WqScanner_Custom scanner(&tanzelot::TheDeviceSite());
  int size = 0;
  ASSERT_EQ(scanner.EnumDevices(240, nullptr, &size), 0);
  ASSERT_EQ(size, 332);
  ScannerDeviceEntry entry;
  std::memset(&entry, 0x5A, sizeof(entry));
  ASSERT_EQ(scanner.EnumDevices(240, &entry, &size), 0);
  EXPECT_EQ(entry.type, 240);
  EXPECT_STREQ(entry.description, kModel0);
  EXPECT_EQ(std::string(entry.path), ours[0]);

  ASSERT_EQ(scanner.EnumDevices(242, &entry, &size), 0);
  EXPECT_STREQ(entry.description, "VANTRO Kestra 8215MFP WIA");
  EXPECT_EQ(std::string(entry.path), older[0]);
}

TEST(UsbDeviceList, NoneWithoutTheDevice) {
  devwine::StillImageFixture fixture;
  std::vector<std::string> paths;
  ASSERT_EQ(fixture.AddDevice("Some Other Scanner", 1, &paths), "");
  devwine::ServeFirstModel();
  tanzelot::WqScanner_Custom scanner(&tanzelot::TheDeviceSite());
  int size = 0;
  EXPECT_EQ(scanner.EnumDevices(240, nullptr, &size), 6);
}

// Pages through the real transport ------------------------------------------------------

class UsbPages : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    devwine::UseShortTimings();
    devwine::ServeFirstModel();
    tanzelot::SetUsbPathMapperForTests(&MapToPipe);
  }
  static void TearDownTestSuite() { tanzelot::SetUsbPathMapperForTests(nullptr); }

  // Starts a device and opens the back end on the listed device, reached through the
  // device's pipe.
  void OpenThrough(const std::vector<std::string>& arguments) {
    device = std::make_unique<PipeDevice>(arguments);
    ASSERT_TRUE(device->ok());
    g_pipe = device->pipeName();
    std::vector<std::string> paths;
    ASSERT_EQ(fixture.AddDevice(kModel0, 1, &paths), "");
    int size = 332;
    ASSERT_EQ(scanner.EnumDevices(240, &entry, &size), 0);
    ASSERT_EQ(scanner.OpenScanner(&entry), 0);
  }

  // Reads the page's lines and compares each with the pattern; the first failure.
  int ReadPage(const ScanParameters& p, bool queries = false) {
    const devicesim::Window window = devwine::GlassWindow(p, 240);
    const size_t length = static_cast<size_t>(tanzelot::LineBytes(p.scanWidth, tanzelot::BitsPerPixelOf(p.scanFormat)));
    std::vector<uint8_t> line(length);
    for (int y = 0; y < p.scanHeight; ++y) {
      if (int result = scanner.ReadLine(line.data())) return result;
      if (line != devicesim::DeviceSimulator::ExpectedHostLine(window, 0, y, p.scanWidth)) {
        ADD_FAILURE() << "line " << y;
        return -1;
      }
      if (queries && y % 5 == 0) {
        int32_t answer = 0;
        EXPECT_EQ(scanner.Query(25, 0, &answer, 4), 0);
        EXPECT_EQ(scanner.Query(5, 0, nullptr, 0), 0);
      }
    }
    return 0;
  }

  devwine::StillImageFixture fixture;
  std::unique_ptr<PipeDevice> device;
  ScannerDeviceEntry entry{};
  tanzelot::WqScanner_Custom scanner{&tanzelot::TheDeviceSite()};
};

TEST_F(UsbPages, PagesOfEachKindWithQueriesBetweenLines) {
  OpenThrough({"--type 240"});
  ASSERT_EQ(scanner.BeginSession(nullptr), 0);
  struct Case {
    uint32_t format;
    int dpi;
    double width, height;
  } const kCases[] = {{24, 300, 70.0, 50.0}, {8, 600, 30.0, 20.0}, {1, 300, 40.0, 10.0}, {0x4D4E5048, 150, 100.0, 50.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format);
    ScanParameters p = devwine::PageParams(c.format, c.dpi, c.width, c.height);
    ASSERT_EQ(scanner.StartPage(&p), 0);
    EXPECT_EQ(ReadPage(p, true), 0);
    EXPECT_EQ(scanner.EndPage(0), 0);
  }
  EXPECT_EQ(scanner.EndSession(), 0);
  EXPECT_EQ(scanner.CloseScanner(), 0);
  for (const std::string& line : device->TraceLines()) EXPECT_EQ(line.find("VIOLATION"), std::string::npos) << line;
}

TEST_F(UsbPages, WireTraceOfOpenAPageAndItsEnd) {
  OpenThrough({"--type 240"});
  EXPECT_EQ(device->TraceNames(), "status statusblock status");
  const size_t opened = device->TraceLines().size();
  ScanParameters p = devwine::PageParams(8, 150, 20.0, 10.0);
  ASSERT_EQ(scanner.StartPage(&p), 0);
  EXPECT_EQ(ReadPage(p), 0);
  EXPECT_EQ(scanner.EndPage(0), 0);
  EXPECT_EQ(device->TraceNames(opened),
            "status status statusblock status status window geometry start "
            "status infoblock status status state readblock "
            "infoblock status status state status status statusblock");
}

TEST_F(UsbPages, SilentBlockEndsThePageAndTheNextPageWorks) {
  OpenThrough({"--type 240", "--fault readblock@2=silence"});
  ScanParameters p = devwine::PageParams(24, 300, 70.0, 50.0);
  ASSERT_EQ(scanner.StartPage(&p), 0);
  EXPECT_EQ(ReadPage(p), 20);
  EXPECT_EQ(scanner.EndPage(20), 20);
  ScanParameters again = devwine::PageParams(8, 300, 30.0, 30.0);
  ASSERT_EQ(scanner.StartPage(&again), 0);
  EXPECT_EQ(ReadPage(again), 0);
  EXPECT_EQ(scanner.EndPage(0), 0);
}

TEST_F(UsbPages, CancelWithABlockOnItsWay) {
  OpenThrough({"--type 240"});
  ScanParameters p = devwine::PageParams(24, 300, 70.0, 50.0);
  ASSERT_EQ(scanner.StartPage(&p), 0);
  std::vector<uint8_t> line(3 * p.scanWidth);
  for (int y = 0; y < 10; ++y) ASSERT_EQ(scanner.ReadLine(line.data()), 0);
  EXPECT_EQ(scanner.EndPage(11), 11);
  ScanParameters again = devwine::PageParams(24, 150, 30.0, 30.0);
  ASSERT_EQ(scanner.StartPage(&again), 0);
  EXPECT_EQ(ReadPage(again), 0);
  EXPECT_EQ(scanner.EndPage(0), 0);
}

// The keep-alive's query is cut off while the device's status answer is on its way (it
// comes 1.5 s late): the host's next questions are answered right, as the late answer
// is taken first and never read for theirs.
TEST_F(UsbPages, AQueryCutOffWhileItsAnswerIsLateLeavesNothingForTheNext) {
  devwine::UseLongTransferLimits();
  OpenThrough({"--type 240", "--sheets 1", "--fault status@3=late:1500"});
  const size_t opened = device->TraceLines().size();
  int result = -1;
  std::thread keepAlive([&] { result = scanner.Query(5, 0, nullptr, 0); });
  const DWORD start = GetTickCount();
  while (device->TraceLines().size() == opened && GetTickCount() - start < 10000) Sleep(1);
  scanner.Abort();
  keepAlive.join();
  scanner.ClearAbort();
  EXPECT_EQ(result, 14) << "the query was cut off";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    int32_t paper = 0x5A, online = 0x5A;
    EXPECT_EQ(scanner.Query(25, 0, &paper, 4), 0);
    EXPECT_EQ(paper, -1) << "the sheet in the feeder";
    EXPECT_EQ(scanner.Query(2, 0, &online, 4), 0);
    EXPECT_EQ(online, 5);
  }
  EXPECT_EQ(scanner.CloseScanner(), 0);
  for (const std::string& line : device->TraceLines()) EXPECT_EQ(line.find("VIOLATION"), std::string::npos) << line;
  devwine::UseShortTimings();
}

TEST_F(UsbPages, DeviceGoneInTheMiddleOfAPage) {
  OpenThrough({"--type 240", "--fault readblock@2=disconnect:1000"});
  ScanParameters p = devwine::PageParams(24, 300, 70.0, 50.0);
  ASSERT_EQ(scanner.StartPage(&p), 0);
  EXPECT_EQ(ReadPage(p), 20);
  EXPECT_EQ(scanner.EndPage(20), 20);
  EXPECT_EQ(scanner.CloseScanner(), 0);
}

}  // namespace
