// transfer_probe: the native legs of the transfer benchmark, each timed on its own.
//   transfer_probe raw-tcp ADDRESS BYTES
//       BYTES from one socket to another over loopback (64 KiB sends, 1 MiB reads):
//       the ceiling every other leg is compared with.
//   transfer_probe device ADDRESS DPI WIDTH600 HEIGHT600
//       A colour page from the device simulator on ADDRESS, fetched with the device's
//       own commands as fast as they can go: blocks of whole lines of at most 65535
//       bytes, the next block asked for before the current one is read.
//   transfer_probe backend ADDRESS DPI WIDTH600 HEIGHT600
//       The same page through the data source's device back end (protocol, status checks,
//       line conversion), line by line, without Wine.
// WIDTH600 and HEIGHT600 are the page in 600-dpi units. Each prints one line:
//   LEG bytes=N ms=T size=WxH
// and exits 0, or prints what failed and exits 1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "scanner/tanzelot/engine/device/command_block.h"
#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "testbed/devicesim/window.h"
#include "testbed/transferprobe/posix_tcp_transport.h"
#include "testbed/transferprobe/probe_site.h"

namespace {

using Clock = std::chrono::steady_clock;
using transferprobe::ReceiveAll;
using transferprobe::SendAll;

constexpr int kLimitMs = 30000;
constexpr uint16_t kDevicePort = 4567;
constexpr uint32_t kLargestBlock = 65535;

class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "transfer_probe: %s\n", what.c_str());
  return 1;
}

void Print(const char* leg, uint64_t bytes, double ms, int width, int height) {
  std::printf("%s bytes=%llu ms=%.1f size=%dx%d\n", leg, static_cast<unsigned long long>(bytes), ms, width, height);
}

int RawTcp(const char* address, uint64_t total) {
  Socket server(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  if (server.get() < 0 || inet_pton(AF_INET, address, &sa.sin_addr) != 1 || (ntohl(sa.sin_addr.s_addr) >> 24) != 127 ||
      bind(server.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(server.get(), 1) != 0) {
    return Fail(std::string("cannot listen on ") + address);
  }
  socklen_t length = sizeof sa;
  getsockname(server.get(), reinterpret_cast<sockaddr*>(&sa), &length);
  bool sent = false;
  std::thread sender([&] {
    Socket peer(accept(server.get(), nullptr, nullptr));
    if (peer.get() < 0) return;
    std::vector<uint8_t> chunk(64 * 1024, 0x5A);
    uint64_t left = total;
    while (left > 0) {
      const size_t n = left < chunk.size() ? static_cast<size_t>(left) : chunk.size();
      if (!SendAll(peer.get(), chunk.data(), n, kLimitMs)) return;
      left -= n;
    }
    sent = true;
  });
  Socket client(transferprobe::ConnectLoopback(address, ntohs(sa.sin_port)));
  std::vector<uint8_t> buffer(1 << 20);
  uint64_t got = 0;
  const Clock::time_point start = Clock::now();
  while (client.get() >= 0 && got < total) {
    const ssize_t n = recv(client.get(), buffer.data(), buffer.size(), 0);
    if (n <= 0) break;
    got += static_cast<uint64_t>(n);
  }
  const double ms = MsSince(start);
  sender.join();
  if (!sent || got != total) return Fail("raw TCP moved " + std::to_string(got) + " of " + std::to_string(total));
  Print("raw-tcp", got, ms, 0, 0);
  return 0;
}

uint8_t ResolutionCode(int dpi) { return dpi == 150 ? 0 : dpi == 300 ? 1 : 2; }

bool Command(int fd, const tanzelot::CommandBlock& block) { return SendAll(fd, block.data(), block.size(), kLimitMs); }

int DeviceClient(const char* address, int dpi, int width600, int height600) {
  Socket device(transferprobe::ConnectLoopback(address, kDevicePort));
  if (device.get() < 0) return Fail(std::string("no device on ") + address);
  const int fd = device.get();
  // Commands without an answer (the window) must not wait for the device's
  // acknowledgement before the next one goes.
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  uint8_t message[tanzelot::kConnectMessageSize];
  if (!ReceiveAll(fd, message, sizeof message, kLimitMs) || message[2] != 0) return Fail("no greeting");
  const auto hello = tanzelot::HostHello('y');
  if (!SendAll(fd, hello.data(), hello.size(), kLimitMs) || !ReceiveAll(fd, message, sizeof message, kLimitMs)) {
    return Fail("no acceptance");
  }

  const Clock::time_point start = Clock::now();
  devicesim::Window window;
  window.resolutionCode = ResolutionCode(dpi);
  window.colourCode = devicesim::kColourRgb;
  window.width = static_cast<uint16_t>(width600);
  window.height = static_cast<uint16_t>(height600);
  tanzelot::CommandBlock set = tanzelot::MakeCommand(tanzelot::opcode::kSetWindow, 0x11);
  devicesim::EncodeWindow(window, set.data(), true);
  uint8_t reply[tanzelot::kGeometryReplySize];
  if (!Command(fd, set) ||
      !Command(fd, tanzelot::MakeCommand(tanzelot::opcode::kGeometry, tanzelot::kGeometryReplySize)) ||
      !ReceiveAll(fd, reply, sizeof reply, kLimitMs)) {
    return Fail("no geometry");
  }
  const tanzelot::DeviceGeometry geometry = tanzelot::ParseGeometryReply(reply);
  const uint32_t lineBytes = 3u * geometry.pixelsPerLine;
  if (lineBytes == 0 || lineBytes > kLargestBlock || geometry.lines == 0) return Fail("unusable geometry");
  const uint64_t total = static_cast<uint64_t>(lineBytes) * geometry.lines;
  if (!Command(fd, tanzelot::StartScanCommand(static_cast<uint32_t>(total)))) return Fail("start refused");

  const uint32_t block = kLargestBlock / lineBytes * lineBytes;
  std::vector<uint8_t> data(block);
  uint64_t asked = 0, got = 0;
  const auto ask = [&] {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(block, total - asked));
    asked += n;
    return Command(fd, tanzelot::ReadBlockCommand(n));
  };
  // One block asked for ahead, so the device works while the last one is read.
  if (!ask()) return Fail("read refused");
  while (got < total) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(block, total - got));
    if (asked < total && !ask()) return Fail("read refused");
    if (!ReceiveAll(fd, data.data(), n, kLimitMs)) return Fail("page cut short at " + std::to_string(got));
    got += n;
  }
  const double ms = MsSince(start);
  SendAll(fd, tanzelot::kGoodbye.data(), tanzelot::kGoodbye.size(), kLimitMs);
  Print("device", got, ms, geometry.pixelsPerLine, geometry.lines);
  return 0;
}

int BackEnd(const char* address, int dpi, int width600, int height600) {
  transferprobe::ProbeSite site(address);
  tanzelot::WqScanner_Custom scanner(&site);
  tanzelot::ScannerDeviceEntry entry;
  std::memset(&entry, 0, sizeof entry);
  entry.type = tanzelot::device_type::kNetwork;
  int result = scanner.OpenScanner(&entry);
  if (result != 0) return Fail("open: status " + std::to_string(result));

  const Clock::time_point start = Clock::now();
  tanzelot::ScanParameters page;
  tanzelot::SetDefaultScanParameters(&page);
  page.paperCode = 0;
  page.areaLeft = page.areaTop = 0.0;
  // A hair over the pixel edge, so that rounding down to pixels keeps the last one.
  page.areaRight = (width600 + 0.25) * 25.4 / 600.0;
  page.areaBottom = (height600 + 0.25) * 25.4 / 600.0;
  page.scanDpiX = page.scanDpiY = page.outDpi = dpi;
  page.scanFormat = tanzelot::format::kColour;
  result = scanner.StartPage(&page);
  if (result != 0) return Fail("start page: status " + std::to_string(result));
  const size_t lineBytes = static_cast<size_t>(tanzelot::LineBytes(page.scanWidth, 24));
  std::vector<uint8_t> line(lineBytes);
  uint64_t got = 0;
  for (int y = 0; y < page.scanHeight; ++y) {
    result = scanner.ReadLine(line.data());
    if (result != 0) return Fail("line " + std::to_string(y) + ": status " + std::to_string(result));
    got += lineBytes;
  }
  result = scanner.EndPage(0);
  const double ms = MsSince(start);
  scanner.CloseScanner();
  if (result != 0) return Fail("end page: status " + std::to_string(result));
  Print("backend", got, ms, page.scanWidth, page.scanHeight);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "raw-tcp" && argc == 4) return RawTcp(argv[2], std::strtoull(argv[3], nullptr, 10));
  if ((mode == "device" || mode == "backend") && argc == 6) {
    const int dpi = std::atoi(argv[3]), width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    if ((dpi != 150 && dpi != 300 && dpi != 600) || width <= 0 || width > 5112 || height <= 0 || height > 8412) {
      return Fail("a page of 150, 300 or 600 dpi inside the glass (5112 x 8412 at 600 dpi)");
    }
    return mode == "device" ? DeviceClient(argv[2], dpi, width, height) : BackEnd(argv[2], dpi, width, height);
  }
  std::fprintf(stderr,
               "usage: transfer_probe raw-tcp ADDRESS BYTES\n"
               "       transfer_probe device|backend ADDRESS DPI WIDTH600 HEIGHT600\n");
  return 2;
}
