/*
 * Builds and drives the scroll cues of a tall board: tinted bands stacked into a fade, and a track
 * with a thumb. Awake makes them hidden; Update reads the ScrollView on the same object and
 * reworks them when its range, its offset or the sizes change. The two queries report what Update
 * last switched on.
 */
#include "game/board/board_scroll_hint.h"

#include <algorithm>

#include "engine/ui.h"
#include "engine/world.h"

using namespace eng;

namespace {
constexpr int kFadeBands = 10;
constexpr float kFadeHeight = 150;  // about one row
constexpr Color kBoardTint{236, 243, 247, 255};
constexpr float kTrackWidth = 8, kTrackInset = 40;
}  // namespace

void BoardScrollHint::Awake() {
    GameObject& area = gameObject();
    const float top = area.size().y / 2;
    for (int i = 0; i < kFadeBands; ++i) {
        GameObject& band = world().createObject("TopFade", &area);
        const float h = kFadeHeight / kFadeBands;
        // One unit taller than its step of 15, so neighbouring bands overlap without a seam. In a
        // 600-high area their centres run from 292.5 down to 157.5.
        band.setSize({area.size().x, h + 1});
        band.setLocalPosition({0, top - h * (static_cast<float>(i) + 0.5f), 0});
        auto* img = band.addComponent<Image>();
        img->raycastTarget = false;
        band.setActive(false);
        fade_.emplace_back(&band);
    }
    GameObject& track = world().createObject("ScrollTrack", &area);
    track.setSize({kTrackWidth, area.size().y - 2 * kTrackInset});
    track.setLocalPosition({area.size().x / 2 - 12, 0, 0});  // in the frame margin, right of the tiles
    auto* t = track.addComponent<Image>();
    t->raycastTarget = false;
    t->color = {40, 60, 90, 60};
    track.setActive(false);
    track_ = ObjectRef(&track);
    GameObject& thumb = world().createObject("ScrollThumb", &track);
    thumb.setSize({kTrackWidth, 0});
    auto* th = thumb.addComponent<Image>();
    th->raycastTarget = false;
    th->color = {52, 84, 128, 220};
    thumb_ = ObjectRef(&thumb);
}

void BoardScrollHint::Update() {
    auto* scroll = gameObject().getComponent<ScrollView>();
    if (!scroll) return;
    const float max = scroll->maxOffset(), off = scroll->offset();
    const float viewHeight = gameObject().size().y, trackLength = track_ ? track_->size().y : 0;
    if (max == shownMax_ && off == shownOffset_ && viewHeight == shownView_ && trackLength == shownTrack_)
        return;
    shownMax_ = max;
    shownOffset_ = off;
    shownView_ = viewHeight;
    shownTrack_ = trackLength;
    // The offset counts up from the bottom, so the rest of the range lies above: range 200 at
    // offset 125 hides 75, half strength.
    const float hiddenAbove = max - off;
    // Full strength once a row or more is hidden; the fade leaves as the top comes into view.
    const float strength = std::clamp(hiddenAbove / kFadeHeight, 0.0f, 1.0f);
    for (int i = 0; i < kFadeBands; ++i) {
        GameObject* band = fade_[static_cast<size_t>(i)].get();
        if (!band) continue;
        band->setActive(strength > 0);
        const float k = 1 - static_cast<float>(i) / kFadeBands;  // opaque at the very top
        Color c = kBoardTint;
        // The falloff is squared: at full strength band 0 gets alpha 235 and band 5 gets 58.
        c.a = static_cast<uint8_t>(235 * k * k * strength);
        band->getComponent<Image>()->color = c;
    }
    GameObject* track = track_.get();
    GameObject* thumb = thumb_.get();
    if (!track || !thumb) return;
    track->setActive(max > 0);
    // With no range there is nothing to show, and the division by max below needs it above zero.
    if (max <= 0) return;
    const float view = gameObject().size().y;
    const float len = track->size().y;
    // The thumb is to its track as the view is to the whole board, but at least 40 long. View 600,
    // range 200 and track 520 give 390, centred at -65 for offset 0 and at 65 for offset 200.
    const float thumbLen = std::max(40.0f, len * view / (view + max));
    thumb->setSize({thumb->size().x, thumbLen});
    // Offset 0 shows the bottom rows: the thumb sits at the bottom of its track.
    const Vec3 p = thumb->localPosition();
    thumb->setLocalPosition({p.x, -len / 2 + thumbLen / 2 + (len - thumbLen) * (off / max), p.z});
}

// Update switches the bands together, so the first speaks for the rest.
bool BoardScrollHint::fadeShown() const { return !fade_.empty() && fade_[0] && fade_[0]->activeSelf(); }
bool BoardScrollHint::indicatorShown() const { return track_ && track_->activeSelf(); }
