/*
 * Lets a test drive a scanner from another thread and look at it while it stands still. The test
 * sets the script fields, arms a gate before the scan gets there, waits for the arrival, checks
 * the state and releases. Page lines carry a mark that ScriptedLine computes too, so expected
 * bytes can be compared. Probes report into one shared log that outlives them.
 */
#include "tests/native/session/session_test_support.h"

#include <new>

#include <thread>

#include "scanner/tanzelot/engine/device/scanner_registry.h"

namespace tanzelot::test {

bool Eventually(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + kHangLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Clears both flags, so a gate can be used again. Arm it before the scanner's thread arrives: an
// unarmed Pass returns at once and leaves reached_ alone, and a Release that came earlier is
// forgotten.
void Gate::Arm() {
  std::lock_guard<std::mutex> hold(mutex_);
  armed_ = true;
  reached_ = false;
  released_ = false;
}

void Gate::Pass() {
  std::unique_lock<std::mutex> hold(mutex_);
  if (!armed_) return;
  reached_ = true;
  changed_.notify_all();
  // Bounded so that a test that forgets to release does not hang the whole run.
  changed_.wait_for(hold, kHangLimit, [&] { return released_; });
  // One stop for each Arm: later calls run through, while reached_ stays true for a late
  // WaitReached.
  armed_ = false;
}

bool Gate::WaitReached() {
  std::unique_lock<std::mutex> hold(mutex_);
  return changed_.wait_for(hold, kHangLimit, [&] { return reached_; });
}

bool Gate::Reached() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return reached_;
}

void Gate::Release() {
  std::lock_guard<std::mutex> hold(mutex_);
  released_ = true;
  changed_.notify_all();
}

std::vector<uint8_t> ScriptedLine(int32_t width, int32_t y, int page) {
  std::vector<uint8_t> line = PatternLine(format::kColour, width, y);
  // The cast keeps the low byte: page 1 is marked with 37, page 2 with 74, page 7 with 259 - 256 =
  // 3.
  for (uint8_t& v : line) v = static_cast<uint8_t>(v ^ (page * 37));
  return line;
}

ScanParameters ColourPage(int32_t width, int32_t lines) {
  ScanParameters p;
  SetDefaultScanParameters(&p);
  p.scanFormat = format::kColour;
  p.outBits = 24;
  p.outWidth = width;
  p.outHeight = lines;
  p.scanWidth = -1;  // the scanner fills these
  p.scanHeight = -1;
  return p;
}

int ScriptedScanner::StartPage(ScanParameters* params) {
  pageLine_ = 0;
  return FakeScanner::StartPage(params);
}

int ScriptedScanner::ReadLine(uint8_t* line) {
  // Counts before any exit, so a failed or throwing read uses up its line too. The gate comes
  // before the failures, so a test can hold a line that is about to fail.
  const int y = pageLine_++;
  if (y == readGateLine) readGate.Pass();
  if (y == failReadAt) return failReadStatus;
  if (y == throwReadAt) throw std::bad_alloc();
  const int result = FakeScanner::ReadLine(line);
  if (result != 0) return result;
  const int64_t bytes = LineBytes(width_, BitsPerPixelOf(formatAsked));
  for (int64_t i = 0; i < bytes; ++i) line[i] = static_cast<uint8_t>(line[i] ^ (startPages * 37));
  return 0;
}

int ScriptedScanner::EndPage(int status) {
  endPageGate.Pass();
  FakeScanner::EndPage(status);
  // Zero counts as an answer: status 12 with endPageResult 0 gives 0.
  return endPageResult >= 0 ? endPageResult : status;
}

int ScriptedScanner::GetDefaultParameters(ScanParameters* params, int mode) {
  defaultModes.push_back(mode);
  params->outDpi = 300 + mode;
  return 0;
}

int ScriptedScanner::SetString(int kind, int index, const char* text, int /*size*/) {
  strings.push_back(std::to_string(kind) + "," + std::to_string(index) + "," + (text ? text : "(null)"));
  return setStringResult;
}

int ScriptedScanner::Query(int code, int /*index*/, void* /*buffer*/, int /*size*/) {
  if (code == query::kKeepAlive) ++keepAliveQueries;
  return 0;
}

namespace {

class ProbeScanner : public ScriptedScanner {
 public:
  ProbeScanner() : ScriptedScanner(Probes().width, Probes().lines) {
    ++Probes().made;
    ++Probes().alive;
    Probes().last = this;
    setStringResult = Probes().setStringResult;
  }
  ~ProbeScanner() override {
    ProbeLog& log = Probes();
    --log.alive;
    // An older probe may die after a newer one was made; it must not clear the newer one's
    // pointer.
    if (log.last == this) log.last = nullptr;
    log.deletedEndPages = endPageStatuses;
    log.deletedEndSessions = endSessions;
  }
  int OpenScanner(const ScannerDeviceEntry*) override { return Probes().openResult; }
};

WqScanner_BaseScanner* MakeProbe() { return new ProbeScanner(); }

}  // namespace

ProbeLog& Probes() {
  static ProbeLog log;
  return log;
}

void InstallProbeFileScanners(int32_t width, int32_t lines) {
  // This also zeroes alive, so earlier probes must be gone: one deleted later would bring it to
  // -1.
  Probes() = ProbeLog{};
  Probes().width = width;
  Probes().lines = lines;
  SetFileScannerFactory(&MakeProbe);
}

void RemoveProbeFileScanners() { SetFileScannerFactory(nullptr); }

}  // namespace tanzelot::test
