// The loading panel: the splash's card and the loading bar, over the whole screen.
#include "game/common/scene_config.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_parts.h"
#include "game/shell/destroy_this_on_load.h"
#include "game/shell/loading_script.h"

using namespace eng;

namespace scene {

GameObject& buildTitleCard(GameObject& parent) {
    GameObject& card =
        kit::image(parent, "Card", {.sprite = "ui/panel", .pos = {0, 140, 0}, .size = {860, 620}});
    // Three equal tiles: the game in one picture.
    const auto icons = Resources::loadFolder("Assets/Assets");
    for (int i = 0; i < 3; ++i) {
        GameObject& t =
            kit::image(card, "Tile" + std::to_string(i + 1),
                       {.sprite = "ui/tile", .pos = {-190.0f + 190 * i, 120, 0}, .size = {170, 178}});
        GameObject& icon =
            kit::image(t, "Icon", {.pos = {0, 8, 0}, .size = {130, 130}, .preserveAspect = true});
        if (!icons.empty()) icon.getComponent<Image>()->sprite = icons[0];
    }
    kit::text(card, "Title",
              {.text = texts::tr("Tile Trio"), .pos = {0, -90, 0}, .size = {780, 150}, .fontSize = 140});
    kit::text(card, "Tagline",
              {.text = texts::tr("Match three, clear the board!"),
               .pos = {0, -210, 0},
               .size = {780, 70},
               .fontSize = 46});
    return card;
}

void buildLoading(GameObject& canvas, CanvasManager& cm) {
    GameObject& loading = kit::image(
        canvas, "Loading",
        {.sprite = kBackgroundSprite, .size = {kCanvasWidth * 1.6f, kCanvasHeight * 1.6f}, .raycast = true});
    // A reload draws its first frame before the screen flow's first update: once
    // start-up is over the loading panel must not flash up in it.
    loading.setActive(!CanvasManager::StartedDone());
    // The splash's card where the splash had it: only the bar comes in.
    buildTitleCard(loading);

    GameObject& back =
        kit::image(loading, "LoadingBack", {.sprite = "ui/bar_back", .pos = {0, -420, 0}, .size = {780, 76}});
    GameObject& bar = kit::image(back, "loadingbar", {.sprite = "ui/bar_fill", .size = {760, 58}});
    bar.getComponent<Image>()->setFillAmount(kLoadingBarStart);
    bar.addComponent<LoadingScript>()->loadingbar = ObjectRef(&bar);
    kit::text(loading, "Caption",
              {.text = texts::tr("Loading..."), .pos = {0, -530, 0}, .size = {600, 70}, .fontSize = 50});
    // An authoring guide for the bar's safe area: never shown to the player.
    kit::empty(loading, "LayoutGuide", {0, -420, 0}, {900, 200}).addComponent<DestroyThisOnLoad>();

    cm.Loading = ObjectRef(&loading);
    cm.loadingbar = ObjectRef(&bar);
}

}  // namespace scene
