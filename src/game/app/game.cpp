#include "game/app/game.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/store.h"
#include "game/ads/ads_manager.h"
#include "game/ads/local/local_ad_settings.h"
#include "game/ads/local/local_ads_environment.h"
#include "game/common/developer_mode.h"
#include "game/common/game_settings.h"
#include "game/online/online_services.h"
#include "game/scenes/game_scene.h"
#include "game/shell/boot_starter.h"

using namespace eng;

namespace app {

Game::Game(Backend& backend, KeyValueStore& store, StartOptions options)
    : world_(std::make_unique<World>(backend, store)) {
    scene::RegisterScenes(*world_);
    // The online features keep the device id beside the stored progress.
    if (auto* fileStore = dynamic_cast<FileStore*>(&store))
        online::SetDataDir(std::filesystem::path(fileStore->path()).parent_path().string());
    if (options.level > 0 || options.straightIntoPlay) {
        // Straight into play: the one-time start-up steps at once, no splash, no menu.
        shell::PrepareStraightIntoPlay(options.level);
        world_->loadSceneNow(scene::kGameSceneNumber);
        shell::StartLevelMusic(*world_);
    } else {
        // The player's way in: splash, loading bar, main menu.
        world_->loadSceneNow(scene::kBootSceneNumber);
    }
}

Game::~Game() = default;

void LoadSettings(const std::string& settingsFile, const std::string& services) {
    if (!settingsFile.empty()) GameSettings::LoadFrom(settingsFile);
    if (!services.empty()) GameSettings::OverrideServices(services);
}

void UseLocalAds(const std::string& settingsFile) {
    if (!settingsFile.empty()) LocalAdNetworkSettings::LoadFrom(settingsFile);
    AdsManager::Configure(MakeLocalAdsEnvironment());
}

void EnableDeveloperMode() { shell::developerMode = true; }

long Run(Runnable& game, const RunOptions& options) {
    long n = 0;
    bool first = true;
    // Headless runs step at their fixed rate; a window sleeps between frames until
    // input arrives, the next frame is due, or the next delayed call is.
    constexpr double kFramePeriod = 1.0 / 60.0, kMaxIdleWait = 0.5;
    const auto loopStart = std::chrono::steady_clock::now();
    while (!game.finished() && (options.frames < 0 || n < options.frames)) {
        game.frame();
        ++n;
        if (options.window) game.world().backend().waitForInput(game.world().idleWait(kFramePeriod, kMaxIdleWait));
        if (!options.window && options.realtime)
            std::this_thread::sleep_until(loopStart + std::chrono::duration<double>(n * kFramePeriod));
        if (first) {
            first = false;
            auto ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - options.started).count();
            if (std::getenv("TILETRIO_STARTUP_TIME")) std::fprintf(stderr, "first frame after %.1f ms\n", ms);
        }
    }
    if (std::getenv("TILETRIO_STARTUP_TIME"))
        std::fprintf(stderr, "presented %ld of %ld frames\n", game.world().presentedFrames(), n);
    return n;
}

}  // namespace app
