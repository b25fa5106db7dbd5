/*
 * Turns an RGB image into a complete PNG file in memory and optionally writes it to disk.
 * EncodePng checks the sizes, puts a filter byte before each row, wraps the rows in an
 * uncompressed zlib stream and frames header, data and end as chunks. WritePngFile treats an empty
 * encoding as failure, so a rejected image never creates or truncates a file.
 */
#include "testbed/uidriver/png_writer.h"

#include <cstdio>
#include <memory>

#include "testbed/uidriver/png_checksums.h"

namespace testbed {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kMaxStoredBlock = 65535;
constexpr uint8_t kFilterNone = 0;

void PutBigEndian32(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value >> 24));
  out->push_back(static_cast<uint8_t>(value >> 16));
  out->push_back(static_cast<uint8_t>(value >> 8));
  out->push_back(static_cast<uint8_t>(value));
}

// The length counts the data alone, while the CRC covers type and data, hence typeAt is taken
// after the length is written.
void PutChunk(std::vector<uint8_t>* out, const char type[4], const std::vector<uint8_t>& data) {
  PutBigEndian32(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  PutBigEndian32(out, Crc32(out->data() + typeAt, out->size() - typeAt));
}

// zlib header, stored deflate blocks of at most 65535 bytes, Adler-32.
std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out;
  // Five header bytes per full block; the 16 spare bytes cover the last block's header, the two
  // zlib bytes and the four of the Adler-32.
  out.reserve(raw.size() + raw.size() / kMaxStoredBlock * 5 + 16);
  out.push_back(0x78);  // deflate, 32 KiB window
  out.push_back(0x01);  // no dictionary, fastest; (0x78 << 8 | 0x01) % 31 == 0
  size_t at = 0;
  // The body runs once even for empty input, because the stream needs a block marked as last.
  do {
    const size_t length = raw.size() - at < kMaxStoredBlock ? raw.size() - at : kMaxStoredBlock;
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    // Length and its complement go low byte first, unlike the big-endian PNG fields. For 70000 raw
    // bytes the second block holds 4465 (0x1171), written as 71 11 8E EE.
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(~length));
    out.push_back(static_cast<uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  PutBigEndian32(&out, Adler32(raw.data(), raw.size()));
  return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  const size_t rowBytes = static_cast<size_t>(image.width) * 3;
  // The row copies below rely on this exact size; a 2 by 2 image must have 12 bytes and gives 14
  // raw ones.
  if (image.pixels.size() != rowBytes * static_cast<size_t>(image.height)) return {};

  std::vector<uint8_t> header;
  PutBigEndian32(&header, static_cast<uint32_t>(image.width));
  PutBigEndian32(&header, static_cast<uint32_t>(image.height));
  header.push_back(8);  // bit depth
  header.push_back(2);  // colour type: RGB
  header.push_back(0);  // deflate
  header.push_back(0);  // adaptive filtering, filter 0 on every row
  header.push_back(0);  // no interlace

  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(kFilterNone);
    const uint8_t* row = image.pixels.data() + rowBytes * static_cast<size_t>(y);
    raw.insert(raw.end(), row, row + rowBytes);
  }

  std::vector<uint8_t> file(kSignature, kSignature + sizeof(kSignature));
  PutChunk(&file, "IHDR", header);
  PutChunk(&file, "IDAT", ZlibStored(raw));
  PutChunk(&file, "IEND", {});
  return file;
}

bool WritePngFile(const std::string& path, const RgbImage& image) {
  const std::vector<uint8_t> bytes = EncodePng(image);
  if (bytes.empty()) return false;
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // Buffered data may fail to reach the disk only at the close, so its result counts too;
  // release() keeps Closer from closing the file a second time.
  const bool closed = std::fclose(file.release()) == 0;
  if (written && closed) return true;
  std::remove(path.c_str());  // no half-written picture
  return false;
}

}  // namespace testbed
