/*
 * Plays the scanner's side of the command protocol without hardware. FromHost cuts the incoming
 * bytes into command blocks; HandleBlock checks each one, carries it out on the simulated feeder
 * and page, applies a scripted fault and queues the answer, which a front end collects with
 * NextChunk. Protocol mistakes by the host are noted as violations in the trace, and mostly the
 * command is still carried out. The state sits in State behind one mutex, which the public methods
 * that use it take. The Expected functions compute from the same test pattern what a correct host
 * should receive.
 */
#include "testbed/devicesim/device_simulator.h"

#include <algorithm>
#include <deque>
#include <map>

#include "testbed/devicesim/test_pattern.h"

namespace devicesim {
namespace {

// Larger read requests are taken for a broken host and not answered at all.
constexpr uint32_t kLargestAnswer = 1u << 20;
// Requests above this are noted as a violation but still answered up to kLargestAnswer: 70000
// bytes are sent, 2000000 are not.
constexpr uint32_t kLargestHostBlock = 65535;
// Applied by exclusive or; as the mask is not zero, each byte of the answer changes, for example
// 0x00 to 0xA5.
constexpr uint8_t kGarbageMask = 0xA5;
constexpr uint8_t kExtraByte = 0xEE;
// Status block bits the host of a 240/241 device must not test; set so that a host
// testing the sibling's cover bits on this device sees a false alarm.
constexpr uint8_t kUntestedBitsByte4 = 0x44;

// One piece of output, which NextChunk hands out whole. `continuation` marks the second part of a
// split answer, and `disconnectAfter` ends the link once this chunk has been taken.
struct Chunk {
  std::vector<uint8_t> bytes;
  bool continuation = false;
  bool disconnectAfter = false;
  int delayMs = 0;  // the front end waits this long before sending the chunk
};

// Lowest byte first: 00 10 00 00 is 4096. Each byte is widened before the shift, since a top byte
// of 0x80 or more would not fit a signed int.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsKnownPaperCode(uint8_t code) {
  switch (code) {
    case 0xFF: case 0x02: case 0x03: case 0x04: case 0x05:
    case 0x0B: case 0x0C: case 0x0D: case 0x11:
      return true;
    default:
      return false;
  }
}

void AddViolation(TraceEntry* entry, const std::string& text) {
  if (!entry->violation.empty()) entry->violation += "; ";
  entry->violation += text;
}

// Start scan, stop and set window are silent, so faults that alter or delay an answer make no
// sense for them.
bool HasAnswer(Command command) {
  switch (command) {
    case Command::kStatus: case Command::kGeometry: case Command::kStatusBlock:
    case Command::kReadBlock: case Command::kState: case Command::kInfoBlock:
    case Command::kGreeting: case Command::kHello:
      return true;
    default:
      return false;
  }
}

// Lets Script turn down a rule that could have no effect. Disconnect and extra bytes are accepted
// for silent commands too, because Deliver can drop the link or send bytes even when the answer is
// empty.
bool FaultFits(Command command, Fault fault) {
  switch (fault) {
    case Fault::kNone:
      return false;
    case Fault::kStatusValue:
      return command == Command::kStatus || command == Command::kState ||
             command == Command::kGreeting || command == Command::kHello;
    case Fault::kBusy:
      return command == Command::kStatus || command == Command::kGreeting;
    case Fault::kJam:
      return command == Command::kStatus || command == Command::kStatusBlock;
    case Fault::kMachineError:
      return command == Command::kStatus;
    case Fault::kCoverOpen:
      return command == Command::kStatusBlock || command == Command::kInfoBlock;
    case Fault::kCancelled:
      return command == Command::kState;
    case Fault::kGeometry:
      return command == Command::kGeometry;
    case Fault::kPatchByte:
    case Fault::kShortReply:
    case Fault::kSilence:
    case Fault::kGarbage:
    case Fault::kSplitReply:
    case Fault::kLate:
      return HasAnswer(command);
    case Fault::kDisconnect:
    case Fault::kExtraBytes:
      return command != Command::kUnknown;
  }
  return false;
}

}  // namespace

// The methods here take no lock; the public method that calls them must already hold the mutex.
struct DeviceSimulator::State {
  SimulatorOptions options;

  // Link.
  std::vector<uint8_t> input;  // a command block not yet complete
  std::deque<Chunk> output;
  bool disconnected = false;
  bool networkClient = false;

  // Scripting and trace.
  std::vector<FaultRule> rules;
  // Counted from construction on. Neither ResetLink nor ClearTrace sets the counts back, so the
  // occurrence in a rule refers to the simulator's whole life.
  std::map<Command, int> counts;
  std::vector<TraceEntry> trace;

  // Device.
  bool hasWindow = false;
  Window window;
  // Set by a geometry fault. It outlasts that one answer so that the next page really has the size
  // the host was told; StartScan uses it up, and a new window discards it.
  bool hasGeometryOverride = false;
  Geometry geometryOverride;
  int sheets = 0;
  bool backSideNext = false;  // the front of the sheet in the feeder was scanned in duplex
  // Feeder pages count from 1, each side of a sheet having its own number; pages from the glass
  // are number 0.
  int nextFeederPage = 1;
  bool jam = false;           // a feeder page was started with no sheet to feed

  // Page in progress.
  bool pageActive = false;
  bool pageFromFeeder = false;
  bool pageIsBack = false;
  bool pageDuplex = false;
  int pageNumber = -1;
  Window pageWindow;
  Geometry pageGeometry;
  uint32_t pageLineBytes = 0;
  uint64_t pageTotal = 0;
  uint64_t served = 0;
  int pagesCompleted = 0;
  // The line held in lineCache, or -1 for none. StartScan must reset it, since the same line
  // number has other content on the next page.
  int cachedLine = -1;
  std::vector<uint8_t> lineCache;

  bool Sibling() const { return options.type == DeviceType::kSibling; }

  // The first fitting rule wins, in the order they were added. Occurrence 3 with times 2 fits the
  // third and fourth command; times 0 fits the third and all later ones.
  const FaultRule* FindRule(Command command, int occurrence) const {
    for (const FaultRule& r : rules) {
      if (r.command != command || occurrence < r.occurrence) continue;
      if (r.times == 0 || occurrence < r.occurrence + r.times) return &r;
    }
    return nullptr;
  }

  void Queue(std::vector<uint8_t> bytes, bool continuation, int delayMs = 0) {
    // An empty answer makes no chunk, so a reply shortened to 0 bytes looks like silence to the
    // host.
    if (bytes.empty()) return;
    Chunk c;
    c.bytes = std::move(bytes);
    c.continuation = continuation;
    c.delayMs = delayMs;
    output.push_back(std::move(c));
  }

  // The host still gets what was queued before the drop: the last waiting chunk carries the mark,
  // and NextChunk cuts the link when it hands that chunk out. With nothing waiting, the link drops
  // at once.
  void DropLinkAfterPending() {
    if (output.empty()) {
      disconnected = true;
    } else {
      output.back().disconnectAfter = true;
    }
  }

  // Answer contents a fault changes; how the answer travels is Deliver's business.
  void ApplyContentFault(Command command, const FaultRule& rule, std::vector<uint8_t>* answer) const {
    std::vector<uint8_t>& a = *answer;
    const bool message = command == Command::kGreeting || command == Command::kHello;
    // Greeting and hello messages carry their value in byte 2, the other answers in byte 0.
    const size_t valueAt = message ? 2 : 0;
    switch (rule.fault) {
      case Fault::kStatusValue:
        if (a.size() > valueAt) a[valueAt] = static_cast<uint8_t>(rule.value);
        break;
      case Fault::kBusy:
        if (a.size() > valueAt) a[valueAt] = message ? 1 : 3;
        break;
      case Fault::kJam:
        // The same values that a real jam produces in the status and the status block. Only the
        // answer is altered: the jam flag stays as it was, and a page in progress goes on.
        if (command == Command::kStatus && !a.empty()) a[0] = 1;
        if (command == Command::kStatusBlock && a.size() > 1) a[1] |= 0x02;
        break;
      case Fault::kMachineError:
        if (!a.empty()) a[0] = 2;
        break;
      case Fault::kCoverOpen:
        // The cover bit depends on the device: byte 4 in the sibling's 10-byte block, byte 10 in
        // the 11-byte blocks of the other type.
        if (command == Command::kStatusBlock && Sibling()) {
          if (a.size() > 4) a[4] |= 0x40;
        } else if (a.size() > 10) {
          a[10] |= 0x20;
        }
        break;
      case Fault::kCancelled:
        if (!a.empty()) a[0] = 3;
        break;
      case Fault::kPatchByte:
        // `value` is the position and `value2` the new byte; a position behind the answer's end
        // changes nothing.
        if (rule.value < a.size()) a[rule.value] = static_cast<uint8_t>(rule.value2);
        break;
      default:
        break;
    }
  }

  // Queues an answer as the fault (if any) says; returns the bytes queued.
  size_t Deliver(std::vector<uint8_t> answer, const FaultRule* rule) {
    const Fault fault = rule ? rule->fault : Fault::kNone;
    switch (fault) {
      case Fault::kSilence:
        return 0;
      case Fault::kShortReply:
        // Can only shorten: 4 cuts an 11-byte answer to 4 bytes, while 20 leaves it at 11.
        answer.resize(std::min<size_t>(answer.size(), rule->value));
        break;
      case Fault::kGarbage:
        for (uint8_t& b : answer) b ^= kGarbageMask;
        break;
      case Fault::kSplitReply:
        // An 11-byte answer split at 4 goes out as 4 and 7 bytes. A split point of 0, or at or
        // past the end, leaves one part empty, so the answer then travels whole.
        if (rule->value > 0 && rule->value < answer.size()) {
          const size_t total = answer.size();
          std::vector<uint8_t> rest(answer.begin() + rule->value, answer.end());
          answer.resize(rule->value);
          Queue(std::move(answer), false);
          Queue(std::move(rest), true);
          return total;
        }
        break;
      case Fault::kDisconnect: {
        // The host receives the first `value` bytes and then loses the link.
        answer.resize(std::min<size_t>(answer.size(), rule->value));
        const size_t n = answer.size();
        Queue(std::move(answer), false);
        DropLinkAfterPending();
        return n;
      }
      case Fault::kExtraBytes:
        answer.insert(answer.end(), rule->value, kExtraByte);
        break;
      case Fault::kLate: {
        const size_t n = answer.size();
        // Nothing waits here; the delay is only stored with the chunk for the front end.
        Queue(std::move(answer), false, static_cast<int>(rule->value));
        return n;
      }
      default:
        break;
    }
    const size_t n = answer.size();
    Queue(std::move(answer), false);
    return n;
  }

  void EjectSheet() {
    if (sheets > 0) --sheets;
    // The mark belongs to the sheet that just left, so the next feeder page begins on a front
    // side.
    backSideNext = false;
  }

  // Serves the stop command, a start during a page and a link reset. A feeder page takes its sheet
  // with it even when only partly read; a page from the glass leaves the feeder as it is.
  void AbortPage() {
    if (pageActive && pageFromFeeder) {
      EjectSheet();
    } else if (!pageActive && backSideNext) {
      EjectSheet();  // stopped between the two sides of a sheet
    }
    pageActive = false;
    jam = false;
  }

  void CompletePage() {
    pageActive = false;
    ++pagesCompleted;
    if (!pageFromFeeder) return;
    // After the front side the sheet stays in the feeder for its back. One sheet scanned on both
    // sides counts as two completed pages, and `sheets` drops from 1 to 0 only after the second.
    if (pageDuplex && !pageIsBack) {
      backSideNext = true;
    } else {
      EjectSheet();
    }
  }

  // Byte 2 must hold the command's fixed parameter, and bytes from 3 on must be 0 except between
  // firstArg and lastArg. The starting values 0 and -1 describe a command without arguments.
  // Findings are only recorded; they do not stop the command.
  void CheckBlockShape(TraceEntry* e, const std::vector<uint8_t>& block) const {
    int firstArg = 0, lastArg = -1;
    uint8_t parameter = 0;
    switch (e->command) {
      case Command::kStartScan: parameter = 4; firstArg = 6; lastArg = 10; break;
      case Command::kStatus: parameter = 1; break;
      case Command::kStop: parameter = 0; break;
      case Command::kGeometry: parameter = 8; break;
      case Command::kSetWindow: parameter = Sibling() ? 0x0D : 0x11; firstArg = 6; lastArg = 18; break;
      case Command::kStatusBlock: parameter = Sibling() ? 10 : 11; break;
      case Command::kReadBlock: parameter = 4; firstArg = 6; lastArg = 9; break;
      case Command::kState: parameter = 1; break;
      case Command::kInfoBlock: parameter = 11; break;
      default: return;
    }
    if (block[2] != parameter) {
      AddViolation(e, "parameter " + std::to_string(block[2]) + ", expected " + std::to_string(parameter));
    }
    for (size_t i = 3; i < kCommandSize; ++i) {
      if (static_cast<int>(i) >= firstArg && static_cast<int>(i) <= lastArg) continue;
      if (block[i] != 0) {
        AddViolation(e, "byte " + std::to_string(i) + " is " + std::to_string(block[i]) + ", expected 0");
        // One stray byte is enough for the report; the rest of the block is not listed.
        break;
      }
    }
  }

  void CheckWindow(TraceEntry* e) const {
    const Window& w = e->window;
    if (w.Dpi() == 0) AddViolation(e, "unknown resolution code " + std::to_string(w.resolutionCode));
    if (w.Bits() == 0) AddViolation(e, "unknown colour code " + std::to_string(w.colourCode));
    const bool oneBit = w.colourCode == kColourBlackWhite || w.colourCode == kColourHalftone;
    // Only one-bit modes use the threshold, from 1 to 9; the other colour codes must send the
    // neutral 5.
    if (oneBit ? (w.thresholdCode < 1 || w.thresholdCode > 9) : w.thresholdCode != 5) {
      AddViolation(e, "threshold code " + std::to_string(w.thresholdCode));
    }
    if (!IsKnownPaperCode(w.paperCode)) AddViolation(e, "unknown paper code " + std::to_string(w.paperCode));
    if (w.width == 0 || w.height == 0) AddViolation(e, "empty window");
    if (w.left + w.width > kMaxRight600) AddViolation(e, "window runs past the right edge");
    if (w.top + w.height > kMaxBottom600) AddViolation(e, "window runs past the bottom edge");
    if (Sibling()) {
      if (e->bytes[18] != 0) AddViolation(e, "feed byte sent to the sibling device");
    } else {
      if (w.feed > kFeedBothSides) AddViolation(e, "unknown feed code " + std::to_string(w.feed));
      if (w.feed != kFeedGlass && w.left != 0) AddViolation(e, "left edge not 0 for a feeder page");
    }
  }

  const Window& CurrentWindow(TraceEntry* e) {
    if (!hasWindow) {
      AddViolation(e, "no window was set");
      window = Window();
      // Marked as set so that the missing window is reported once and not again by each later
      // command that needs one.
      hasWindow = true;
    }
    return window;
  }

  void StartScan(TraceEntry* e) {
    e->length = ReadU32(e->bytes.data() + 6);
    e->startFlag = e->bytes[10];
    if (e->startFlag != 1) AddViolation(e, "start flag " + std::to_string(e->startFlag));
    const Window w = CurrentWindow(e);
    if (pageActive) {
      AddViolation(e, "start scan during a page");
      // The page in progress is given up first, losing its sheet if it came from the feeder, and
      // then the new page starts normally.
      AbortPage();
    }
    jam = false;
    const Geometry g = hasGeometryOverride ? geometryOverride : GeometryFor(w);
    hasGeometryOverride = false;
    const uint32_t lineBytes = DeviceLineBytes(w, g.pixelsPerLine);
    // Computed in 64 bits, because the product can outgrow 32. A line of 2480 bytes and 3508 lines
    // make 8699840 bytes.
    const uint64_t total = static_cast<uint64_t>(lineBytes) * g.lines;
    // A wrong total from the host is only noted; the page is served by the device's own figure.
    if (e->length != total) {
      AddViolation(e, "page total " + std::to_string(e->length) + ", device page " + std::to_string(total));
    }

    // The sibling has no feed byte: it takes the feeder whenever paper is there.
    const uint8_t siblingFeed = sheets > 0 ? kFeedOneSide : kFeedGlass;
    const uint8_t feed = Sibling() ? siblingFeed : w.feed;
    pageFromFeeder = feed == kFeedOneSide || feed == kFeedBothSides;
    // A device that cannot scan both sides treats the request as one-sided, so the sheet leaves
    // after its front.
    pageDuplex = feed == kFeedBothSides && options.duplexCapable;
    if (pageFromFeeder) {
      // A sheet still waiting for its back side is ejected when a one-sided page is asked for.
      // With two sheets, the new page is then the front of the second.
      if (backSideNext && !pageDuplex) EjectSheet();
      if (sheets == 0) {
        // Start scan has no answer, so the host learns of the jam only from a later status or
        // status block. The next start or a stop clears it.
        jam = true;
        return;
      }
      pageIsBack = backSideNext;
      pageNumber = nextFeederPage++;
    } else {
      pageIsBack = false;
      pageNumber = 0;
    }
    pageActive = true;
    pageWindow = w;
    pageGeometry = g;
    pageLineBytes = lineBytes;
    pageTotal = total;
    served = 0;
    cachedLine = -1;
    // A page without bytes is complete at once, so a read that follows counts as a read without a
    // page.
    if (pageTotal == 0) CompletePage();
  }

  // The pointer is good until another line is requested or a new page begins, as both reuse
  // lineCache.
  const uint8_t* PageLine(int y) {
    if (y != cachedLine) {
      lineCache.assign(pageLineBytes, 0);
      PatternDeviceLine(pageWindow, pageGeometry.pixelsPerLine, pageNumber, y, lineCache.data());
      cachedLine = y;
    }
    return lineCache.data();
  }

  std::vector<uint8_t> ReadBlock(TraceEntry* e) {
    e->length = ReadU32(e->bytes.data() + 6);
    if (!pageActive) {
      AddViolation(e, jam ? "read block after a jam" : "read block without a page");
      return {};
    }
    // Refused before the buffer is allocated, so a senseless length cannot claim memory; the host
    // gets no answer.
    if (e->length == 0 || e->length > kLargestAnswer) {
      AddViolation(e, "block length " + std::to_string(e->length));
      return {};
    }
    if (e->length > kLargestHostBlock) AddViolation(e, "block over 65535 bytes");
    if (pageLineBytes != 0 && e->length % pageLineBytes != 0) {
      AddViolation(e, "block of " + std::to_string(e->length) + " bytes is not whole lines of " +
                          std::to_string(pageLineBytes));
    }
    const uint64_t remaining = pageTotal - served;
    if (e->length > remaining) AddViolation(e, "block runs past the end of the page");
    // The answer has the requested length even at the end of the page: with 300 bytes left, a
    // request for 500 returns 300 of pattern and 200 zeros.
    std::vector<uint8_t> data(e->length, 0);
    const uint64_t n = std::min<uint64_t>(e->length, remaining);
    uint64_t done = 0;
    while (done < n) {
      const uint64_t at = served + done;
      const int y = static_cast<int>(at / pageLineBytes);
      const uint64_t offset = at % pageLineBytes;
      const uint64_t take = std::min<uint64_t>(pageLineBytes - offset, n - done);
      const uint8_t* line = PageLine(y);
      std::copy(line + offset, line + offset + take, data.begin() + static_cast<std::ptrdiff_t>(done));
      done += take;
    }
    served += n;
    // The page ends with its last byte and not with the next command, so the state answer is 0
    // straight after this read.
    if (served == pageTotal) CompletePage();
    return data;
  }

  std::vector<uint8_t> StatusBlock() const {
    std::vector<uint8_t> a(Sibling() ? 10 : 11, 0);
    // Bit 0x01 reports paper in the feeder, 0x02 a jam.
    a[1] = static_cast<uint8_t>((sheets > 0 ? 0x01 : 0) | (jam ? 0x02 : 0));
    if (!Sibling()) a[4] = kUntestedBitsByte4;
    return a;
  }

  std::vector<uint8_t> GeometryAnswer(TraceEntry* e) {
    const Geometry g = hasGeometryOverride ? geometryOverride : GeometryFor(CurrentWindow(e));
    // Two 16-bit numbers, low byte first, then four zeros: 2480 pixels per line go out as B0 09.
    return {static_cast<uint8_t>(g.pixelsPerLine & 0xFF), static_cast<uint8_t>(g.pixelsPerLine >> 8),
            static_cast<uint8_t>(g.lines & 0xFF), static_cast<uint8_t>(g.lines >> 8), 0, 0, 0, 0};
  }

  void HandleBlock(const std::vector<uint8_t>& block) {
    TraceEntry e;
    e.bytes = block;
    e.opcode = block[1];
    e.parameter = block[2];
    e.command = Command::kUnknown;
    switch (block[1]) {
      // The opcodes are listed so that the cast can only give a command the simulator handles;
      // other bytes stay kUnknown and are still traced.
      case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F: case 0x12:
        e.command = static_cast<Command>(block[1]);
        break;
      default:
        AddViolation(&e, "unknown opcode " + std::to_string(block[1]));
        break;
    }
    if (block[0] != kCommandMarker) {
      AddViolation(&e, "byte 0 is " + std::to_string(block[0]) + ", not a command block");
      // A block with the wrong first byte is not carried out, whatever its opcode, and is counted
      // with the unknown ones.
      e.command = Command::kUnknown;
    }
    // Raised before the rules are searched, so the first command of a kind is occurrence 1.
    e.occurrence = ++counts[e.command];
    CheckBlockShape(&e, block);

    std::vector<uint8_t> answer;
    switch (e.command) {
      case Command::kStartScan:
        StartScan(&e);
        break;
      case Command::kStatus:
        answer = {static_cast<uint8_t>(jam ? 1 : 0)};
        break;
      case Command::kStop:
        AbortPage();
        break;
      case Command::kGeometry:
        answer = GeometryAnswer(&e);
        break;
      case Command::kSetWindow:
        e.window = DecodeWindow(block.data(), !Sibling());
        CheckWindow(&e);
        // Taken over even when CheckWindow complained, so that later commands work with what the
        // host really sent.
        window = e.window;
        hasWindow = true;
        hasGeometryOverride = false;
        break;
      case Command::kStatusBlock:
        answer = StatusBlock();
        break;
      case Command::kReadBlock:
        answer = ReadBlock(&e);
        break;
      case Command::kState:
        answer = {static_cast<uint8_t>(pageActive ? 1 : 0)};
        break;
      case Command::kInfoBlock:
        if (Sibling()) {
          AddViolation(&e, "the sibling device has no info block");
        } else {
          answer.assign(11, 0);
        }
        break;
      default:
        break;
    }

    // Rules come into play after the command has taken effect. A silenced read block has therefore
    // still moved the page forward, and the host's repeat gets the data that follows.
    const FaultRule* rule = FindRule(e.command, e.occurrence);
    if (rule) {
      e.fault = rule->fault;
      if (rule->fault == Fault::kGeometry) {
        geometryOverride.pixelsPerLine = static_cast<uint16_t>(rule->value);
        geometryOverride.lines = static_cast<uint16_t>(rule->value2);
        hasGeometryOverride = true;
        // Built again, because the first answer was made before the override existed.
        answer = GeometryAnswer(&e);
      }
      ApplyContentFault(e.command, *rule, &answer);
    }
    e.replyBytes = Deliver(std::move(answer), rule);
    trace.push_back(std::move(e));
  }
};

DeviceSimulator::DeviceSimulator(const SimulatorOptions& options) : state_(new State) {
  state_->options = options;
  // A negative number of sheets counts as an empty feeder.
  state_->sheets = std::max(0, options.feederSheets);
}

// Defined here because State is a complete type only in this source.
DeviceSimulator::~DeviceSimulator() = default;

void DeviceSimulator::FromHost(const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  State& s = *state_;
  if (s.disconnected || data == nullptr) return;
  s.input.insert(s.input.end(), data, data + size);
  size_t at = 0;
  // Bytes may arrive in any portions: whole blocks are handled in order, and a remainder waits in
  // `input` for the next call. A fault that cuts the link at once also stops the blocks behind it.
  while (s.input.size() - at >= kCommandSize && !s.disconnected) {
    std::vector<uint8_t> block(s.input.begin() + static_cast<std::ptrdiff_t>(at),
                               s.input.begin() + static_cast<std::ptrdiff_t>(at + kCommandSize));
    at += kCommandSize;
    s.HandleBlock(block);
  }
  s.input.erase(s.input.begin(), s.input.begin() + static_cast<std::ptrdiff_t>(at));
  if (s.disconnected) s.input.clear();
}

std::vector<uint8_t> DeviceSimulator::NextChunk() {
  std::lock_guard<std::mutex> lock(mutex_);
  State& s = *state_;
  if (s.output.empty()) return {};
  Chunk c = std::move(s.output.front());
  s.output.pop_front();
  if (c.disconnectAfter) {
    s.disconnected = true;
    // Answers queued behind the cut are lost with the link.
    s.output.clear();
  }
  return std::move(c.bytes);
}

bool DeviceSimulator::HasOutput() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !state_->output.empty();
}

// Describes the chunk at the front, as does NextChunkDelayMs, so both must be asked before
// NextChunk removes it.
bool DeviceSimulator::NextChunkIsContinuation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !state_->output.empty() && state_->output.front().continuation;
}

int DeviceSimulator::NextChunkDelayMs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->output.empty() ? 0 : state_->output.front().delayMs;
}

bool DeviceSimulator::Disconnected() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->disconnected;
}

void DeviceSimulator::ResetLink() {
  std::lock_guard<std::mutex> lock(mutex_);
  State& s = *state_;
  // Only the link starts afresh. Sheets, window, rules, counts and trace stay, and so does a sheet
  // waiting for its back side when no page is active.
  s.input.clear();
  s.output.clear();
  s.disconnected = false;
  // A page does not outlive the link that asked for it.
  if (s.pageActive) s.AbortPage();
}

bool DeviceSimulator::Script(const FaultRule& rule) {
  // Occurrences start at 1. A rule with a limited number of times whose occurrences have already
  // passed is accepted but will not fire.
  if (!FaultFits(rule.command, rule.fault) || rule.occurrence < 1 || rule.times < 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  state_->rules.push_back(rule);
  return true;
}

std::vector<TraceEntry> DeviceSimulator::Trace() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->trace;
}

std::vector<TraceEntry> DeviceSimulator::TraceFrom(size_t first) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::vector<TraceEntry>& t = state_->trace;
  // A start at or past the end gives an empty list, so a caller can pass the trace size it saw
  // before.
  if (first >= t.size()) return {};
  return std::vector<TraceEntry>(t.begin() + static_cast<std::ptrdiff_t>(first), t.end());
}

std::vector<std::string> DeviceSimulator::Violations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const TraceEntry& e : state_->trace) {
    if (!e.violation.empty()) out.push_back(FormatTraceEntry(e));
  }
  return out;
}

void DeviceSimulator::ClearTrace() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_->trace.clear();
}

int DeviceSimulator::SheetsInFeeder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->sheets;
}

bool DeviceSimulator::PageActive() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->pageActive;
}

int DeviceSimulator::PagesCompleted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->pagesCompleted;
}

int DeviceSimulator::CurrentPageNumber() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->pageActive ? state_->pageNumber : -1;
}

Window DeviceSimulator::LastWindow() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->window;
}

bool DeviceSimulator::HasWindow() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->hasWindow;
}

bool DeviceSimulator::AttachNetworkClient() {
  std::lock_guard<std::mutex> lock(mutex_);
  // One client at a time: test and claim happen under the same lock, so two connections cannot
  // both succeed.
  if (state_->networkClient) return false;
  state_->networkClient = true;
  return true;
}

void DeviceSimulator::DetachNetworkClient() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_->networkClient = false;
}

bool DeviceSimulator::NetworkClientAttached() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->networkClient;
}

size_t DeviceSimulator::PartialInputSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->input.size();
}

// Handles the greeting and hello messages of a connection, which are no command blocks. They share
// the counts, rules and delivery of the commands, so faults can be scripted for them in the same
// way.
void DeviceSimulator::ConnectionMessage(Command command, const std::vector<uint8_t>& received,
                                        std::vector<uint8_t> answer, uint8_t modelCode,
                                        const std::string& violation) {
  std::lock_guard<std::mutex> lock(mutex_);
  State& s = *state_;
  if (s.disconnected) return;
  TraceEntry e;
  e.command = command;
  e.bytes = received;
  e.modelCode = modelCode;
  e.violation = violation;
  e.occurrence = ++s.counts[command];
  const FaultRule* rule = s.FindRule(command, e.occurrence);
  if (rule) {
    e.fault = rule->fault;
    s.ApplyContentFault(command, *rule, &answer);
  }
  e.replyBytes = s.Deliver(std::move(answer), rule);
  // Without received bytes the message is counted and sent but leaves no trace entry.
  if (!received.empty()) s.trace.push_back(std::move(e));
}

Pixel DeviceSimulator::ExpectedPixel(const Window& window, int page, int x, int y) {
  return PatternPixel(window, page, x, y);
}

std::vector<uint8_t> DeviceSimulator::ExpectedDeviceLine(const Window& window, int page, int y) {
  // Goes by the window alone, so a page whose size a geometry fault changed can differ from this.
  const Geometry g = GeometryFor(window);
  std::vector<uint8_t> line(DeviceLineBytes(window, g.pixelsPerLine), 0);
  PatternDeviceLine(window, g.pixelsPerLine, page, y, line.data());
  return line;
}

std::vector<uint8_t> DeviceSimulator::ExpectedHostLine(const Window& window, int page, int y,
                                                       int hostPixels) {
  const Geometry g = GeometryFor(window);
  if (hostPixels <= 0 || hostPixels > g.pixelsPerLine) return {};
  const std::vector<uint8_t> device = ExpectedDeviceLine(window, page, y);
  const size_t n = g.pixelsPerLine;
  switch (window.colourCode) {
    case kColourRgb: {
      std::vector<uint8_t> host(3 * static_cast<size_t>(hostPixels));
      for (size_t x = 0; x < static_cast<size_t>(hostPixels); ++x) {
        // The device sends a line as three runs of n bytes, while the host wants the three values
        // of a pixel together. With n = 4, pixel 1 takes device bytes 1, 5 and 9 into host bytes
        // 3, 4 and 5.
        host[3 * x] = device[x];
        host[3 * x + 1] = device[n + x];
        host[3 * x + 2] = device[2 * n + x];
      }
      return host;
    }
    case kColourGrey:
      return std::vector<uint8_t>(device.begin(), device.begin() + hostPixels);
    case kColourBlackWhite:
    case kColourHalftone: {
      // Eight pixels share a byte, rounded up: 10 pixels need 2 bytes. The host's bits are the
      // reverse of the device's, and the unused bits of the last byte are flipped along with them.
      std::vector<uint8_t> host(device.begin(), device.begin() + (hostPixels + 7) / 8);
      for (uint8_t& b : host) b = static_cast<uint8_t>(~b);
      return host;
    }
    default:
      return {};
  }
}

}  // namespace devicesim
