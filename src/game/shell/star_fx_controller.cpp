#include "game/shell/star_fx_controller.h"

#include "engine/world.h"
#include "game/common/game_context.h"

using namespace eng;

namespace {
struct LatestSequencer {
    Handle<starFxController> handle;
};

GameObject* entry(const std::vector<ObjectRef>& stars, int i) {
    return i >= 0 && i < static_cast<int>(stars.size()) ? stars[i].get() : nullptr;
}
}  // namespace

Handle<starFxController>& starFxController::myStarFxController() {
    return GameContext::current().get<LatestSequencer>().handle;
}

void starFxController::Awake() { myStarFxController() = Handle<starFxController>(this); }

// A handle outliving its world could read a later world's object in the same slot.
void starFxController::OnDestroy() {
    if (myStarFxController().get() == this) myStarFxController() = nullptr;
}

void starFxController::Start() { Reset(); }

void starFxController::Reset() {
    for (int i = 0; i < 3; ++i)
        if (GameObject* s = entry(starFX, i)) s->setActive(false);
    currentEa = 0;
    isEnd = false;
    currentDelay = delay;
}

void starFxController::Update() {
    if (!isEnd) {
        currentDelay -= static_cast<float>(world().time().deltaTime);
        // A hair of slack: 0.5 s made of 0.1 s frames must not land a frame late.
        if (currentDelay <= 1e-5f) {
            if (currentEa == ea) {
                isEnd = true;
                currentEa = 0;
                currentDelay = delay;
            } else {
                currentDelay = delay;
                if (GameObject* s = entry(starFX, currentEa)) s->setActive(true);
                currentEa += 1;
            }
        }
    }
    if (world().downKey()) Reset();
}
