// The boot scene: the splash with the game's name, the boot starter and the
// version checker, which gets the splash's seconds to ask the web.
#include "game/common/scene_config.h"
#include "game/online/version_manager.h"
#include "game/scenes/game_scene.h"
#include "game/common/ui_kit.h"
#include "game/shell/boot_starter.h"

using namespace eng;

namespace scene {

void BuildBootScene(World& world) {
    GameObject& splash = world.createObject("Splash");
    splash.size = {kCanvasWidth, kCanvasHeight};
    kit::image(splash, "Background", {.sprite = "ui/background", .size = {kCanvasWidth * 1.6f, kCanvasHeight * 1.6f}});
    GameObject& card = kit::image(splash, "Card", {.sprite = "ui/panel", .pos = {0, 140, 0}, .size = {860, 620}});
    card.addComponent<TweenAnimation>(std::vector<TweenDef>{kit::popIn()});
    // Three equal tiles: the game in one picture.
    const auto icons = Resources::loadFolder("Assets/Assets");
    for (int i = 0; i < 3; ++i) {
        GameObject& t = kit::image(card, "Tile" + std::to_string(i + 1),
                                   {.sprite = "ui/tile", .pos = {-190.0f + 190 * i, 120, 0}, .size = {170, 178}});
        GameObject& icon = kit::image(t, "Icon", {.pos = {0, 8, 0}, .size = {130, 130}, .preserveAspect = true});
        if (!icons.empty()) icon.getComponent<Image>()->sprite = icons[0];
    }
    kit::text(card, "Title", {.text = "Tile Trio", .pos = {0, -90, 0}, .size = {780, 150}, .fontSize = 140});
    kit::text(card, "Tagline", {.text = "Match three, clear the board!", .pos = {0, -210, 0}, .size = {780, 70},
                                .fontSize = 46});

    GameObject& starter = world.createObject("Adsmanager");
    auto* boot = starter.addComponent<Adsmanager>();
    boot->splashSeconds = kSplashSeconds;
    boot->gameScene = kGameSceneNumber;
    // Placed here so the check has the splash's seconds to reach the web before
    // the first-run set-up asks about a newer version.
    world.createObject("VersionManager").addComponent<VersionManager>();
    shell::StartAnalytics(world);
}

}  // namespace scene
