/*
 * Derives every sample from its coordinates and channel alone, so lines handed out one by one by
 * the fake match a page PatternPage builds separately. StartPage has to succeed before reading: it
 * hands the page size back through the record, fixes the format and rewinds the line index that
 * ReadLine advances.
 */
#include "tests/native/stages/fake_scanner.h"

#include <cstring>

#include "scanner/tanzelot/engine/params/scan_parameters.h"

namespace tanzelot::test {

uint8_t PatternByte(int32_t x, int32_t y, int32_t channel) {
  return static_cast<uint8_t>((x * 7 + y * 13 + channel * 50 + (x * y) % 11) & 0xFF);
}

uint16_t PatternWord(int32_t x, int32_t y, int32_t channel) {
  return static_cast<uint16_t>((x * 331 + y * 977 + channel * 5000 + (x * y) % 97) & 0xFFFF);
}

bool PatternBit(int32_t x, int32_t y) { return ((x + 2 * y) % 3) == 0 || (x % 7) == 1; }

std::vector<uint8_t> PatternLine(uint32_t scanFormat, int32_t width, int32_t y) {
  const int bits = BitsPerPixelOf(scanFormat);
  // Rounds up to whole bytes, so 19 one-bit pixels take (19 + 7) / 8 = 3; the zero fill matters
  // because the 1-bit case only sets bits.
  std::vector<uint8_t> line(static_cast<size_t>((static_cast<int64_t>(bits) * width + 7) / 8), 0);
  for (int32_t x = 0; x < width; ++x) {
    switch (bits) {
      case 1:
        if (PatternBit(x, y)) line[x / 8] = static_cast<uint8_t>(line[x / 8] | (0x80 >> (x % 8)));
        break;
      case 8:
        // Grey uses channel 1, so it equals the middle byte of each 24-bit pixel.
        line[x] = PatternByte(x, y, 1);
        break;
      case 16: {
        const uint16_t w = PatternWord(x, y, 1);
        line[2 * x] = static_cast<uint8_t>(w & 0xFF);
        line[2 * x + 1] = static_cast<uint8_t>(w >> 8);
        break;
      }
      case 24:
        for (int c = 0; c < 3; ++c) line[3 * x + c] = PatternByte(x, y, c);
        break;
      case 48:
        for (int c = 0; c < 3; ++c) {
          const uint16_t w = PatternWord(x, y, c);
          line[6 * x + 2 * c] = static_cast<uint8_t>(w & 0xFF);
          line[6 * x + 2 * c + 1] = static_cast<uint8_t>(w >> 8);
        }
        break;
      default:
        break;
    }
  }
  return line;
}

std::vector<std::vector<uint8_t>> PatternPage(uint32_t scanFormat, int32_t width, int32_t lines) {
  std::vector<std::vector<uint8_t>> page;
  for (int32_t y = 0; y < lines; ++y) page.push_back(PatternLine(scanFormat, width, y));
  return page;
}

int FakeScanner::StartPage(ScanParameters* params) {
  ++startPages;
  formatAsked = params->scanFormat;
  // An injected failure leaves the record and line index untouched, though the call and format are
  // already noted.
  if (startStatus != 0) return startStatus;
  params->scanWidth = width_;
  params->scanHeight = lines_;
  format_ = params->scanFormat;
  nextLine_ = 0;
  return 0;
}

int FakeScanner::ReadLine(uint8_t* line) {
  ++linesRead;
  // Refused reads are counted too, so linesRead exposes a stage that reads too far.
  if (nextLine_ >= lines_) return kReadPastPage;
  const std::vector<uint8_t> pattern = PatternLine(format_, width_, nextLine_++);
  std::memcpy(line, pattern.data(), pattern.size());
  return 0;
}

}  // namespace tanzelot::test
