#include "game/ads/local/local_ad_pacing.h"

#include <cmath>
#include <cstdio>

#include "engine/world.h"
#include "game/ads/local/local_ad_host.h"

namespace local_ads {

namespace {

// Off the board and the heads-up display, under the dim layer of any panel: what
// is topmost here tells one screen from the next.
constexpr eng::Vec2 kSamplePoint{-535, 0};

std::uint64_t topAtSample(eng::World& w) {
    eng::GameObject* hit = w.raycast(kSamplePoint);
    return hit ? (static_cast<std::uint64_t>(hit->id().index) << 32 | hit->id().gen) : 0;
}

}  // namespace

InterstitialCap& InterstitialCap::Shared() {
    static InterstitialCap cap;
    return cap;
}

std::string InterstitialCap::declineReason(const LocalInterstitialPacing& pacing) const {
    if (inFirstLevel(pacing)) return "none during the first level";
    LocalAdHost* host = LocalAdHost::Live();
    if (!host) return {};
    auto whole = [](double s) { return std::to_string(static_cast<long long>(std::floor(s))); };
    if (firstSession_ && host->now() < pacing.firstSessionQuietSeconds)
        return whole(host->now()) + " s into a first session (none in its first " +
               whole(pacing.firstSessionQuietSeconds) + " s)";
    if (!hasShown_ || host->serial() != shownOnHost_) return {};
    const double since = host->now() - shownAt_;
    if (since >= pacing.minSecondsBetween) return {};
    return whole(since) + " s since the last one (" + whole(pacing.minSecondsBetween) + " s apart)";
}

void InterstitialCap::shown() {
    LocalAdHost* host = LocalAdHost::Live();
    if (!host) return;
    hasShown_ = true;
    shownOnHost_ = host->serial();
    shownAt_ = host->now();
}

void InterstitialCap::reset() {
    firstSession_ = false;
    hasShown_ = false;
    shownOnHost_ = 0;
    shownAt_ = 0;
}

std::string momentLine(const std::string& who, const LocalInterstitialPacing& pacing) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", pacing.showDelaySeconds);
    return who + " opens in " + seconds + " s if the screen it was asked over stays";
}

void presentAfterMoment(LocalAdHost& host, const LocalInterstitialPacing& pacing,
                        std::function<void()> present, std::function<void()> cancelled) {
    const double delay = pacing.showDelaySeconds;
    // The screen is sampled on the next frame: the caller shows its panel right
    // after asking for the ad.
    host.post([delay, present = std::move(present), cancelled = std::move(cancelled)]() mutable {
        LocalAdHost* h = LocalAdHost::Live();
        if (!h) return;
        const std::uint64_t screen = topAtSample(h->world());
        h->after(delay, [screen, present = std::move(present), cancelled = std::move(cancelled)] {
            LocalAdHost* now = LocalAdHost::Live();
            if (!now || now->showingFullScreen() || topAtSample(now->world()) != screen) {
                if (cancelled) cancelled();
                return;
            }
            present();
        });
    });
}

}  // namespace local_ads
