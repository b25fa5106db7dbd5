#include "common/win/whole_list_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tanz {
namespace {

constexpr int kPoison = -7;

// A source of entries 0..size-1 that fills like EnumProcessModules and records the
// capacities it was offered; it may grow by `growth` entries after each call.
struct ListSource {
  explicit ListSource(std::size_t initial_size, std::size_t growth_per_call = 0)
      : size(initial_size), growth(growth_per_call) {}

  std::size_t size;
  std::size_t growth;
  std::vector<std::size_t> offered;

  bool Fill(int* buffer, std::size_t capacity, std::size_t* held) {
    offered.push_back(capacity);
    std::fill(buffer, buffer + capacity, kPoison);
    for (std::size_t i = 0; i < std::min(capacity, size); ++i) buffer[i] = static_cast<int>(i);
    *held = size;
    size += growth;
    return true;
  }
};

std::vector<int> Sequence(std::size_t count) {
  std::vector<int> v(count);
  for (std::size_t i = 0; i < count; ++i) v[i] = static_cast<int>(i);
  return v;
}

TEST(ReadWholeList, ReadsEveryEntryWhateverTheStartingCapacity) {
  struct Case {
    std::size_t entries;
    std::size_t initial_capacity;
    std::size_t calls;
  } const kCases[] = {
      {0, 256, 1},     // nothing held
      {10, 256, 1},    // fits at once
      {256, 256, 1},   // exactly full
      {257, 256, 2},   // one more than the first buffer
      {1000, 256, 2},  // far more modules than the first buffer
      {5, 0, 2},       // a zero capacity still starts with room for one
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.entries << " entries, first buffer " << c.initial_capacity);
    ListSource source(c.entries);
    const auto list = ReadWholeList<int>(
        [&](int* b, std::size_t cap, std::size_t* held) { return source.Fill(b, cap, held); },
        c.initial_capacity);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, Sequence(c.entries));
    EXPECT_EQ(source.offered.size(), c.calls);
  }
}

TEST(ReadWholeList, KeepsUpWithAListThatGrowsBetweenCalls) {
  ListSource source(300, 5);
  const auto list = ReadWholeList<int>(
      [&](int* b, std::size_t cap, std::size_t* held) { return source.Fill(b, cap, held); }, 256);
  ASSERT_TRUE(list.has_value());
  // The second call saw 305 entries in a buffer sized for 300 plus room to grow.
  EXPECT_EQ(*list, Sequence(305));
  EXPECT_EQ(source.offered.size(), 2u);
}

TEST(ReadWholeList, GivesUpOnAListThatOutrunsEveryBuffer) {
  ListSource source(300, 1000);
  const auto list = ReadWholeList<int>(
      [&](int* b, std::size_t cap, std::size_t* held) { return source.Fill(b, cap, held); }, 256,
      4);
  EXPECT_FALSE(list.has_value());
  EXPECT_EQ(source.offered.size(), 4u);
}

TEST(ReadWholeList, FailsWhenTheSourceFails) {
  int calls = 0;
  const auto list = ReadWholeList<int>(
      [&](int*, std::size_t, std::size_t*) {
        ++calls;
        return false;
      },
      256);
  EXPECT_FALSE(list.has_value());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tanz
