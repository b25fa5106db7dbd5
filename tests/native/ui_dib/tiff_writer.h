#pragma once
// A small TIFF writer for test fixtures: one directory at offset 8 (entries sorted by
// tag), the values that do not fit their field after it, then the strip. Either byte
// order; the next-directory offset and every entry can be set to make damaged files.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace tanzelot::test {

class TiffWriter {
 public:
  static constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;

  explicit TiffWriter(bool bigEndian = false) : bigEndian_(bigEndian) {}

  TiffWriter& Shorts(uint16_t tag, const std::vector<uint16_t>& values) {
    std::vector<uint8_t> bytes;
    for (uint16_t v : values) Put16(&bytes, v);
    return Entry(tag, kShort, static_cast<uint32_t>(values.size()), bytes);
  }
  TiffWriter& Long(uint16_t tag, uint32_t value) {
    std::vector<uint8_t> bytes;
    Put32(&bytes, value);
    return Entry(tag, kLong, 1, bytes);
  }
  TiffWriter& Rational(uint16_t tag, uint32_t numerator, uint32_t denominator) {
    std::vector<uint8_t> bytes;
    Put32(&bytes, numerator);
    Put32(&bytes, denominator);
    return Entry(tag, kRational, 1, bytes);
  }
  // Any entry: `payload` goes into the field when it has at most 4 bytes, else after
  // the directory. `count` is written as given.
  TiffWriter& Entry(uint16_t tag, uint16_t type, uint32_t count, const std::vector<uint8_t>& payload) {
    Remove(tag);
    entries_.push_back({tag, type, count, payload, false});
    return *this;
  }
  // Entry 273 (and 279) pointing at `strip`, stored after everything else.
  TiffWriter& Strip(const std::vector<uint8_t>& strip) {
    strip_ = strip;
    Remove(273);
    entries_.push_back({273, kLong, 1, {}, true});
    return Long(279, static_cast<uint32_t>(strip.size()));
  }
  TiffWriter& Remove(uint16_t tag) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [tag](const E& e) { return e.tag == tag; }),
                   entries_.end());
    return *this;
  }
  TiffWriter& NextDirectory(uint32_t offset) {
    next_ = offset;
    return *this;
  }
  TiffWriter& Version(uint16_t version) {
    version_ = version;
    return *this;
  }
  size_t entryCount() const { return entries_.size(); }

  std::vector<uint8_t> Bytes() const {
    std::vector<E> sorted = entries_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const E& a, const E& b) { return a.tag < b.tag; });
    const uint32_t directoryBytes = 2 + 12 * static_cast<uint32_t>(sorted.size()) + 4;
    uint32_t extraAt = 8 + directoryBytes;
    std::vector<uint8_t> extra;
    std::vector<uint32_t> placed(sorted.size(), 0);
    for (size_t i = 0; i < sorted.size(); ++i) {
      if (sorted[i].payload.size() <= 4) continue;
      placed[i] = extraAt + static_cast<uint32_t>(extra.size());
      extra.insert(extra.end(), sorted[i].payload.begin(), sorted[i].payload.end());
      if (extra.size() % 2 != 0) extra.push_back(0);  // values start on word boundaries
    }
    const uint32_t stripAt = extraAt + static_cast<uint32_t>(extra.size());

    std::vector<uint8_t> out;
    out.push_back(bigEndian_ ? 'M' : 'I');
    out.push_back(bigEndian_ ? 'M' : 'I');
    Put16(&out, version_);
    Put32(&out, 8);
    Put16(&out, static_cast<uint16_t>(sorted.size()));
    for (size_t i = 0; i < sorted.size(); ++i) {
      const E& e = sorted[i];
      Put16(&out, e.tag);
      Put16(&out, e.type);
      Put32(&out, e.count);
      if (e.isStrip) {
        Put32(&out, stripAt);
      } else if (e.payload.size() > 4) {
        Put32(&out, placed[i]);
      } else {
        std::vector<uint8_t> field = e.payload;  // left-justified, as stored
        field.resize(4, 0);
        out.insert(out.end(), field.begin(), field.end());
      }
    }
    Put32(&out, next_);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), strip_.begin(), strip_.end());
    return out;
  }

  void Put16(std::vector<uint8_t>* out, uint16_t v) const {
    if (bigEndian_) {
      out->push_back(static_cast<uint8_t>(v >> 8));
      out->push_back(static_cast<uint8_t>(v));
    } else {
      out->push_back(static_cast<uint8_t>(v));
      out->push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  void Put32(std::vector<uint8_t>* out, uint32_t v) const {
    if (bigEndian_) {
      Put16(out, static_cast<uint16_t>(v >> 16));
      Put16(out, static_cast<uint16_t>(v));
    } else {
      Put16(out, static_cast<uint16_t>(v));
      Put16(out, static_cast<uint16_t>(v >> 16));
    }
  }

 private:
  struct E {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::vector<uint8_t> payload;
    bool isStrip;
  };
  bool bigEndian_;
  uint16_t version_ = 42;
  uint32_t next_ = 0;
  std::vector<E> entries_;
  std::vector<uint8_t> strip_;
};

// An uncompressed RGB (3 samples) or premultiplied RGBA (4 samples) picture of
// width x height with the given samples, 96 dpi, one strip.
inline TiffWriter ColourPicture(int32_t width, int32_t height, int samples, const std::vector<uint8_t>& strip,
                                bool bigEndian = false) {
  TiffWriter w(bigEndian);
  w.Long(256, static_cast<uint32_t>(width))
      .Long(257, static_cast<uint32_t>(height))
      .Shorts(258, std::vector<uint16_t>(samples, 8))
      .Shorts(259, {1})
      .Shorts(262, {2})
      .Strip(strip)
      .Shorts(277, {static_cast<uint16_t>(samples)})
      .Long(278, static_cast<uint32_t>(height))
      .Rational(282, 96, 1)
      .Rational(283, 96, 1)
      .Shorts(284, {1})
      .Shorts(296, {2});
  if (samples == 4) w.Shorts(338, {1});
  return w;
}

}  // namespace tanzelot::test
