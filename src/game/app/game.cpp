#include "game/app/game.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/platform.h"
#include "engine/store.h"
#include "game/ads/ads_manager.h"
#include "game/ads/local/local_ad_settings.h"
#include "game/ads/local/local_ads_environment.h"
#include "game/common/daily_run.h"
#include "game/common/developer_mode.h"
#include "game/common/display_prefs.h"
#include "game/common/game_settings.h"
#include "game/common/language.h"
#include "game/common/texts.h"
#include "game/online/online_services.h"
#include "game/scenes/game_scene.h"
#include "game/shell/boot_starter.h"

using namespace eng;

namespace app {

namespace {
// The engine's hooks a run may set for itself (a URL opener, a stand-in installed
// version) go back to the engine's own when its game ends; a link that failed in an
// earlier game says nothing in this one.
struct EngineHooks {
    EngineHooks() { platform::forgetUrlFailures(); }
    ~EngineHooks() {
        platform::setUrlOpener(nullptr);
        platform::forgetUrlFailures();
        platform::overrideApplicationVersion("");
    }
};
}  // namespace

Game::Game(Backend& backend, KeyValueStore& store, StartOptions options, std::unique_ptr<GameContext> context)
    : context_(context ? std::move(context) : std::make_unique<GameContext>()),
      world_(std::make_unique<World>(backend, store)) {
    context_->get<EngineHooks>();
    scene::RegisterScenes(*world_);
    display::Apply();  // the player's text size from the first frame
    // The scenes are built in the player's language.
    language::Apply(store);
    // The online features keep the device id beside the stored progress.
    if (auto* fileStore = dynamic_cast<FileStore*>(&store))
        online::SetDataDir(std::filesystem::path(fileStore->path()).parent_path().string());
    if (options.daily || options.replay) {
        DailyRun& run = context_->get<DailyRun>();
        run.requested = options.daily;
        run.replayRequested = options.replay;
    }
    if (options.level > 0 || options.straightIntoPlay || options.daily || options.replay) {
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

void Game::frame() {
    // The faces for what the UI font lacks differ by language (one character, two shapes).
    world_->setTextLanguage(texts::language());
    world_->step();
}

std::vector<std::string> SlowFirstFrameSprites() { return {scene::kBackgroundSprite}; }

void LoadSettings(const std::string& settingsFile, const std::string& services) {
    if (!settingsFile.empty()) GameSettings::LoadFrom(settingsFile);
    if (!services.empty()) GameSettings::OverrideServices(services);
}

void UseLocalAds(const std::string& settingsFile) {
    if (!settingsFile.empty()) LocalAdNetworkSettings::LoadFrom(settingsFile);
    AdsManager::Configure(MakeLocalAdsEnvironment());
}

void EnableDeveloperMode() { shell::developerMode() = true; }

void Run(Runnable& game, const RunOptions& options, std::function<void(long frames)> done) {
    struct Progress {
        long n = 0;
        bool first = true;
        std::chrono::steady_clock::time_point loopStart = std::chrono::steady_clock::now();
    };
    auto at = std::make_shared<Progress>();
    // The decorations' drift shows at half the frame rate, moved by the time that
    // passed: a renderer that draws every frame whole (GL, the browser's) redraws and
    // presents the whole window for a few moving leaves, and even one that draws only
    // the changed parts spent most of a resting menu's time on them (4 % of a core at
    // 60 a second, 2 % at 30). The motion reads the same at 30.
    constexpr double kAmbientFps = 30;
    eng::Backend& windowBackend = game.world().backend();
    if (options.window && !windowBackend.fixedFrameTime() && windowBackend.renderer())
        game.world().setAmbientFrameRate(kAmbientFps);
    // Headless runs step at their fixed rate; a window sleeps between frames until
    // input arrives, the next frame is due, or the next delayed call is.
    constexpr double kFramePeriod = 1.0 / 60.0, kMaxIdleWait = 0.5;
    auto step = [&game, options, at]() -> bool {
        if (game.finished() || (options.frames >= 0 && at->n >= options.frames)) return false;
        eng::Backend& backend = game.world().backend();
        if (options.window && !backend.frameDue()) return true;
        game.frame();
        ++at->n;
        // A window's first frame counts until its present returned (not the wait after
        // it); a run that presents nothing counts its first frame run. The clock reading
        // lets an outside timer count from the moment it started the process.
        const auto presented = game.world().firstPresentTime();
        if (at->first && (presented || !options.window)) {
            at->first = false;
            const auto when = presented.value_or(std::chrono::steady_clock::now());
            if (std::getenv("TILETRIO_STARTUP_TIME"))
                std::fprintf(stderr, "first frame after %.1f ms (at %.6f s on the monotonic clock)\n",
                             std::chrono::duration<double, std::milli>(when - options.started).count(),
                             std::chrono::duration<double>(when.time_since_epoch()).count());
        }
        if (options.window) backend.waitForInput(game.world().idleWait(kFramePeriod, kMaxIdleWait));
        if (!options.window && options.realtime)
            std::this_thread::sleep_until(at->loopStart +
                                          std::chrono::duration<double>(at->n * kFramePeriod));
        return true;
    };
    auto end = [&game, at, done = std::move(done)] {
        if (std::getenv("TILETRIO_STARTUP_TIME"))
            std::fprintf(stderr, "presented %ld of %ld frames\n", game.world().presentedFrames(), at->n);
        done(at->n);
    };
    eng::platform::runFrames(std::move(step), std::move(end), options.window);
}

}  // namespace app
