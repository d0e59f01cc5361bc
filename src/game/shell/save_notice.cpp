#include "game/shell/save_notice.h"

#include "engine/store.h"
#include "engine/world.h"

void SaveNotice::Update() {
    if (!Notice) return;
    const bool failing = world().store().savesFailing();
    if (Notice->activeSelf() != failing) Notice->setActive(failing);
}
