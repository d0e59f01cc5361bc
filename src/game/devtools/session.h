// One run of the game: the world, the game scene, scripts, autoplay and dumps. The
// command line and the tests drive the same harness.
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/world.h"
#include "game/devtools/script.h"

class GameManager;

namespace dev {

struct SessionOptions {
    int level = 0;  // > 0: open straight into play on this level; 0: splash, loading, menu
    // With level 0: straight into play on the stored level instead (tests).
    bool straightIntoPlay = false;
    std::vector<ScriptLine> script;
    bool autoplay = false;
    double autoplayPace = 0.8;
    bool autoplayBoosters = false;  // the built-in player may use its stored boosters
};

class Session {
public:
    Session(eng::Backend& backend, eng::KeyValueStore& store, SessionOptions options = {});
    ~Session();

    eng::World& world() { return *world_; }
    // Runs one frame; script lines and autoplay taps due by then go in first.
    void frame();
    void frames(int n);
    // Runs frames until `seconds` of simulated time have passed.
    void advance(double seconds);
    bool finished() const { return finished_ || world_->quitRequested(); }

    GameManager* game() const;
    // A press and a release at a shown board tile's screen position; false when the
    // level has no shown tile there.
    bool tapTile(int posx, int posy);
    // A press and a release at an object's screen position; path of names from a root.
    bool click(const std::string& path);
    eng::GameObject* findPath(const std::string& path) const;
    void key(const std::string& name);

    nlohmann::json dump() const;
    bool writeDump(const std::string& path) const;
    bool screenshot(const std::string& path);

    // Set when autoplay has ended the level: one line with level, outcome, stars, coins, time.
    const std::string& autoplayResult() const { return autoplayResult_; }

private:
    void runScript();
    void autoplayStep();
    // Without --level: gets through the notices and presses Play; true once playing.
    bool autoplayIntoPlay();
    void tapAt(eng::Vec3 worldPos);
    void pressBooster(const std::string& name, int& used);

    std::unique_ptr<eng::World> world_;
    SessionOptions options_;
    size_t nextLine_ = 0;
    bool finished_ = false;
    double nextTap_ = 0;
    double levelStart_ = 0;
    int autoplayLevel_ = 0;
    double nextPress_ = 0;
    bool playPressed_ = false;
    std::string autoplayResult_;
    int undos_ = 0, hints_ = 0, shuffles_ = 0, scrolls_ = 0;
};

}  // namespace dev
