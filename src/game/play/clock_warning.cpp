/*
 * Each frame this reads the level's clock and star from GameManager, settles on one of three
 * states, and paints the bar and the last star to match. Nothing changes until a level with a
 * positive starting time is found. The relaxed look is laid over the state's colours afterwards,
 * so the order of steps in Update matters.
 */
#include "game/play/clock_warning.h"

#include <cmath>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/board/game_manager.h"
#include "game/common/prefs.h"

using namespace eng;

namespace {
constexpr Color kCalm{255, 255, 255, 255};
constexpr Color kPulseLow{255, 225, 205, 255};
constexpr Color kStarGone{140, 140, 150, 200};
constexpr Color kStanding{170, 170, 180, 160};

}  // namespace

void ClockWarning::Update() {
    const GameManager* gm = world().findComponent<GameManager>();
    if (!gm || gm->GameStartingTime <= 0) return;
    const float f = gm->GameTime / gm->GameStartingTime;
    // A clock stopped partway still counts as started, because its time is below the full value.
    const bool started = gm->TimeCountdownStart || gm->GameTime < gm->GameStartingTime;
    const bool lit = tile::showsSprite(gm->star1, gm->starfill);
    State s = State::Calm;
    // An unlit star outranks the time test. With warnBand at 0.1 the warning starts below 0.35 of
    // the clock: under 21 of 60.
    if (started && !lit)
        s = State::NoStarLeft;
    else if (started && f < 0.25f + warnBand)
        s = State::LastStarGoing;
    state_ = s;

    // The pulse follows real time, so it keeps beating over a paused clock.
    phase_ += world().time().unscaledDeltaTime;
    // Maps the sine from -1..1 to 0..1, at 2.2 beats a second; the star then swells between 1 and
    // 1.22.
    const float beat = 0.5f + 0.5f * static_cast<float>(std::sin(phase_ * 2 * 3.14159265 * 2.2));
    Image* bar = fill ? fill->getComponent<Image>() : nullptr;
    Image* star = lastStar ? lastStar->getComponent<Image>() : nullptr;
    auto face = [bar](const SpriteRef& sprite) {
        if (bar && sprite && bar->sprite != sprite) bar->sprite = sprite;
    };
    switch (s) {
        case State::Calm:
            face(calmFill);
            if (bar) bar->color = kCalm;
            if (star) star->color = kCalm;
            if (lastStar) lastStar->setScale(1);
            break;
        case State::LastStarGoing:
            face(goingFill);
            if (bar) bar->color = mix(kCalm, kPulseLow, beat);
            if (star) star->color = kCalm;
            if (lastStar) lastStar->setScale(1 + 0.22f * beat);
            break;
        case State::NoStarLeft:
            face(goneFill);
            if (bar) bar->color = kCalm;
            if (star) star->color = kStarGone;
            if (lastStar) lastStar->setScale(0.85f);
            break;
    }
    // Before its first tap a level shows the setting it will take.
    const bool relaxed = gm->RelaxedTaken ? gm->Relaxed : prefs::GetInt(keys::Relaxed) == 1;
    // Must follow the switch, which sets the bar's colour again every frame.
    if (relaxed && bar) bar->color = kStanding;
    // The note and the side stars are touched only when the setting changes.
    if (relaxed != relaxedShown_) {
        relaxedShown_ = relaxed;
        if (relaxedNote) relaxedNote->setActive(relaxedShown_);
        for (const ObjectRef& o : {secondStar, thirdStar})
            if (Image* img = o ? o->getComponent<Image>() : nullptr)
                img->color = relaxedShown_ ? kStarGone : kCalm;
    }
}
