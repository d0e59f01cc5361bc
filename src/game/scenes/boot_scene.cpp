// The boot scene: the splash with the game's name, the boot starter and the
// version checker, which gets the splash's seconds to ask the web.
#include "game/common/scene_config.h"
#include "game/common/ui_kit.h"
#include "game/online/version_manager.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_parts.h"
#include "game/shell/boot_starter.h"

using namespace eng;

namespace scene {

void BuildBootScene(World& world) {
    GameObject& splash = world.createObject("Splash");
    splash.setSize({kCanvasWidth, kCanvasHeight});
    kit::image(splash, "Background",
               {.sprite = kBackgroundSprite, .size = {kCanvasWidth * 1.6f, kCanvasHeight * 1.6f}});
    buildTitleCard(splash).addComponent<TweenAnimation>(std::vector<TweenDef>{kit::popIn()});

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
