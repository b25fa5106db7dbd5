#pragma once
// A scanner whose pages can be told apart and whose calls can be held at a chosen
// point, for driving the session and the scan thread step by step.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "tests/native/stages/fake_scanner.h"

namespace tanzelot::test {

// Every wait of these tests is bounded only so that a hang ends the test; no result
// depends on how long anything takes.
constexpr std::chrono::seconds kHangLimit{60};

// Polls `done` until it holds; false when it never did within the hang limit.
bool Eventually(const std::function<bool()>& done);

// A point where the scanner's caller stops until the test lets it go.
class Gate {
 public:
  void Arm();
  // On the scanner's thread: when armed, stops here until Release.
  void Pass();
  // On the test's thread: false when nobody arrived within the hang limit.
  bool WaitReached();
  bool Reached() const;
  void Release();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool reached_ = false;
  bool released_ = false;
};

// Line y of the given page (counted from 1) as the scripted scanner delivers it: the
// colour pattern, marked with the page so that pages cannot be mistaken for each other.
std::vector<uint8_t> ScriptedLine(int32_t width, int32_t y, int page);

// A colour page without adjustments, as large as the scanner delivers it.
ScanParameters ColourPage(int32_t width, int32_t lines);

class ScriptedScanner : public FakeScanner {
 public:
  ScriptedScanner(int32_t width, int32_t lines) : FakeScanner(width, lines), width_(width) {}

  int BeginSession(const ScanParameters* params) override {
    beginGate.Pass();
    return FakeScanner::BeginSession(params);
  }
  int StartPage(ScanParameters* params) override;
  int ReadLine(uint8_t* line) override;
  int EndPage(int status) override;
  int GetDefaultParameters(ScanParameters* params, int mode) override;
  int SetString(int kind, int index, const char* text, int size) override;
  int Query(int code, int index, void* buffer, int size) override;
  int CloseScanner() override { return closeResult; }

  int failReadAt = -1;       // line of every page whose read fails
  int failReadStatus = 12;
  int throwReadAt = -1;      // line of every page whose read runs out of memory (throws)
  int endPageResult = -1;    // EndPage's answer; -1 gives back the status it was given
  int readGateLine = 0;      // the read of this line passes readGate
  Gate beginGate;
  Gate readGate;
  Gate endPageGate;
  int closeResult = 0;
  int setStringResult = 0;
  std::vector<std::string> strings;  // "kind,index,text" of every SetString
  std::vector<int> defaultModes;
  std::atomic<int> keepAliveQueries{0};

 private:
  int32_t width_;
  int pageLine_ = 0;
};

// File scanners made by the registry's factory, watched after the registry took them.
struct ProbeLog {
  int32_t width = 16;
  int32_t lines = 6;
  int openResult = 0;
  int setStringResult = 0;
  int made = 0;
  int alive = 0;
  ScriptedScanner* last = nullptr;  // the newest probe, while it lives
  std::vector<int> deletedEndPages;  // of the probe deleted last
  int deletedEndSessions = 0;
};
ProbeLog& Probes();
// Clears the log and makes the registry build probes for the file scanner's id.
void InstallProbeFileScanners(int32_t width, int32_t lines);
void RemoveProbeFileScanners();

}  // namespace tanzelot::test
