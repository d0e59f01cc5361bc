// The developer's harness around the shipped game: scripts, autoplay, taps and clicks
// by name, dumps and screenshots. The command line's developer options and the tests
// drive the game through it.
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/world.h"
#include "game/app/game.h"
#include "game/devtools/script.h"

class GameManager;

namespace dev {

// How the built-in player times and aims its moves. Steady: one move every pace, the
// careful choice each time. Person: the gaps vary as a person's do, a lognormal around
// the pace (its median) with some of them pauses, and some taps land on any tile in
// view while the tray has room (a crowded tray makes a person careful); when the careful
// choice finds nothing to do or its search turns back, it taps any tile too. Random:
// person-like gaps, every tap on any tile in view (a player with no skill).
enum class AutoplayPlayer { Steady, Person, Random };

// Where the game starts (app::StartOptions), then what drives it.
struct SessionOptions : app::StartOptions {
    std::vector<ScriptLine> script;
    bool autoplay = false;
    double autoplayPace = 0.8;
    bool autoplayBoosters = false;  // the built-in player may use its stored boosters
    // Levels the built-in player plays in this one process: after each result it
    // presses Next (won) or Retry (failed), as a player would, and writes the level's
    // line at once. 1: the run ends at the first result.
    int autoplayLevels = 1;
    double autoplayHold = 0;  // seconds the run goes on after the level has ended
    // Seconds the player reads a result panel before Next or Retry (0: as soon as it
    // takes the press); a person's look lets the level end's interstitial come.
    double autoplayReadResult = 0;
    AutoplayPlayer autoplayPlayer = AutoplayPlayer::Steady;
    double autoplaySpread = 0.35;         // person: sigma of the log of a gap
    double autoplayPauseShare = 0.1;      // person: gaps that are a pause of 4 to 8 s
    double autoplayMissShare = 0.1;       // person: taps on any tile in view
    unsigned long long autoplaySeed = 0;  // person and random: their own draws, apart from the game's
    int backgroundEffect = -1;            // >= 0: every game scene starts with this background effect shown
    bool tips = true;                     // the one-time tips (never for the built-in player)
};

class Session : public app::Runnable {
public:
    // `context`: as app::Game's.
    Session(eng::Backend& backend, eng::KeyValueStore& store, SessionOptions options = {},
            std::unique_ptr<GameContext> context = nullptr);
    ~Session() override;

    app::Game& app() { return game_; }
    eng::World& world() override { return game_.world(); }
    // Runs one frame; script lines and autoplay taps due by then go in first.
    void frame() override;
    void frames(int n);
    // Runs frames until `seconds` of simulated time have passed.
    void advance(double seconds);
    bool finished() const override { return finished_ || game_.finished(); }

    GameManager* game() const;
    // A press and a release at a shown board tile's screen position; false when the
    // level has no shown tile there.
    bool tapTile(int posx, int posy);
    // A press and a release at an object's screen position; path of names from a root.
    bool click(const std::string& path);
    eng::GameObject* findPath(const std::string& path) const;
    // "back" (the back key's release, as Escape's) or a key's press by its name
    // (eng::keyNamed), "shift+" before it for Shift held; false for an unknown name.
    bool key(const std::string& name);
    // Text typed on the keyboard (UTF-8), as the platform's text input would bring it.
    void type(const std::string& text);

    nlohmann::json dump() const;
    bool writeDump(const std::string& path) const;
    bool screenshot(const std::string& path);

    // Set when autoplay has ended the level: one line with level, outcome, stars, coins, time.
    const std::string& autoplayResult() const { return autoplayResult_; }
    // Levels the built-in player has finished so far.
    int autoplayLevelsDone() const { return levelsDone_; }

private:
    void runScript();
    void autoplayStep();
    // Without --level: gets through the notices and presses Play; true once playing.
    bool autoplayIntoPlay();
    // True while the pause panel is up, pressing its Resume after a moment.
    bool autoplayResume();
    // A full-screen ad is up: closes it once its close button shows, as a player
    // would; true while one is up (nothing else is pressed meanwhile).
    bool autoplayCloseAd();
    void tapAt(eng::Vec3 worldPos);
    // Seconds to the built-in player's next move.
    double nextGap();
    // A tap on any tile in view; false when none is.
    bool tapAnyTile(GameManager& gm);
    void pressBooster(const std::string& name, int& used);
    // The chosen background effect, once per game scene, as the settings' control would.
    void applyBackgroundEffect();

    app::Game game_;
    eng::World* world_;
    SessionOptions options_;
    size_t nextLine_ = 0;
    bool finished_ = false;
    double nextTap_ = 0;
    double levelStart_ = 0;
    int autoplayLevel_ = 0;
    double nextPress_ = 0;
    bool playPressed_ = false;
    bool pauseSeen_ = false;
    std::string autoplayResult_;
    double autoplayEndsAt_ = 0;
    eng::ObjectRef backgroundSetOn_;
    int undos_ = 0, hints_ = 0, shuffles_ = 0, scrolls_ = 0;
    int levelsDone_ = 0;
    bool resultTaken_ = false;  // this level's line is written; waiting for Next or Retry
    std::mt19937_64 playerRandom_;
    float lastScrollRows_ = 0;  // the previous move's scroll, 0 when it was none
};

}  // namespace dev
