#include "engine/random.h"

#include <mutex>
#include <random>

namespace eng {
namespace {

// The integer and float mappings below are our own rather than the standard
// distributions, whose output differs between standard libraries: one seed must
// replay the same run on every build.
struct RandomState {
    std::mutex mutex;
    std::mt19937_64 engine{1};
};

RandomState& state() {
    static RandomState s;
    return s;
}

int rangeOf(std::mt19937_64& engine, int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Reject the top sliver of the 64-bit range so every value is equally likely.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t r;
    do {
        r = engine();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

}  // namespace

void Random::seed(uint64_t s) {
    RandomState& st = state();
    std::lock_guard<std::mutex> lock(st.mutex);
    st.engine.seed(s);
}

int Random::range(int a, int b) {
    RandomState& st = state();
    std::lock_guard<std::mutex> lock(st.mutex);
    return rangeOf(st.engine, a, b);
}

float Random::value() {
    RandomState& st = state();
    std::lock_guard<std::mutex> lock(st.mutex);
    // 24 random bits fill a float mantissa exactly, so the result stays below 1.
    return static_cast<float>(st.engine() >> 40) * (1.0f / 16777216.0f);
}

struct RandomStream::Engine {
    std::mt19937_64 engine;
};

RandomStream::RandomStream(uint64_t seed) : engine_(new Engine{std::mt19937_64(seed)}) {}
RandomStream::~RandomStream() { delete engine_; }
int RandomStream::range(int a, int b) { return rangeOf(engine_->engine, a, b); }

}  // namespace eng
