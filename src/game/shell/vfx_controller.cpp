/*
 * Keeps a selection of star image, star effect, level and background, and rebuilds the shown
 * effects from it. Each Changed method stores one value and calls PlayStarFX, which destroys the
 * tagged objects and then copies the background and star templates. Awake only sets the selection,
 * so nothing is created before a change.
 */
#include "game/shell/vfx_controller.h"

#include "engine/log.h"
#include "game/shell/star_fx_controller.h"

using namespace eng;

namespace {
// A selection outside its array is a scene fault: say so and create nothing for it.
const Template* pick(const std::vector<Template>& list, int i, const char* what) {
    if (i >= 0 && i < static_cast<int>(list.size())) return &list[i];
    Log::error(std::string("vfxController: no ") + what + " " + std::to_string(i));
    return nullptr;
}
}  // namespace

void vfxController::Awake() {
    currentStarImage = 0;
    currentStarFx = 0;
    currentLevel = 3;
    currentBgFx = 1;
}

void vfxController::ChangedStarImage(int value) {
    currentStarImage = value;
    PlayStarFX();
}

void vfxController::ChangedStarFX(int value) {
    currentStarFx = value;
    PlayStarFX();
}

void vfxController::ChangedLevel(int value) {
    currentLevel = value;
    PlayStarFX();
}

void vfxController::ChangedBgFx(int value) {
    currentBgFx = value;
    PlayStarFX();
}

void vfxController::PlayStarFX() {
    played_ = true;
    // Emptied first, so the list holds just the objects destroyed by this call.
    DesStarFxObjs.clear();
    for (GameObject* o : world().findWithTag(kEffectsTag)) {
        DesStarFxObjs.emplace_back(o);
        world().destroy(o);
    }
    if (currentBgFx != 0)
        if (const Template* t = pick(bgFxTemplates, currentBgFx, "background effect"))
            world().instantiate(*t, nullptr);
    const std::vector<Template>* styles[] = {&starFx01Templates, &starFx02Templates, &starFx03Templates,
                                             &starFx04Templates, &starFx05Templates};
    // Checked before styles is indexed, whose five entries allow 0 to 4. The background copy
    // already exists by then and stays on screen without stars.
    if (currentStarImage < 0 || currentStarImage > 4) return;
    const Template* star = pick(*styles[currentStarImage], currentStarFx, "star effect");
    if (!star) return;
    world().instantiate(*star, nullptr);
    // The copy's own sequencer registered itself while it was being created.
    if (starFxController* seq = starFxController::myStarFxController().get()) seq->ea = currentLevel;
}
