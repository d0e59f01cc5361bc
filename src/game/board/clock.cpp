// The level clock and its stars.
#include "game/board/game_manager.h"
#include "game/common/daily_run.h"

using namespace eng;

namespace {
void setStar(const ObjectRef& star, const SpriteRef& sprite) {
    if (!star) return;
    Image* img = star->getComponent<Image>();
    if (img && img->sprite != sprite) img->sprite = sprite;
}
}  // namespace

void GameManager::TimeCounter() {
    const float dt = static_cast<float>(world().time().deltaTime);
    if (TimeCountdownStart && GameTime > 0) {
        if (!ClockHeld && !Relaxed) GameTime -= dt * DropTimeSpeed;
        // The daily board's taps are timed by the clock's running, so a replay at any
        // frame rate meets the clock where the player did.
        if (Daily && !ClockHeld) DailyRun::current().clockSeconds += dt;
        if (TimeFillBar)
            if (auto* img = TimeFillBar->getComponent<Image>())
                img->setFillAmount(GameTime / GameStartingTime);
        // A bonus waits in its flag until the clock runs, and is used up even when the clock is
        // full. Added before the fraction is taken, it can relight a star in the same frame: of
        // 120 seconds, 58 left light one star, 5 more make 0.525 and light two.
        if (BonusTimeAddedBool) {
            if (GameTime < GameStartingTime) GameTime += BonusTimeAdded;
            BonusTimeAddedBool = false;
        }
        const float f = GameTime / GameStartingTime;
        if (f >= 0.75f) {
            setStar(star3, starfill);
            setStar(star2, starfill);
            setStar(star1, starfill);
        } else if (f >= 0.5f) {
            setStar(star3, starempty);
            setStar(star2, starfill);
            setStar(star1, starfill);
        } else if (f >= 0.25f) {
            setStar(star2, starempty);
            setStar(star1, starfill);
        } else {
            setStar(star1, starempty);
        }
    } else if (GameTime <= 0) {
        // Reached on every frame while the time is out, even with the clock stopped; LevelFailed
        // itself turns away repeats and won boards.
        LevelFailed();
    }
    // Outside the branches above, so the hint's rest also passes while the clock stands.
    if (Hintcooldowntime > 0) Hintcooldowntime -= dt;
}

// A pause during the win's wait stops the clock for good, so the stars stay as they were.
void GameManager::SetClockRunning(bool running) {
    TimeCountdownStart = running && boardEnd == BoardEnd::Open;
}

// Reads the pictures TimeCounter last set, not GameTime, so the result matches what the player
// sees.
int GameManager::LitStars() const {
    if (tile::showsSprite(star3, starfill)) return 3;
    if (tile::showsSprite(star2, starfill)) return 2;
    return tile::showsSprite(star1, starfill) ? 1 : 0;
}
