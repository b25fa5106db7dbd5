#pragma once
// Stand-in for the scanner at the far end of the USB or TCP link. It answers 64-byte
// command blocks the way the device does, scans a test pattern whose every pixel tests
// can predict, and misbehaves on request. No I/O of its own: a front end (TCP, named
// pipe, or a test's fake transport) moves the bytes. Every member is safe to call from
// several threads; the simulator serialises them.
//
// What the device does beyond its answers is this simulator's own choice:
// - the geometry is the window scaled from 600 dpi to the scan resolution, cut at the
//   glass (window.h); the page is that many lines of the test pattern;
// - the state byte is 1 while a page is being read, else 0; the status byte is 0, or 1
//   (jam) after a feeder page was started with the feeder empty, until the next stop;
// - status block byte 1 bit 0 is set while sheets wait in the feeder, bit 1 while
//   jammed; on types 240 and 241 byte 4 is 0x44, bits only the sibling's host tests;
// - a feeder page takes the next sheet (duplex: front, then back); a stop, or the end of
//   the link, during a feeder page or between the two sides of a sheet ejects it; the
//   sibling (242) scans from the feeder whenever it holds paper;
// - whatever the host gets wrong is answered as well as can be and noted in the trace.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testbed/devicesim/window.h"

namespace devicesim {

constexpr size_t kCommandSize = 64;
constexpr uint8_t kCommandMarker = 0x03;  // byte 0 of every command block
constexpr uint16_t kDevicePort = 4567;

enum class DeviceType : int32_t {
  kUsb = 240,      // 11-byte status block, info block, feed byte in the window
  kNetwork = 241,  // the same device behind the TCP connection exchange
  kSibling = 242,  // older USB sibling: 10-byte status block, no info block, no feed byte
};

// Commands of the protocol, and the messages of the network connection exchange, as
// traces and fault scripts name them.
enum class Command : uint16_t {
  kStartScan = 0x08,
  kStatus = 0x09,
  kStop = 0x0A,
  kGeometry = 0x0B,
  kSetWindow = 0x0C,
  kStatusBlock = 0x0D,
  kReadBlock = 0x0E,
  kState = 0x0F,
  kInfoBlock = 0x12,
  kGreeting = 0x100,  // device -> host when a network client connects
  kHello = 0x101,     // host -> device; the device answers with its acceptance
  kGoodbye = 0x102,   // host -> device before it closes the connection
  kUnknown = 0xFFFF,  // a block with an opcode the device does not know
};

// Short lower-case name ("status", "readblock", "greeting", ...) and back; false for
// an unknown name.
const char* CommandName(Command command);
bool CommandFromName(const std::string& name, Command* command);

struct SimulatorOptions {
  DeviceType type = DeviceType::kUsb;
  int feederSheets = 0;        // sheets waiting in the feeder (status block byte 1 bit 0)
  bool duplexCapable = true;   // false: a duplex window scans the front sides only
};

// What a scripted fault does to the device's answer to one command (or message).
enum class Fault : uint8_t {
  kNone,
  // Status 0x09 and state 0x0F answer `value`; greeting and acceptance carry it in byte 2.
  kStatusValue,
  kBusy,          // status 3; greeting {0x04, 0x00, 0x01}
  kJam,           // status 1; status block byte 1 bit 1
  kMachineError,  // status 2
  // Status block and info block byte 10 |= 0x20 (the status block of type 242: byte 4 |= 0x40).
  kCoverOpen,
  kCancelled,     // state 3
  kPatchByte,     // answer byte `value` becomes `value2` (ignored past the end)
  kShortReply,    // only the first `value` bytes of the answer
  kSilence,       // no answer at all; the host waits into its time-out
  kDisconnect,    // the first `value` bytes of the answer, then the device drops the link
  kGarbage,       // every byte of the answer replaced by a different one
  kSplitReply,    // the answer as two writes, the first of `value` bytes
  // Geometry answer of `value` pixels per line and `value2` lines; the next page has them.
  kGeometry,
  kExtraBytes,    // `value` bytes 0xEE sent after the answer (or alone, for commands without one)
  // The whole answer, `value` ms after the command: a device that wakes up slowly or is
  // busy printing. Commands sent meanwhile are answered after it, in order.
  kLate,
};

// Short name ("busy", "disconnect", ...) and back; false for an unknown name.
const char* FaultName(Fault fault);
bool FaultFromName(const std::string& name, Fault* fault);

// Applies `fault` to occurrences `occurrence` ... `occurrence + times - 1` of `command`,
// counted from 1 since the simulator was made; `times` 0 means every occurrence from
// `occurrence` on. Rules are tried in the order scripted; the first that matches wins.
struct FaultRule {
  Command command = Command::kStatus;
  Fault fault = Fault::kNone;
  int occurrence = 1;
  int times = 1;
  uint32_t value = 0;
  uint32_t value2 = 0;
};

// One message received from the host, decoded.
struct TraceEntry {
  Command command = Command::kUnknown;
  std::vector<uint8_t> bytes;  // as received (64 for a command block)
  uint8_t opcode = 0;          // byte 1 of a command block
  uint8_t parameter = 0;       // byte 2
  int occurrence = 0;          // n-th of its command, from 1
  uint32_t length = 0;         // start scan: page total; read block: block length
  uint8_t startFlag = 0;       // start scan: byte 10
  Window window;               // set window only
  uint8_t modelCode = 0;       // hello only
  Fault fault = Fault::kNone;  // scripted fault applied to the answer
  size_t replyBytes = 0;       // bytes the device queued in answer
  std::string violation;       // how the host broke the protocol; empty when it did not
};

// One line of text for a trace file.
std::string FormatTraceEntry(const TraceEntry& entry);

// Sample values the device sends for one pixel: colour red, green, blue; grey the value
// three times; black-and-white and halftone 1 (dark, a set bit on the wire) or 0, three times.
struct Pixel {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

class DeviceSimulator {
 public:
  explicit DeviceSimulator(const SimulatorOptions& options = SimulatorOptions());
  ~DeviceSimulator();
  DeviceSimulator(const DeviceSimulator&) = delete;
  DeviceSimulator& operator=(const DeviceSimulator&) = delete;

  // Bytes the host wrote: 64-byte command blocks, in any split or join. The device
  // reacts to each whole block at once and queues its answer.
  void FromHost(const uint8_t* data, size_t size);

  // The next chunk the device sends, exactly as one device write (a whole answer, one
  // data block, or one part of a split answer); empty when nothing is pending.
  std::vector<uint8_t> NextChunk();
  bool HasOutput() const;
  // The pending chunk is the second part of a split answer: front ends pause before
  // sending it, so that the host sees two arrivals.
  bool NextChunkIsContinuation() const;
  // How long front ends wait before they send the pending chunk (a late answer); 0 for
  // none.
  int NextChunkDelayMs() const;
  // A scripted disconnect has happened: front ends send what is pending, then close.
  bool Disconnected() const;
  // A new link (a new pipe client or TCP connection) begins: drops half-received input,
  // pending output and the disconnect; a page in progress ends as if stopped. The
  // feeder, the window, the scripted faults and the trace stay.
  void ResetLink();

  // False (and nothing scripted) when the fault has no meaning for the command, such
  // as a cover-open answer to the geometry command.
  bool Script(const FaultRule& rule);

  // Every message received, in order; entries from index `first` on; and only the
  // protocol violations among them.
  std::vector<TraceEntry> Trace() const;
  std::vector<TraceEntry> TraceFrom(size_t first) const;
  std::vector<std::string> Violations() const;
  void ClearTrace();

  // Device state, for tests.
  int SheetsInFeeder() const;
  bool PageActive() const;
  int PagesCompleted() const;       // pages whose last byte was read
  int CurrentPageNumber() const;    // the page being scanned (0 glass, 1.. feeder); -1 none
  Window LastWindow() const;
  bool HasWindow() const;

  // The network connection exchange. One client holds the device at a time.
  bool AttachNetworkClient();
  void DetachNetworkClient();
  bool NetworkClientAttached() const;

  // The test pattern. Pages are numbered 0 for the document on the glass and 1, 2, ...
  // for the sides fed from the feeder in order (duplex: front 1, back 2, next front 3).
  static Pixel ExpectedPixel(const Window& window, int page, int x, int y);
  // One device line of the window exactly as sent (planar R, G, B planes for colour;
  // 1-bit lines packed most significant bit first, a set bit dark).
  static std::vector<uint8_t> ExpectedDeviceLine(const Window& window, int page, int y);
  // The host line a correct data source makes from that device line for a page
  // `hostPixels` wide (1-bit inverted so a set bit is light; colour interleaved R, G, B).
  static std::vector<uint8_t> ExpectedHostLine(const Window& window, int page, int y,
                                               int hostPixels);

 private:
  struct State;
  // NetworkClient frames the connection messages around the command blocks and queues
  // the device's messages in the same stream.
  friend class NetworkClient;
  size_t PartialInputSize() const;
  // Counts the message, applies any scripted fault to `answer`, traces `received` (when
  // not empty) and queues the answer.
  void ConnectionMessage(Command command, const std::vector<uint8_t>& received,
                         std::vector<uint8_t> answer, uint8_t modelCode, const std::string& violation);

  std::unique_ptr<State> state_;
  mutable std::mutex mutex_;
};

}  // namespace devicesim
