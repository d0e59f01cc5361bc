// Stored counters are 32-bit: sums stop at the limit instead of wrapping negative.
#pragma once
#include <cstdint>
#include <limits>

namespace coins {

inline int32_t add(int32_t a, int32_t b) {
    const int64_t s = static_cast<int64_t>(a) + b;
    if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(s);
}

}  // namespace coins
