// Arithmetic on stored 32-bit counters: a sum past the limits stops at the limit
// instead of wrapping (signed overflow is undefined behaviour, and a wrapped coin
// balance would turn negative).
#pragma once
#include <cstdint>
#include <limits>

namespace eng {

constexpr int32_t saturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace eng
