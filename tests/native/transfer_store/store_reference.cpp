/*
 * Models the image store one pixel at a time and checks a real store against that model. Generated
 * scanner rows go both into the store and through ExpectedRows, which computes a target row and
 * column for each pixel; WriteAndCompare then reads the page back and collects every mismatch as
 * text. The model's rows hold no stride padding and start zeroed, which the 1-bit path and the
 * whole-byte comparisons rely on.
 */
#include "tests/native/transfer_store/store_reference.h"

#include <cstring>
#include <sstream>

namespace store_test {
namespace {

int BytesOf(int bits) { return bits == 1 ? 0 : bits / 8; }

// Pixel x of a row as bytes (one byte 0/1 for 1 bit).
std::vector<uint8_t> GetPixel(const std::vector<uint8_t>& row, int bits, int64_t x) {
  if (bits == 1) return {static_cast<uint8_t>((row[x / 8] >> (7 - x % 8)) & 1)};
  const int n = BytesOf(bits);
  return std::vector<uint8_t>(row.begin() + x * n, row.begin() + (x + 1) * n);
}

void PutPixel(std::vector<uint8_t>& row, int bits, int64_t x, const std::vector<uint8_t>& pixel) {
  if (bits == 1) {
    // Only sets bits and never clears one, so the row must start zeroed and each pixel be put
    // once.
    if (pixel[0]) row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
    return;
  }
  std::memcpy(row.data() + x * BytesOf(bits), pixel.data(), pixel.size());
}

size_t RowBytes(int64_t width, int bits) { return static_cast<size_t>((width * bits + 7) / 8); }
// Bytes of a row rounded up to a multiple of 4: 5 pixels of 24 bits take 15 bytes, padded to 16.
uint64_t Padded(int64_t pixels, int bits) { return (static_cast<uint64_t>(pixels * bits + 7) / 8 + 3) / 4 * 4; }

}  // namespace

Rows MakeScannerRows(int bits, int32_t width, int32_t height, uint32_t seed) {
  Rows rows(static_cast<size_t>(height), std::vector<uint8_t>(RowBytes(width, bits)));
  uint32_t state = seed * 2654435761u + 1;
  for (auto& row : rows) {
    for (auto& byte : row) {
      state = state * 1103515245u + 12345u;
      // The low bits of such a generator repeat after short periods, so the byte is taken from
      // bits 16 to 23.
      byte = static_cast<uint8_t>(state >> 16);
    }
    // Zeroes the bits past the last pixel, as they are in the model's rows, which are compared as
    // whole bytes. For width 10 the mask's low byte is 0xC0, keeping two bits.
    if (bits == 1 && width % 8) row.back() = static_cast<uint8_t>(row.back() & (0xFF00 >> (width % 8)));
  }
  return rows;
}

Rows ExpectedRows(const Rows& scanner, int bits, int32_t scannerWidth, int orientation, bool swap) {
  const int64_t scannerHeight = static_cast<int64_t>(scanner.size());
  // Orientations 4 to 7 exchange the axes, so the page is as wide as the scan is high.
  const bool turned = orientation & 4;
  const int64_t W = turned ? scannerHeight : scannerWidth;
  const int64_t H = turned ? scannerWidth : scannerHeight;
  Rows out(static_cast<size_t>(H), std::vector<uint8_t>(RowBytes(W, bits)));
  for (int64_t a = 0; a < scannerHeight; ++a) {
    for (int64_t x = 0; x < scannerWidth; ++x) {
      std::vector<uint8_t> pixel = GetPixel(scanner[a], bits, x);
      if (swap && (bits == 24 || bits == 48)) {
        // Bytes per sample, 1 or 2. At 48 bits bytes 0 and 1 trade with 4 and 5, so the byte order
        // within a sample survives.
        const int s = bits / 24;
        for (int i = 0; i < s; ++i) std::swap(pixel[i], pixel[2 * s + i]);
      }
      int64_t row = 0, column = 0;
      // Row 0 is the top. For a scan 3 wide and 2 high, orientation 6 gives W = 2 and H = 3, and
      // pixel (0, 0) lands in row 0, column 1: a clockwise quarter turn.
      switch (orientation) {
        case 0: row = a, column = x; break;
        case 1: row = a, column = W - 1 - x; break;
        case 2: row = H - 1 - a, column = W - 1 - x; break;
        case 3: row = H - 1 - a, column = x; break;
        case 4: row = H - 1 - x, column = a; break;
        case 5: row = H - 1 - x, column = W - 1 - a; break;
        case 6: row = x, column = W - 1 - a; break;
        case 7: row = x, column = a; break;
      }
      PutPixel(out[row], bits, column, pixel);
    }
  }
  return out;
}

uint64_t SmallBandFileBytes(int orientation, int32_t storedWidth, int32_t storedHeight, int bits) {
  const uint64_t header = 40 + 4 * static_cast<uint64_t>(tanzelot::PaletteEntriesOf(bits));
  // One byte more than two padded rows, so the room after the header is never an exact multiple of
  // a row. A turned page is measured by its columns instead, since each scanner row becomes one.
  if (!(orientation & 4)) return header + 2 * Padded(storedWidth, bits) + 1;
  if (bits == 1) return header + static_cast<uint64_t>(storedHeight);  // one column, rounded up to 32
  return header + 2 * Padded(storedHeight, bits) + 1;
}

std::vector<uint8_t> FreshHeader(int32_t width, int dpi, int32_t height, int bits) {
  std::vector<uint8_t> header(40 + 4 * static_cast<size_t>(tanzelot::PaletteEntriesOf(bits)));
  // Must run before SetGrayPalette, which is handed nothing but this buffer.
  tanzelot::InitBitmapInfoHeader(width, dpi, height, bits, header.data());
  tanzelot::SetGrayPalette(header.data());
  return header;
}

std::string WriteAndCompare(tanzelot::WQ_MemBuffer& store, const Rows& scanner, int32_t scannerWidth, int orientation,
                            int bits, int dpi, bool swap, bool bottomUp) {
  std::ostringstream problems;
  // Set before the first row is written, as the flags decide how rows are stored.
  store.SetSwapFlags(swap, bottomUp);
  for (size_t a = 0; a < scanner.size(); ++a) {
    if (int status = store.WriteRow(scanner[a].data(), static_cast<int32_t>(a))) {
      problems << "WriteRow " << a << " status " << status << "\n";
    }
  }
  const Rows expected = ExpectedRows(scanner, bits, scannerWidth, orientation, swap);
  const int32_t H = store.height();
  const size_t rowBytes = RowBytes(store.width(), bits);
  // Stops here on a size mismatch, because the loops below index the model's rows by the store's
  // height and row size.
  if (static_cast<size_t>(H) != expected.size() || rowBytes != expected[0].size()) {
    problems << "stored page " << store.width() << " x " << H << " does not match the model\n";
    return problems.str();
  }
  // Every row at once, then each row alone at a wider destination stride.
  std::vector<uint8_t> all(rowBytes * static_cast<size_t>(H), 0xEE);
  if (int status = store.ReadRows(all.data(), 0, H, rowBytes)) problems << "ReadRows status " << status << "\n";
  for (int32_t r = 0; r < H; ++r) {
    if (!std::equal(expected[r].begin(), expected[r].end(), all.begin() + r * rowBytes)) {
      problems << "logical row " << r << " differs\n";
    }
  }
  for (int32_t r = H - 1; r >= 0; --r) {
    std::vector<uint8_t> one(rowBytes + 8, 0xEE);
    // Goes from the last row up, so reading does not depend on the order of writing. The 0xEE
    // after the row must survive, which shows that the spare stride is left alone.
    if (store.ReadRows(one.data(), r, 1, rowBytes + 8) != 0 || !std::equal(expected[r].begin(), expected[r].end(), one.begin()) ||
        one[rowBytes] != 0xEE) {
      problems << "single read of row " << r << " differs\n";
    }
  }
  const uint8_t* header = store.Header();
  const std::vector<uint8_t> fresh = FreshHeader(store.width(), dpi, H, bits);
  if (!header || !std::equal(fresh.begin(), fresh.end(), header)) problems << "header damaged\n";
  // Bands do not keep the page in one block behind the header, so the raw layout is checked for
  // the other storage kinds only.
  if (header && store.storage() != tanzelot::WQ_MemBuffer::Storage::kBands) {
    const uint8_t* rows = header + store.headerSize();
    for (int32_t p = 0; p < H; ++p) {
      const uint8_t* stored = rows + static_cast<size_t>(p) * store.rowStride();
      // Bottom-up, the first row in memory is the page's last: with H = 5, position 0 holds
      // logical row 4.
      const auto& want = expected[bottomUp ? H - 1 - p : p];
      if (!std::equal(want.begin(), want.end(), stored)) problems << "memory position " << p << " differs\n";
      for (size_t i = rowBytes; i < store.rowStride(); ++i) {
        if (stored[i]) problems << "padding of position " << p << " written\n";
      }
    }
  }
  return problems.str();
}

}  // namespace store_test
