/*
 * Builds small TIFF files in memory from a TiffSpec and moves bytes to and from disk. BuildTiff
 * encodes the entry values in the chosen byte order, works out where the long values and the
 * pixels will lie, and then writes header, directory, long values and pixels in that order. The
 * offsets are fixed before the first byte is written, so planning and writing must agree on order
 * and sizes. PixelsOf supplies the rows, and a test can call it to get the same bytes for
 * comparison.
 */
#include "tests/native/debugdump/tiff_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace dumptest {
namespace {

struct Writer {
  bool big = false;
  std::vector<uint8_t> bytes;
  // Keeps the low 16 bits: 0x0102 becomes 01 02 in big-endian order and 02 01 in little-endian
  // order.
  void U16(uint32_t v) {
    if (big) {
      bytes.push_back(static_cast<uint8_t>(v >> 8));
      bytes.push_back(static_cast<uint8_t>(v));
    } else {
      bytes.push_back(static_cast<uint8_t>(v));
      bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(big ? v >> (24 - 8 * i) : v >> (8 * i)));
  }
};

std::vector<uint8_t> Encode16(bool big, std::vector<uint32_t> values) {
  Writer w{big, {}};
  for (uint32_t v : values) w.U16(v);
  return w.bytes;
}

std::vector<uint8_t> Encode32(bool big, std::vector<uint32_t> values) {
  Writer w{big, {}};
  for (uint32_t v : values) w.U32(v);
  return w.bytes;
}

}  // namespace

std::size_t LineBytes(int32_t width, int32_t bits) {
  // Rounds a row up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2. The casts come first
  // so that the product is not formed in 32-bit int.
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8;
}

int32_t BitsOf(const TiffSpec& spec) {
  int32_t bits = 0;
  for (uint16_t b : spec.bitsPerSample) bits += b;
  return bits;
}

std::vector<uint8_t> PixelsOf(const TiffSpec& spec) {
  // Given pixels are returned as they are, even when their size does not fit width and height.
  if (!spec.pixels.empty()) return spec.pixels;
  std::vector<uint8_t> pixels(LineBytes(spec.width, BitsOf(spec)) * static_cast<std::size_t>(spec.height));
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + 11);
  return pixels;
}

std::vector<uint8_t> BuildTiff(const TiffSpec& spec) {
  const bool big = spec.bigEndian;
  std::vector<TiffEntry> entries;
  entries.push_back({256, 4, 1, Encode32(big, {static_cast<uint32_t>(spec.width)})});
  entries.push_back({257, 4, 1, Encode32(big, {static_cast<uint32_t>(spec.height)})});
  std::vector<uint32_t> bits(spec.bitsPerSample.begin(), spec.bitsPerSample.end());
  entries.push_back({258, 3, static_cast<uint32_t>(bits.size()), Encode16(big, bits)});
  // One sample per pixel is written as grey (1), more as RGB (2). The extra 0 fills the 4-byte
  // value field behind the 16-bit value.
  entries.push_back({262, 3, 1, Encode16(big, {bits.size() == 1 ? 1u : 2u, 0})});
  // Must stay at index 4, where the strip offset is stored later. TIFF also wants the tags in
  // ascending order.
  entries.push_back({273, 4, 1, {}});  // filled in below
  entries.push_back({277, 3, 1, Encode16(big, {static_cast<uint32_t>(bits.size()), 0})});
  entries.push_back({282, 5, 1, Encode32(big, {spec.xNumerator, spec.xDenominator})});
  entries.push_back({283, 5, 1, Encode32(big, {spec.yNumerator, spec.yDenominator})});
  entries.push_back({296, 3, 1, Encode16(big, {2, 0})});
  for (int i = 0; i < spec.extraEntries; ++i) {
    entries.push_back({static_cast<uint16_t>(40000 + i), 3, 1, Encode16(big, {0, 0})});
  }

  const uint32_t directory = 8;
  // Header 8, entry count 2, 12 per entry, next-directory offset 4: nine entries end at 8 + 2 +
  // 108 + 4 = 122.
  const uint32_t tableEnd = directory + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
  // Values of more than 4 bytes follow the table; the pixels follow them.
  uint32_t valueAt = tableEnd;
  std::vector<uint32_t> offsets(entries.size(), 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].value.size() > 4) {
      offsets[i] = valueAt;
      valueAt += static_cast<uint32_t>(entries[i].value.size());
    }
  }
  // Added in 64 bits so that a negative delta works; a sum below zero wraps to a huge offset.
  const uint32_t strip = static_cast<uint32_t>(static_cast<int64_t>(valueAt) + spec.stripOffsetDelta);
  entries[4].value = Encode32(big, {strip});

  Writer w{big, {}};
  w.bytes.push_back(big ? 'M' : 'I');
  w.bytes.push_back(big ? 'M' : 'I');
  w.U16(42);
  w.U32(directory);
  w.U16(static_cast<uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TiffEntry& e = entries[i];
    w.U16(e.tag);
    w.U16(e.type);
    w.U32(e.count);
    if (e.value.size() > 4) {
      w.U32(offsets[i]);
    } else {
      std::vector<uint8_t> inline4 = e.value;
      inline4.resize(4, 0);
      w.bytes.insert(w.bytes.end(), inline4.begin(), inline4.end());
    }
  }
  w.U32(spec.nextDirectory);
  for (const TiffEntry& e : entries) {
    if (e.value.size() > 4) w.bytes.insert(w.bytes.end(), e.value.begin(), e.value.end());
  }
  const std::vector<uint8_t> pixels = PixelsOf(spec);
  w.bytes.insert(w.bytes.end(), pixels.begin(), pixels.end());
  // Cuts the file but never lengthens it.
  if (spec.truncateTo != 0 && spec.truncateTo < w.bytes.size()) w.bytes.resize(spec.truncateTo);
  return w.bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::string MakeScratchFolder(const char* what) {
  std::random_device random;
  const auto folder = std::filesystem::temp_directory_path() /
                      (std::string("tanz_") + what + "_" + std::to_string(random()));
  std::filesystem::create_directories(folder);
  return folder.string();
}

void RemoveFolder(const std::string& path) {
  std::error_code ignored;
  // With the error code, a failed removal does not throw.
  std::filesystem::remove_all(path, ignored);
}

}  // namespace dumptest
