// Seedable uniform integers; one seed makes a whole run repeatable.
#pragma once
#include <cstdint>

namespace eng {

// One stream of draws of its own, apart from the game-wide one: a board built from a
// seed draws the same whatever else draws meanwhile.
class RandomStream {
public:
    explicit RandomStream(uint64_t seed);
    ~RandomStream();
    RandomStream(const RandomStream&) = delete;
    RandomStream& operator=(const RandomStream&) = delete;
    // As Random::range.
    int range(int a, int b);

private:
    struct Engine;
    Engine* engine_;
};

class Random {
public:
    static void seed(uint64_t s);
    // Uniform integer in [a, b); returns a when the range is empty.
    static int range(int a, int b);
    // Uniform float in [0, 1).
    static float value();
};

}  // namespace eng
