/*
 * Keeps the times and moments of past interstitials and turns them into a yes or no for the next
 * one, as a reason for the log where an empty string means yes. asked() must come before the
 * declineReason() and shown() that belong to it, because both read the moment it stored. Times are
 * readings of the live host's clock, so they count only while the host with the stored serial is
 * live. presentAfterMoment() is separate from the cap: it delays a show and drops it if the screen
 * changes.
 */
#include "game/ads/local/local_ad_pacing.h"

#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/world.h"
#include "game/ads/local/local_ad_host.h"
#include "game/common/game_context.h"

namespace local_ads {

namespace {

// Off the board and the heads-up display, under the dim layer of any panel: what
// is topmost here tells one screen from the next.
constexpr eng::Vec2 kSamplePoint{-535, 0};

// Packs the topmost object's id into one number, index in the high half and gen in the low one:
// index 5, gen 2 gives 0x500000002. The cast comes before the shift so the index is not shifted
// out. With nothing hit the result is 0, so two empty samples compare as the same screen.
std::uint64_t topAtSample(eng::World& w) {
    eng::GameObject* hit = w.raycast(kSamplePoint);
    return hit ? (static_cast<std::uint64_t>(hit->id().index) << 32 | hit->id().gen) : 0;
}

}  // namespace

InterstitialCap& InterstitialCap::Shared() { return GameContext::current().get<InterstitialCap>(); }

namespace {

// Rounds down, so 419.9 s elapsed is logged as 419 and does not look like a 420 s limit already
// met.
std::string whole(double s) { return std::to_string(static_cast<long long>(std::floor(s))); }

}  // namespace

void InterstitialCap::asked(AdMoment moment) {
    moment_ = moment;
    LocalAdHost* host = LocalAdHost::Live();
    if (moment == AdMoment::Pause && host) {
        // declineReason() skips the pause rule for a host it does not know, so the press has to
        // adopt the live host first. Shows recorded on another host's clock cannot be compared
        // with this one and are dropped.
        if (!onHost(host)) {
            host_ = host->serial();
            shownAt_.clear();
        }
        pressedPause_ = true;
        pausedAt_ = host->now();
    }
    if (moment == AdMoment::LevelEnd) {
        // Shifts the level-end history by one. If level end 1 had an ad, asking at level end 2
        // sets lastLevelEndHadOne_ and declines; asking at level end 3 shifts in a false and
        // allows one again.
        lastLevelEndHadOne_ = levelEndHasOne_;
        levelEndHasOne_ = false;
    }
}

// At 42.7 s of a first session with a 180 s limit this gives "42 s into a first session (none in
// its first 180 s)", or the same with a comma when inParentheses is false. Without a live host
// there is no clock, and the rule does not apply.
std::string InterstitialCap::quietOpening(const LocalInterstitialPacing& pacing, bool inParentheses) const {
    LocalAdHost* host = LocalAdHost::Live();
    if (!host) return {};
    const double quiet =
        firstSession_ ? pacing.firstSessionQuietSeconds : pacing.returningSessionQuietSeconds;
    if (host->now() >= quiet) return {};
    return whole(host->now()) + " s into a " + (firstSession_ ? "first " : "") + "session" +
           (inParentheses ? " (" : ", ") + "none in its first " + whole(quiet) + " s" +
           (inParentheses ? ")" : "");
}

std::string InterstitialCap::noFillReason(const LocalInterstitialPacing& pacing) const {
    if (inFirstLevel(pacing)) return "during the first level";
    return quietOpening(pacing, false);
}

// The first matching rule wins, so the order decides which reason is logged. The first two rules
// stand before the host check because they need no recorded history; the later ones compare stored
// times and are skipped on a host that has none.
std::string InterstitialCap::declineReason(const LocalInterstitialPacing& pacing) const {
    if (inFirstLevel(pacing)) return "none during the first level";
    if (std::string quiet = quietOpening(pacing, true); !quiet.empty()) return quiet;
    LocalAdHost* host = LocalAdHost::Live();
    if (!host || !onHost(host)) return {};
    const double now = host->now();
    if (pressedPause_ && now - pausedAt_ < pacing.quietAfterPauseSeconds)
        return whole(now - pausedAt_) + " s after the player pressed Pause (none within " +
               whole(pacing.quietAfterPauseSeconds) + " s of it)";
    if (moment_ == AdMoment::LevelEnd && pacing.noTwoLevelEndsInARow && lastLevelEndHadOne_)
        return "the last level end had one (not two in a row)";
    if (!shownAt_.empty() && now - shownAt_.back() < pacing.minSecondsBetween)
        return whole(now - shownAt_.back()) + " s since the last one (" + whole(pacing.minSecondsBetween) +
               " s apart)";
    if (pacing.maxPerWindow > 0) {
        int recent = 0;
        // With 4 per 1800 s and shows at 200, 620, 1040 and 1460, a request at 1880 still counts
        // four and is declined. At 2000 the first is exactly 1800 s old, no longer counts, and the
        // request passes.
        for (double at : shownAt_) recent += now - at < pacing.windowSeconds;
        if (recent >= pacing.maxPerWindow)
            return std::to_string(recent) + " in the last " + whole(pacing.windowSeconds) + " s (at most " +
                   std::to_string(pacing.maxPerWindow) + ")";
    }
    return {};
}

// Call this when the ad is really on screen, not when it is requested: the gap and the window are
// measured from here.
void InterstitialCap::shown(const std::string& who, const LocalInterstitialPacing& pacing) {
    LocalAdHost* host = LocalAdHost::Live();
    if (!host) return;
    if (!onHost(host)) {
        host_ = host->serial();
        shownAt_.clear();
        pressedPause_ = false;
    }
    shownAt_.push_back(host->now());
    // Credits the show to the latest asked() moment; the next level end reads this flag.
    if (moment_ == AdMoment::LevelEnd) levelEndHasOne_ = true;
    int recent = 0;
    for (double at : shownAt_) recent += host->now() - at < pacing.windowSeconds;
    eng::Log::info(who + " is on screen, " + std::to_string(recent) + " in the last " +
                   whole(pacing.windowSeconds) + " s");
}

// The first-level query set by the game is kept, and the session counts as a returning one
// afterwards.
void InterstitialCap::reset() {
    firstSession_ = false;
    host_ = 0;
    shownAt_.clear();
    moment_ = AdMoment::Unspecified;
    pressedPause_ = false;
    pausedAt_ = 0;
    lastLevelEndHadOne_ = levelEndHasOne_ = false;
}

std::string momentLine(const std::string& who, const LocalInterstitialPacing& pacing) {
    char seconds[32];
    // %g drops trailing zeros, so 1.0 prints as "1" and 1.5 as "1.5".
    std::snprintf(seconds, sizeof seconds, "%g", pacing.showDelaySeconds);
    return who + " opens in " + seconds + " s if the screen it was asked over stays";
}

void presentAfterMoment(LocalAdHost& host, const LocalInterstitialPacing& pacing,
                        std::function<void()> present, std::function<void()> cancelled) {
    // Copied out because the lambdas run after this call returns, when the pacing reference may no
    // longer be valid.
    const double delay = pacing.showDelaySeconds;
    // The screen is sampled on the next frame: the caller shows its panel right
    // after asking for the ad.
    host.post([delay, present = std::move(present), cancelled = std::move(cancelled)]() mutable {
        // The host is looked up again at each step instead of capturing the parameter, since it
        // may have gone by the time the callback runs.
        LocalAdHost* h = LocalAdHost::Live();
        if (!h) return;
        const std::uint64_t screen = topAtSample(h->world());
        h->after(delay, [screen, present = std::move(present), cancelled = std::move(cancelled)] {
            LocalAdHost* now = LocalAdHost::Live();
            // The ad opens only if the same object, by index and gen, is still topmost and no
            // other full-screen ad is up.
            if (!now || now->showingFullScreen() || topAtSample(now->world()) != screen) {
                if (cancelled) cancelled();
                return;
            }
            present();
        });
    });
}

}  // namespace local_ads
