// The loading panel: the game's name and the loading bar, over the whole screen.
#include "game/common/scene_config.h"
#include "game/scenes/scene_parts.h"
#include "game/common/ui_kit.h"
#include "game/shell/destroy_this_on_load.h"
#include "game/shell/loading_script.h"

using namespace eng;

namespace scene {

void buildLoading(GameObject& canvas, CanvasManager& cm) {
    GameObject& loading = kit::image(canvas, "Loading", {.sprite = "ui/background",
                                                         .size = {kCanvasWidth * 1.6f, kCanvasHeight * 1.6f},
                                                         .raycast = true});
    // A reload draws its first frame before the screen flow's first update: once
    // start-up is over the loading panel must not flash up in it.
    loading.setActive(!CanvasManager::StartedDone);
    GameObject& card = kit::image(loading, "Card", {.sprite = "ui/panel", .pos = {0, 140, 0}, .size = {860, 620}});
    kit::text(card, "Title", {.text = "Tile Trio", .pos = {0, 60, 0}, .size = {780, 150}, .fontSize = 140});
    kit::text(card, "Tagline", {.text = "Match three, clear the board!", .pos = {0, -70, 0}, .size = {780, 70},
                                .fontSize = 46});

    GameObject& back = kit::image(loading, "LoadingBack", {.sprite = "ui/bar_back", .pos = {0, -420, 0}, .size = {780, 76}});
    GameObject& bar = kit::image(back, "loadingbar", {.sprite = "ui/bar_fill", .size = {760, 58}});
    bar.getComponent<Image>()->setFillAmount(kLoadingBarStart);
    bar.addComponent<LoadingScript>()->loadingbar = ObjectRef(&bar);
    kit::text(loading, "Caption", {.text = "Loading...", .pos = {0, -530, 0}, .size = {600, 70}, .fontSize = 50});
    // An authoring guide for the bar's safe area: never shown to the player.
    kit::empty(loading, "LayoutGuide", {0, -420, 0}, {900, 200}).addComponent<DestroyThisOnLoad>();

    cm.Loading = ObjectRef(&loading);
    cm.loadingbar = ObjectRef(&bar);
}

}  // namespace scene
