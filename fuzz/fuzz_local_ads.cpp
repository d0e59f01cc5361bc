// The local ad network file: a result whose values lie in their documented ranges,
// or a reason; never a crash.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "game/ads/local/local_ad_settings.h"

namespace {
// Parses the input as ad settings and checks that a refusal carries a reason, or that the accepted
// durations and rates lie within these limits, both ends included. The helpers are written as
// "inside the range", so NaN fails them too.
bool seconds(double v) { return v >= 0 && v <= 86400; }
bool rate(double v) { return v >= 0 && v <= 1; }
bool kind(const LocalAdKindSettings& k) { return seconds(k.loadSeconds) && rate(k.fillRate); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto s = LocalAdNetworkSettings::Parse(text, error);
    if (!s) {
        FUZZ_CHECK(!error.empty(), "a refused file has a reason");
        return 0;
    }
    FUZZ_CHECK(kind(s->interstitial) && kind(s->banner) && kind(s->rewarded), "kinds in range");
    FUZZ_CHECK(seconds(s->interstitialCloseAfterSeconds) && seconds(s->rewardedVideoSeconds),
               "countdowns in range");
    // Placements carry their own values, so they are checked one by one; a file with none passes
    // here.
    for (const auto& [name, p] : s->placements)
        FUZZ_CHECK(seconds(p.readyAfterSeconds) && rate(p.fillRate) && seconds(p.closeAfterSeconds) &&
                       seconds(p.videoSeconds),
                   "placements in range");
    return 0;
}
