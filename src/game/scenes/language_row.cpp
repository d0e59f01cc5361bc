// The settings' language chooser: one row that shows the language the game speaks and
// moves to the next on a tap. The scene is rebuilt in the new language at once, with
// the settings open again.
#include "engine/ui.h"
#include "game/common/language.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/scenes/scene_parts.h"

using namespace eng;

namespace scene {

GameObject& buildLanguageRow(GameObject& parent, Vec3 pos, Vec2 size, CanvasManager& cm, const Click& click) {
    Handle<CanvasManager> cmh(&cm);
    GameObject& row = kit::image(parent, "Language",
                                 {.sprite = "ui/board_border", .pos = pos, .size = size, .raycast = true});
    kit::text(row, "Caption",
              {.text = texts::tr("Language"),
               .pos = {-size.x / 2 + 150, 0, 0},
               .size = {280, 130},
               .fontSize = 54,
               .align = HAlign::Left});
    kit::text(row, "Value",
              {.text = language::ChoiceCaption(language::Choice(parent.world().store())),
               .pos = {size.x / 2 - 270, 0, 0},
               .size = {300, 80},
               .fontSize = 40,
               .align = HAlign::Right});
    GameObject& arrow = kit::image(
        row, "Next", {.sprite = "ui/circle_button", .pos = {size.x / 2 - 70, 0, 0}, .size = {96, 100}});
    kit::image(arrow, "Icon",
               {.sprite = "ui/icon_next", .pos = {3, 4, 0}, .size = {58, 58}, .preserveAspect = true});
    World* world = &parent.world();
    row.addComponent<Button>()->addListener([cmh, click, world] {
        if (click) click();
        KeyValueStore& store = world->store();
        language::Choose(store, language::NextChoice(language::Choice(store)));
        // Every text on screen was built in the old language: build them again.
        if (cmh) cmh->Relabel();
    });
    return row;
}

}  // namespace scene
