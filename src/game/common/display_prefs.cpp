/*
 * Reads the two display settings through checks that replace an unusable stored value with a
 * fallback, and copies the results into the engine's World. The setters store first and then call
 * Apply, which reads everything back through the same checked getters, so a bad stored value does
 * not reach the World.
 */
#include "game/common/display_prefs.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/platform.h"
#include "game/common/game_context.h"
#include "game/common/prefs.h"

using namespace eng;

namespace display {

namespace {
// What was already said about a stored value out of bounds, so a value read every
// flight is reported once a game.
struct Reported {
    bool textSize = false, motion = false;
};

bool offered(int percent) {
    return std::find(kTextSizes.begin(), kTextSizes.end(), percent) != kTextSizes.end();
}
}  // namespace

int TextSize() {
    // Nothing stored is not an error, so the smallest size is returned with no log line.
    if (!prefs::Has(keys::TextSize)) return kTextSizes.front();
    const int stored = prefs::GetInt(keys::TextSize);
    if (offered(stored)) return stored;
    Reported& said = GameContext::current().get<Reported>();
    if (!said.textSize)
        Log::error("Stored text size " + std::to_string(stored) +
                   " is not one of 100, 125 or 150 percent: using 100 until a size is chosen");
    said.textSize = true;
    return kTextSizes.front();
}

void SetTextSize(int percent) {
    if (!offered(percent)) return;
    prefs::SetInt(keys::TextSize, percent);
    Apply();
}

int NextTextSize(int percent) {
    const auto it = std::find(kTextSizes.begin(), kTextSizes.end(), percent);
    // 125 gives 150 and 150 wraps to 100; a size not in the list, such as 110, also gives 100.
    return it == kTextSizes.end() || it + 1 == kTextSizes.end() ? kTextSizes.front() : *(it + 1);
}

bool ReducedMotion() {
    if (prefs::Has(keys::ReducedMotion)) {
        const int stored = prefs::GetInt(keys::ReducedMotion);
        // Any other value falls out of this block to the system's preference below.
        if (stored == 0 || stored == 1) return stored == 1;
        Reported& said = GameContext::current().get<Reported>();
        if (!said.motion)
            Log::error("Stored reduced-motion setting " + std::to_string(stored) +
                       " is neither 0 nor 1: following the system until it is changed");
        said.motion = true;
    }
    return platform::prefersReducedMotion();
}

void SetReducedMotion(bool on) {
    prefs::SetInt(keys::ReducedMotion, on ? 1 : 0);
    Apply();
}

float MotionShare() { return ReducedMotion() ? kReducedMotionShare : 1.0f; }

void Apply() {
    World& w = World::current();
    // Percent becomes a factor: 125 gives 1.25.
    w.textScale = static_cast<float>(TextSize()) / 100.0f;
    w.ambientStill = ReducedMotion();
    w.motionShare = MotionShare();
}

}  // namespace display
