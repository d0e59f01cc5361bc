// Seedable uniform integers; one seed makes a whole run repeatable.
#pragma once
#include <cstdint>

namespace eng {

class Random {
public:
    static void seed(uint64_t s);
    // Uniform integer in [a, b); returns a when the range is empty.
    static int range(int a, int b);
    // Uniform float in [0, 1).
    static float value();
};

}  // namespace eng
