// The mute key's note: a dark strip at the foot of the screen, under the tallest
// panel's edge and above the panels, that takes no taps.
#include "game/common/scene_config.h"
#include "game/common/ui_kit.h"
#include "game/scenes/scene_parts.h"
#include "game/shell/mute_key.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

namespace scene {

void buildSoundNote(GameObject& canvas, SoundsManager& sm) {
    GameObject& holder = kit::empty(canvas, "SoundNote", {0, -kCanvasHeight / 2 + 95, 0}, {720, 84});
    auto* key = holder.addComponent<MuteKey>();
    key->audio = Handle<SoundsManager>(&sm);
    GameObject& strip =
        kit::image(holder, "Strip", {.sprite = "ui/bar_back", .size = {720, 84}, .color = {40, 48, 72, 235}});
    GameObject& words =
        kit::text(strip, "Text", {.pos = {0, 4, 0}, .size = {680, 70}, .fontSize = 40, .color = kit::kWhite});
    strip.setActive(false);
    key->Note = ObjectRef(&strip);
    key->Say = Handle<Text>(words.getComponent<Text>());
}

}  // namespace scene
