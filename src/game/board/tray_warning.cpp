#include "game/board/tray_warning.h"

#include <cmath>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/board/game_manager.h"
#include "game/common/scene_config.h"

using namespace eng;

namespace {
constexpr Color kCalm{255, 255, 255, 255};
constexpr Color kWarn{255, 150, 110, 255};
constexpr Color kFull{255, 95, 85, 255};
constexpr int kLastSlot = scene::kTrayCapacity - 1;

void tint(const ObjectRef& o, Color c, float scale) {
    if (!o) return;
    if (auto* img = o->getComponent<Image>()) img->color = c;
    o->setScale(scale);
}
}  // namespace

void TrayWarning::Update() {
    const GameManager* gm = world().findComponent<GameManager>();
    if (!gm) return;
    // A copy an undo is taking back has left the tray already: the warning follows
    // the count the player now has, not the end of the return flight.
    size_t landed = 0;
    for (const ObjectRef& c : gm->StackObjects) landed += c && c != gm->ReturningCopy ? 1 : 0;
    state_ = landed >= scene::kTrayCapacity       ? State::Full
             : landed == scene::kTrayCapacity - 1 ? State::OneSlotLeft
                                                  : State::Calm;

    phase_ += world().time().unscaledDeltaTime;
    if (state_ != State::OneSlotLeft && static_cast<int>(state_) == steadyShown_) return;
    steadyShown_ = state_ == State::OneSlotLeft ? -1 : static_cast<int>(state_);
    const float beat = 0.5f + 0.5f * static_cast<float>(std::sin(phase_ * 2 * 3.14159265 * 1.8));
    switch (state_) {
        case State::Calm:
            tint(frame, kCalm, 1);
            for (auto& s : slots) tint(s, kCalm, 1);
            break;
        case State::OneSlotLeft:
            tint(frame, mix(kCalm, kWarn, beat), 1);
            // Landed copies fill the first slots, so the free one is the last.
            for (int i = 0; i < scene::kTrayCapacity; ++i)
                tint(slots[i], i == kLastSlot ? mix(kCalm, kFull, beat) : kCalm,
                     i == kLastSlot ? 1 + 0.08f * beat : 1);
            break;
        case State::Full:
            tint(frame, kFull, 1);
            for (auto& s : slots) tint(s, kFull, 1);
            break;
    }
}
