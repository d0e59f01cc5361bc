// The shipped game: its start-up and its run of frames. main.cpp runs it; the
// developer's tools (devtools/) wrap it.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/world.h"
#include "game/common/daily_code.h"
#include "game/common/game_context.h"

namespace app {

// Where a run starts.
struct StartOptions {
    int level = 0;  // > 0: open straight into play on this level; 0: splash, loading, menu
    // With level 0: straight into play on the stored level instead (tests).
    bool straightIntoPlay = false;
    // Straight into play on today's daily board, or on the board of a code's day with
    // the code's taps replayed.
    bool daily = false;
    std::optional<daily::ResultCode> replay;
};

// Something the frame loop runs: the game itself, or the game under the developer's tools.
class Runnable {
public:
    virtual ~Runnable() = default;
    virtual void frame() = 0;
    virtual bool finished() const = 0;
    virtual eng::World& world() = 0;
};

// The world with the game's scenes, opened on the boot scene or straight into play,
// and the game's context (what lives beyond any one scene). A caller that configures
// the game first (settings, ad networks) makes the context, configures it and hands it
// over; otherwise the game makes a fresh one.
class Game : public Runnable {
public:
    Game(eng::Backend& backend, eng::KeyValueStore& store, StartOptions options = {},
         std::unique_ptr<GameContext> context = nullptr);
    ~Game() override;

    GameContext& context() { return *context_; }
    eng::World& world() override { return *world_; }
    void frame() override;
    bool finished() const override { return world_->quitRequested(); }

private:
    // Made before the world and gone after it: the scenes' objects use it to the end.
    std::unique_ptr<GameContext> context_;
    std::unique_ptr<eng::World> world_;
};

// The sprites the first frame of every start shows that take longer to decode than the
// window takes to open (the full-screen background behind the splash and a level).
std::vector<std::string> SlowFirstFrameSprites();

// The process-wide configuration read before the game starts.
// `settingsFile` replaces the shipped settings, `services` every web service's base address.
void LoadSettings(const std::string& settingsFile, const std::string& services);
// The desktop's ads come from the local ad network; `settingsFile` (may be empty) sets its fill,
// latency and failures.
void UseLocalAds(const std::string& settingsFile);
// The main menu shows the developer's button.
void EnableDeveloperMode();

struct RunOptions {
    long frames = -1;       // stop after this many frames; < 0: until the game quits
    bool window = false;    // sleep between frames until input or the next due frame
    bool realtime = false;  // headless: pace the fixed frames to the wall clock
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Runs frames until `game` finishes or the frame limit, then calls `done` with the
// frames run. Returns after `done`, except for a window in the browser, where the
// frames follow the page's animation frames: there it returns at once and `game`
// must outlive the run.
void Run(Runnable& game, const RunOptions& options, std::function<void(long frames)> done);

}  // namespace app
