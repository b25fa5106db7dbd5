#pragma once
// Results of the image filters and their translation into status codes of the data
// source. The two sets differ where it hurts: a filter's 2 is "bad argument" and its 3
// "value out of range", while for the data source 2 is the bad parameter and 3 the
// wrong state.
namespace tanzelot {

namespace filter_status {
constexpr int kOk = 0;
constexpr int kNoMemory = 1;
constexpr int kBadArgument = 2;  // missing object or buffer
constexpr int kOutOfRange = 3;   // value out of range or wrong state
}  // namespace filter_status

// 0 -> 0, 1 -> 1, 2 -> 3, 3 -> 2, anything else -> 255.
int MapFilterStatus(int filterStatus);

}  // namespace tanzelot
