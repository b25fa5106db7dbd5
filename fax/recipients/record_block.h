#pragma once
// Lists of records as the recipient library keeps them: consecutive fixed-size records
// with a separate count. A block grows one record at a time; a removal moves the later
// records down and leaves a zeroed record at the end, so the block keeps its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fax {

// Removes record `index` of a block of `blockBytes` bytes by moving the later records
// down; the last whole record becomes zero. An index outside the block changes nothing.
void RemoveRecordAt(void* block, std::size_t blockBytes, std::size_t recordSize, std::size_t index);

template <class Record>
class RecordBlock {
 public:
  RecordBlock() = default;
  // Takes the first `count` whole records of `bytes`: the count is trusted only as far
  // as they go (a negative count reads as none), and records beyond it are not kept.
  RecordBlock(const std::vector<std::uint8_t>& bytes, long count);

  int count() const { return count_; }
  bool empty() const { return count_ == 0; }
  Record& operator[](int index) { return slots_[static_cast<std::size_t>(index)]; }
  const Record& operator[](int index) const { return slots_[static_cast<std::size_t>(index)]; }

  // Re-allocates the block to count + 1 records (new bytes zero) and returns the new
  // last record. Throws std::bad_alloc and then leaves the block as it was.
  Record& Grow() {
    slots_.resize(static_cast<std::size_t>(count_) + 1, Record{});
    return slots_[static_cast<std::size_t>(count_++)];
  }

  void RemoveAt(int index) {
    if (index < 0 || index >= count_) return;
    RemoveRecordAt(slots_.data(), slots_.size() * sizeof(Record), sizeof(Record), static_cast<std::size_t>(index));
    --count_;
  }

  // The whole block as it lies in memory: the valid records and any zeroed tail.
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(slots_.data()); }
  std::size_t byteSize() const { return slots_.size() * sizeof(Record); }

 private:
  std::vector<Record> slots_;
  int count_ = 0;
};

template <class Record>
RecordBlock<Record>::RecordBlock(const std::vector<std::uint8_t>& bytes, long count) {
  const std::size_t whole = bytes.size() / sizeof(Record);
  const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  const std::size_t kept = wanted < whole ? wanted : whole;
  slots_.resize(kept, Record{});
  if (kept != 0) std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept * sizeof(Record)),
                           reinterpret_cast<std::uint8_t*>(slots_.data()));
  count_ = static_cast<int>(kept);
}

}  // namespace fax
