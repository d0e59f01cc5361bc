// The notice that progress cannot be saved: a small strip at the foot of the screen,
// above everything else, that takes no taps.
#include "game/common/scene_config.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/scenes/scene_parts.h"
#include "game/shell/save_notice.h"

using namespace eng;

namespace scene {

void buildSaveNotice(GameObject& canvas) {
    GameObject& holder = kit::empty(canvas, "SaveNotice", {0, -kCanvasHeight / 2 + 95, 0}, {700, 84});
    auto* notice = holder.addComponent<SaveNotice>();
    GameObject& strip = kit::image(holder, "Strip",
                                   {.sprite = "ui/bar_back", .size = {700, 84}, .color = {200, 60, 50, 235}});
    kit::text(strip, "Text",
              {.text = texts::tr("Progress cannot be saved"),
               .pos = {0, 4, 0},
               .size = {660, 70},
               .fontSize = 40,
               .color = kit::kWhite});
    strip.setActive(false);
    notice->Notice = ObjectRef(&strip);
    // The local ad network's banner strip, over the canvas at its foot.
    World& world = canvas.world();
    notice->keepClearOf = [&world] {
        GameObject* banner = world.find("LocalBanner");
        return banner ? banner->worldRect() : Rect{};
    };
}

}  // namespace scene
