/*
 * Disables the panel's buttons on each show and enables them once kSettleSeconds of real time have
 * passed.
 */
#include "game/shell/settle_on_show.h"

#include "engine/ui.h"
#include "engine/world.h"

using namespace eng;

namespace {
void setAll(GameObject& o, bool on) {
    if (auto* b = o.getComponent<Button>()) b->interactable = on;
    for (GameObject* c : o.children()) setAll(*c, on);
}
}  // namespace

void SettleOnShow::OnEnable() {
    shownAt_ = world().time().realtimeSinceStartup;
    setButtons(false);
}

void SettleOnShow::Update() {
    if (!on_ && world().time().realtimeSinceStartup + 1e-9 >= shownAt_ + kSettleSeconds) setButtons(true);
}

void SettleOnShow::setButtons(bool on) {
    // on_ starts true, so the first OnEnable does disable; a repeated call leaves the buttons
    // alone.
    if (on == on_) return;
    on_ = on;
    setAll(gameObject(), on);
}
