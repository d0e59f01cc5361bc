// The headless harness: the real game scene on a temp data dir, a fixed frame time
// and a fixed seed. Tests and benchmarks share it.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/headless/headless_backend.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/devtools/session.h"
#include "game/shell/canvas_manager.h"

namespace testing_support {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("tiletrio-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::filesystem::path path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct HarnessOptions {
    int level = 0;            // > 0: open on this level; 0: the stored level
    bool playerFlow = false;  // open as a player does: splash, loading bar, menu
    unsigned long long seed = 1;
    bool memoryStore = false;               // benchmarks skip the disk
    std::map<std::string, int32_t> preset;  // stored before the scene loads
    // What the command line would set before the game starts (ad networks, settings,
    // services, a stand-in version, a URL opener) on the new game's context.
    std::function<void()> configure;
    dev::SessionOptions session;
    // The one-time tips: off unless a test is about them (their layer takes taps).
    bool tips = false;
};

class Harness {
public:
    explicit Harness(HarnessOptions o = {}) {
        eng::Log::setEcho(false);
        eng::Log::clear();
        eng::Resources::setRoot(TT_ASSET_DIR);
        eng::Random::seed(o.seed);
        if (o.memoryStore) {
            store_ = std::make_unique<eng::MemoryStore>();
        } else {
            std::string err;
            auto fs = eng::FileStore::open(dir_.str() + "/data", err);
            if (!fs) throw std::runtime_error(err);
            store_ = std::move(fs);
        }
        for (auto& [k, v] : o.preset) store_->setInt(k, v);
        o.session.level = o.level;
        o.session.straightIntoPlay = !o.playerFlow;
        o.session.tips = o.tips;
        // Each harness's game starts as a new process would (a fresh context), then
        // gets its command line's settings.
        auto context = std::make_unique<GameContext>();
        if (o.configure) o.configure();
        session_ = std::make_unique<dev::Session>(backend_, *store_, o.session, std::move(context));
    }
    ~Harness() {
        // Nothing of this run (fake networks, a test's URL opener) outlives its game.
        session_.reset();
        store_.reset();
    }

    dev::Session& session() { return *session_; }
    eng::World& world() { return session_->world(); }
    GameManager& gm() { return *session_->game(); }
    eng::KeyValueStore& store() { return *store_; }
    eng::HeadlessBackend& backend() { return backend_; }
    const TempDir& dir() const { return dir_; }

    void frames(int n) { session_->frames(n); }
    void advance(double s) { session_->advance(s); }
    // Taps a shown board tile through the pointer path and runs one frame.
    bool tap(int x, int y) {
        bool ok = session_->tapTile(x, y);
        session_->frame();
        return ok;
    }
    // Runs the boot scene's splash until the game scene has loaded.
    void throughBoot() {
        for (int i = 0; i < 600 && world().activeSceneNumber() != 1; ++i) session_->frame();
    }
    // A player's way into play: the splash, the loading bar (accepting the privacy
    // notice), the menu, then Play. False when a step never came.
    bool playFromMenu() {
        throughBoot();
        auto* cm = world().findComponent<CanvasManager>(true);
        if (!cm) return false;
        for (int i = 0; i < 1200 && !IsShown(cm->MainMenuPanel); ++i) {
            if (IsShown(cm->privacypanel)) session_->click("Canvas/privacypanel/Image/Accept");
            session_->frame();
        }
        if (!IsShown(cm->MainMenuPanel) || !session_->click("Canvas/MainMenuPanel/Image/Play")) return false;
        session_->frame();
        return IsShown(cm->GamePlayPanel);
    }
    int logCount(const std::string& text) const {
        int n = 0;
        for (auto& l : eng::Log::lines()) n += l.text == text;
        return n;
    }

private:
    TempDir dir_;
    eng::HeadlessBackend backend_;
    std::unique_ptr<eng::KeyValueStore> store_;
    std::unique_ptr<dev::Session> session_;
};

}  // namespace testing_support
