#pragma once
// A scanner stand-in that delivers a fixed pattern in whatever format the page asks
// for and counts every call, so a test can see what a stage asked of it.
#include <cstdint>
#include <vector>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"

namespace tanzelot::test {

// Status the fake answers to a line read past the page: not one a stage makes itself.
constexpr int kReadPastPage = 77;

// Sample of the pattern at (x, y, channel), 8 or 16 bits wide.
uint8_t PatternByte(int32_t x, int32_t y, int32_t channel);
uint16_t PatternWord(int32_t x, int32_t y, int32_t channel);
bool PatternBit(int32_t x, int32_t y);

// One line of the pattern in a scanner format (the black-and-white photo format as 1).
std::vector<uint8_t> PatternLine(uint32_t scanFormat, int32_t width, int32_t y);
// The whole page.
std::vector<std::vector<uint8_t>> PatternPage(uint32_t scanFormat, int32_t width, int32_t lines);

class FakeScanner : public WqScanner_BaseScanner {
 public:
  FakeScanner(int32_t width, int32_t lines) : width_(width), lines_(lines) {}

  int BeginSession(const ScanParameters*) override {
    ++beginSessions;
    return beginStatus;
  }
  int EndSession() override {
    ++endSessions;
    return 0;
  }
  int StartPage(ScanParameters* params) override;
  int ReadLine(uint8_t* line) override;
  int EndPage(int status) override {
    endPageStatuses.push_back(status);
    return status;
  }

  int beginStatus = 0;
  int startStatus = 0;
  int beginSessions = 0;
  int endSessions = 0;
  int startPages = 0;
  int linesRead = 0;
  uint32_t formatAsked = 0;  // scanFormat seen by StartPage
  std::vector<int> endPageStatuses;

 private:
  int32_t width_;
  int32_t lines_;
  uint32_t format_ = 0;
  int32_t nextLine_ = 0;
};

}  // namespace tanzelot::test
