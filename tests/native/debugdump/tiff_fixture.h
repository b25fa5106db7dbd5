#pragma once
// Small TIFF files for the tests, built entry by entry so that each fixture shows one
// fault: byte order, entry count, a second directory, rational denominators, sample
// sizes, strip offsets and truncation are all chosen by the test.
#include <cstdint>
#include <string>
#include <vector>

namespace dumptest {

struct TiffEntry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  std::vector<uint8_t> value;  // up to 4 bytes inline, else stored after the directory
};

struct TiffSpec {
  bool bigEndian = false;
  int32_t width = 8;
  int32_t height = 4;
  std::vector<uint16_t> bitsPerSample = {8};
  uint32_t xNumerator = 300, xDenominator = 1;
  uint32_t yNumerator = 300, yDenominator = 1;
  uint32_t nextDirectory = 0;
  int extraEntries = 0;          // filler tags beyond the standard ones
  int64_t stripOffsetDelta = 0;  // added to the real strip offset
  std::vector<uint8_t> pixels;   // height rows; empty: a byte pattern of the right size
  std::size_t truncateTo = 0;    // 0: whole file
};

std::size_t LineBytes(int32_t width, int32_t bits);
int32_t BitsOf(const TiffSpec& spec);
// Pixel rows of the spec (given or patterned).
std::vector<uint8_t> PixelsOf(const TiffSpec& spec);
std::vector<uint8_t> BuildTiff(const TiffSpec& spec);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// A fresh folder under the system's temporary folder, removed by the fixture's owner.
std::string MakeScratchFolder(const char* what);
void RemoveFolder(const std::string& path);

}  // namespace dumptest
