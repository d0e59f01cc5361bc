/*
 * Shows a banner ad as a strip of UI objects on the local ad host's root object. load() waits for
 * the start gate and then for a host timer, which decides whether the banner filled; show() and
 * hide() only record what is wanted. All three end in sync(), which compares those flags with what
 * is on screen and builds, shows or hides the strip. The strip is tied to the host it was built on
 * by serial, so after a world change sync() builds a new one.
 */
#include "game/ads/local/local_ad_banner.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ads/local/local_ad_host.h"
#include "game/ads/local/local_primary_network.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"

using namespace eng;

namespace {

constexpr float kDpToCanvas = 3.0f;
// About 6.43; build() compares the strip's own width to height with this to choose a layout.
constexpr float kCreativeAspect = 1080.0f / 168.0f;  // ui/ad_banner

// In the top-right corner, where the creative leaves room. Sample ad units say
// they serve test ads right on the mark.
GameObject& adMark(GameObject& parent, Vec2 stripSize, float inset, bool testAd) {
    // A 150-high strip gives 36, while a 750-high box would give 180 and is held at 50.
    const float h = std::clamp(stripSize.y * 0.24f, 34.0f, 50.0f);
    const float w = h * (testAd ? 3.4f : 1.8f);
    // Positions are centre to centre with y upwards. For a 960 by 150 strip, inset 6 and a plain
    // 64.8 by 36 mark, this gives x = 480 - 32.4 - 6 = 441.6 and y = 75 - 18 - 6 = 51.
    const Vec3 pos{stripSize.x / 2 - w / 2 - inset, stripSize.y / 2 - h / 2 - inset, 0};
    GameObject& mark = kit::image(parent, "AdMark", {.sprite = "ui/ad_badge", .pos = pos, .size = {w, h}});
    kit::text(mark, "Label",
              {.text = testAd ? texts::tr("Test Ad") : texts::tr("Ad"),
               .pos = {0, 1, 0},
               .size = {w * 0.86f, h},
               .fontSize = h * 0.62f});
    return mark;
}

}  // namespace

// An unlisted size code falls back to the standard banner. Only the width is capped, so wide
// formats change shape: on a 1080-wide canvas the leaderboard's 2184 by 270 becomes 1080 by 270.
Vec2 LocalBannerCanvasSize(AdSize size) {
    Vec2 dp;
    switch (size) {
        case AdSize::MediumRectangle:
            dp = {300, 250};
            break;
        case AdSize::IABBanner:
            dp = {468, 60};
            break;
        case AdSize::Leaderboard:
            dp = {728, 90};
            break;
        case AdSize::SmartBanner:
            dp = {kCanvasWidth / kDpToCanvas, 50};
            break;
        case AdSize::Banner:
        default:
            dp = {320, 50};
            break;
    }
    return {std::min(dp.x * kDpToCanvas, kCanvasWidth), dp.y * kDpToCanvas};
}

Vec3 LocalBannerCanvasCentre(AdPosition position, Vec2 size) {
    // The origin is the canvas centre. On a 1080-wide canvas a 960-wide strip has its centre at
    // -60 or 60; a full-width strip gets 0 for both, so the corner codes then match plain top and
    // bottom.
    const float left = -kCanvasWidth / 2 + size.x / 2, right = kCanvasWidth / 2 - size.x / 2;
    const float top = kCanvasHeight / 2 - size.y / 2, bottom = -kCanvasHeight / 2 + size.y / 2;
    switch (position) {
        case AdPosition::Bottom:
            return {0, bottom, 0};
        case AdPosition::TopLeft:
            return {left, top, 0};
        case AdPosition::TopRight:
            return {right, top, 0};
        case AdPosition::BottomLeft:
            return {left, bottom, 0};
        case AdPosition::BottomRight:
            return {right, bottom, 0};
        case AdPosition::Center:
            return {0, 0, 0};
        case AdPosition::Top:
        default:
            return {0, top, 0};
    }
}

LocalBannerView::LocalBannerView(std::string adUnitId, AdSize size, AdPosition position,
                                 LocalAdKindSettings kind, std::shared_ptr<local_ads::StartGate> gate)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), kind_(kind), gate_(std::move(gate)) {}

LocalBannerView::~LocalBannerView() {
    // strip() returns null if the host's world has gone, so only a strip that still exists is
    // destroyed.
    if (GameObject* s = strip()) s->world().destroy(s);
}

GameObject* LocalBannerView::strip() const {
    // A strip of an earlier host went with its world; its handle must not be read.
    LocalAdHost* host = LocalAdHost::Live();
    // Host serials start at 1, so the initial 0 matches no host and a banner never built has no
    // strip.
    if (!host || host->serial() != stripHost_) return nullptr;
    GameObject* s = strip_.get();
    // An object already queued for destruction counts as gone, which makes sync() build a fresh
    // one instead of reviving it.
    return s && !s->destroyPending() ? s : nullptr;
}

void LocalBannerView::load(const AdRequest&) {
    // A repeat call while loading or once filled does nothing. After a request that did not fill
    // both flags are false, so load() may be tried again.
    if (loading_ || loaded_) return;
    loading_ = true;
    // A weak hold: a banner the manager let go of has nobody to show it.
    std::weak_ptr<LocalBannerView> weak = weak_from_this();
    double seconds = kind_.loadSeconds;
    double rate = kind_.fillRate;
    // The load time starts when the gate opens, not when load() was called. The object must be
    // owned by a shared_ptr, or the weak hold stays empty and the load never completes.
    gate_->run([weak, seconds, rate] {
        LocalAdHost::Schedule(seconds, [weak, rate] {
            auto self = weak.lock();
            if (!self) return;
            self->loading_ = false;
            self->loaded_ = local_ads::fills(rate);
            if (!self->loaded_) eng::Log::info("Local ad network: the banner did not fill");
            // A hide() made during the load left visible_ false, so the filled banner stays off
            // screen until show().
            self->sync();
        });
    });
}

void LocalBannerView::show() {
    visible_ = true;
    sync();
}

void LocalBannerView::hide() {
    visible_ = false;
    sync();
}

// Safe to call after any flag change, as it works from the current state alone. Hiding keeps the
// strip inactive for reuse rather than destroying it.
void LocalBannerView::sync() {
    GameObject* s = strip();
    if (!loaded_ || !visible_) {
        if (s) s->setActive(false);
        return;
    }
    if (!s) {
        LocalAdHost* host = LocalAdHost::Ensure();
        // Without a running world the flags are kept, so a later show() can still build the strip.
        if (!host) return;
        build(host->gameObject());
        // Must be set before strip() is asked again, since strip() rejects a handle whose serial
        // is not the live host's.
        stripHost_ = host->serial();
        s = strip();
    }
    if (s) s->setActive(true);
}

// Builds without checking for an existing strip; sync() calls it only when there is none.
void LocalBannerView::build(GameObject& layer) {
    const Vec2 size = LocalBannerCanvasSize(size_);
    // The root is the hit area, drawn clear: taps on the banner stop here, taps
    // beside it reach the game.
    GameObject& root = kit::image(layer, "LocalBanner",
                                  {.pos = LocalBannerCanvasCentre(position_, size),
                                   .size = size,
                                   .color = {0, 0, 0, 0},
                                   .raycast = true});
    strip_ = &root;
    const float aspect = size.x / size.y;
    float inset = 6;
    // Accepts about 5.14 to 8.04. On a 1080-wide canvas that takes the standard (6.4), IAB (6.0)
    // and smart (7.2) banners; the leaderboard (4.0) goes to the next branch and the medium
    // rectangle (1.2) to the last.
    if (aspect >= kCreativeAspect * 0.8f && aspect <= kCreativeAspect * 1.25f) {
        // Close to the creative's own shape: it fills the strip.
        kit::image(root, "Creative", {.sprite = "ui/ad_banner", .size = size});
    } else if (aspect >= 2.5f) {
        // Another strip shape: the creative fitted on a card of its colours.
        GameObject& card =
            kit::image(root, "Card", {.sprite = "ui/panel", .size = size, .color = {205, 150, 235, 255}});
        Vec2 room{size.x - 40, size.y - 40};
        // Fits the creative by whichever side runs out first. The leaderboard leaves 1040 by 230,
        // a ratio of 4.52, so width decides and the art is 1040 by about 162.
        Vec2 art = room.x / room.y > kCreativeAspect ? Vec2{room.y * kCreativeAspect, room.y}
                                                     : Vec2{room.x, room.x / kCreativeAspect};
        kit::image(card, "Creative", {.sprite = "ui/ad_banner", .size = art});
        inset = 14;
    } else {
        // A box (medium rectangle): a card with the creative, a line and a button.
        GameObject& card = kit::image(root, "Card", {.sprite = "ui/panel", .size = size});
        // For the 900 by 750 box the art is 852 by about 132.5, hung 24 below the top edge.
        const float artW = size.x - 48, artH = artW / kCreativeAspect;
        kit::image(
            card, "Creative",
            {.sprite = "ui/ad_banner", .pos = {0, size.y / 2 - 24 - artH / 2, 0}, .size = {artW, artH}});
        kit::text(card, "Line",
                  {.text = texts::tr("Match, pop and relax!"),
                   .pos = {0, size.y * 0.02f, 0},
                   .size = {size.x - 80, size.y * 0.16f},
                   .fontSize = size.y * 0.075f});
        kit::button(card, "Play",
                    {.pos = {0, -size.y / 2 + size.y * 0.2f, 0},
                     .size = {size.x * 0.5f, size.y * 0.22f},
                     .label = texts::tr("PLAY FREE"),
                     .fontSize = size.y * 0.07f});
        inset = 14;
    }
    // Added to the root in every layout, with the inset the chosen branch left. A sample ad unit
    // gets the wider label: 170 instead of 90 at the full height of 50.
    adMark(root, size, inset, IsLocalSampleAdUnit(adUnitId_));
}
