// The local ad networks run for real: a headless world, the ad manager over
// them, taps injected at the pixels of the ads' buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/headless/headless_backend.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_manager_settings.h"
#include "game/ads/local/local_ad_banner.h"
#include "game/ads/local/local_ad_host.h"
#include "game/ads/local/local_ad_screen.h"
#include "game/ads/local/local_ad_settings.h"
#include "game/ads/local/local_ads_environment.h"
#include "game/ads/local/local_primary_network.h"
#include "game/common/game_context.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class LocalAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        eng::Random::seed(7);
        dir_ = fs::temp_directory_path() / ("tt-local-ads-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        // The ads' art, beside settings this test writes.
        fs::copy(fs::path(TT_ASSET_DIR) / "ui", dir_ / "ui", fs::copy_options::recursive);
        oldRoot_ = eng::Resources::root();
        eng::Resources::setRoot(dir_.string());
        eng::Resources::clearCache();
        freshGame();
    }

    void TearDown() override {
        world_.reset();
        context_.reset();
        eng::Resources::setRoot(oldRoot_);
        eng::Resources::clearCache();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        eng::Log::setEcho(true);
    }

    // What a new game starts with: a fresh context.
    void freshGame() {
        context_.reset();
        context_ = std::make_unique<GameContext>();
    }

    static json managerSettings() {
        return {{"isPrimaryNetworkEnabled", true},
                {"videoNetworkGameId", "game-1"},
                {"interstitalId", "interstitial-unit"},
                {"isRewardedEnabled", true},
                {"rewardedAdId", "rewarded-unit"},
                {"isBannerEnabled", true},
                {"bannerId", "banner-unit"},
                {"bannerPosition", 1},
                {"bannerSize", 0}};
    }
    // What ships, so the tests run the game's own timings; but a returning session's
    // quiet opening is off, since these tests ask for ads in its first seconds.
    static json shippedNetworkSettings() {
        json network = shippedFile();
        network["interstitialPacing"]["returningSessionQuietSeconds"] = 0;
        return network;
    }
    static json shippedFile() {
        std::ifstream in(fs::path(TT_ASSET_DIR) / "LocalAdNetwork.json");
        return json::parse(in);
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << text;
    }

    // A world whose game is one full-screen button, and the manager over the local networks.
    AdsManager& start(const json& network, const json& manager = managerSettings()) {
        write("AdsManagerSettings.json", manager.dump());
        write("LocalAdNetwork.json", network.dump());
        backend_ = std::make_unique<eng::HeadlessBackend>();
        world_ = std::make_unique<eng::World>(*backend_, store_);
        // A returning player past the first level, where interstitials are capped.
        store_.setInt("Level", level_);
        if (!firstSession_) store_.setInt("FirstTimeGame", 1);
        eng::GameObject& game = world_->createObject("GameButton");
        game.setSize({eng::kCanvasWidth, eng::kCanvasHeight});
        game.addComponent<eng::Image>()->color = {90, 170, 120, 255};
        game.addComponent<eng::Button>()->addListener([this] { ++gameClicks_; });
        gameButton_ = &game;
        AdsManager::Configure(MakeLocalAdsEnvironment());
        return AdsManager::Instance();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world_->step();
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    // Frames until `done` holds; how many it took, or -1 after `limit`.
    template <class F>
    int framesUntil(F done, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            world_->step();
        }
        return -1;
    }

    // A press and release at the object's centre, through the pixel path, then one frame.
    void tap(eng::GameObject* o) {
        ASSERT_NE(o, nullptr);
        tapAt(o->worldPosition());
    }
    void tapAt(eng::Vec3 canvas) {
        eng::Vec2 px = world_->canvasToPixels(canvas);
        world_->injectInput({eng::InputType::PointerDown, px.x, px.y});
        world_->injectInput({eng::InputType::PointerUp, px.x, px.y});
        world_->step();
    }

    static bool underLocalAds(const eng::GameObject* o) {
        while (o && o->parent()) o = o->parent();
        return o && o->name == LocalAdHost::kObjectName && o->sortOrder() == LocalAdHost::kSortOrder;
    }

    LocalAdScreen* screen() const {
        LocalAdHost* host = LocalAdHost::Live();
        return host && !host->screens().empty() ? host->screens().front().get() : nullptr;
    }

    static std::vector<std::string> errorLines() {
        std::vector<std::string> out;
        for (auto& l : eng::Log::lines())
            if (l.error) out.push_back(l.text);
        return out;
    }
    static int count(const std::string& text) {
        int n = 0;
        for (auto& l : eng::Log::lines()) n += l.text == text;
        return n;
    }

    // Draws one frame offscreen and reads it back; saved as NAME.png when
    // TT_AD_SHOTS names a folder (to look at). Only these frames are drawn, as
    // drawing every frame would slow the run down.
    eng::sdl::FramePixels shot(const std::string& name) {
        std::string error;
        auto renderer =
            eng::sdl::makeOffscreenRenderer(540, 960, std::string(TT_ASSET_DIR) + "/fonts/ui.ttf", error);
        EXPECT_TRUE(renderer) << error;
        if (!renderer) return {};
        eng::Renderer& r = *renderer;
        backend_->setRenderer(std::move(renderer));
        world_->render();
        eng::sdl::FramePixels frame = eng::sdl::readFrame(r);
        if (const char* dir = std::getenv("TT_AD_SHOTS")) {
            EXPECT_TRUE(r.saveScreenshot(std::string(dir) + "/" + name + ".png"));
        }
        backend_->setRenderer(nullptr);
        return frame;
    }

    fs::path dir_;
    std::string oldRoot_;
    eng::MemoryStore store_;
    std::unique_ptr<eng::HeadlessBackend> backend_;
    std::unique_ptr<GameContext> context_;
    std::unique_ptr<eng::World> world_;
    eng::GameObject* gameButton_ = nullptr;
    int gameClicks_ = 0;
    int level_ = 4;
    bool firstSession_ = false;
};

TEST_F(LocalAdsTest, RewardedAdWatchedToTheEndOverAPausedGame) {
    AdsManager& ads = start(shippedNetworkSettings());
    // Paused game: the ad must run on real time all the same.
    world_->time().timeScale = 0;
    ads.RequestRewardedAd();
    EXPECT_FALSE(ads.IsRewardedAdAvailable());
    int waited = framesUntil([&] { return ads.IsRewardedAdAvailable(); });
    EXPECT_GE(waited, 85);  // about the 1.5 s of load time
    EXPECT_LE(waited, 100);

    std::vector<RewardedAdResult> results;
    ads.ShowRewardedAd([&](RewardedAdResult r, const std::string& message) {
        results.push_back(r);
        EXPECT_EQ(message, "");
    });
    EXPECT_FALSE(ads.IsRewardedAdAvailable());  // a shown ad is used up
    EXPECT_TRUE(results.empty());               // nothing inside the call
    frames(1);
    EXPECT_EQ(count("HandleRewardedAdOpening event received"), 1);

    LocalAdScreen* ad = screen();
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(underLocalAds(world_->raycast({0, 0})));
    // The game's button below does not hear the tap.
    tapAt({0, -300, 0});
    EXPECT_EQ(gameClicks_, 0);

    seconds(4.8);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(ad->rewardCloseButton(), nullptr);
    seconds(0.3);
    ASSERT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Finished});
    ASSERT_NE(ad->rewardCloseButton(), nullptr);

    tap(ad->rewardCloseButton());
    EXPECT_EQ(results,
              (std::vector<RewardedAdResult>{RewardedAdResult::Finished, RewardedAdResult::Skipped}));
    EXPECT_EQ(screen(), nullptr);
    frames(1);
    EXPECT_FALSE(underLocalAds(world_->raycast({0, 0})));
    tapAt({0, -300, 0});
    EXPECT_EQ(gameClicks_, 1);

    // The close requested the next one.
    EXPECT_GT(framesUntil([&] { return count("HandleRewardedAdLoaded event received") == 2; }), 80);
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(LocalAdsTest, RewardedAdClosedEarlyOnlySkipsAndAFailingShowOnlyFails) {
    json network = shippedNetworkSettings();
    AdsManager& ads = start(network);
    ads.RequestRewardedAd();
    ASSERT_GE(framesUntil([&] { return ads.IsRewardedAdAvailable(); }), 0);
    std::vector<RewardedAdResult> results;
    ads.ShowRewardedAd([&](RewardedAdResult r, const std::string&) { results.push_back(r); });
    seconds(1);
    // The video stands still while the window has no focus.
    backend_->setFocus(false);
    seconds(6);
    backend_->setFocus(true);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(results.empty());
    EXPECT_GT(screen()->secondsLeft(), 3.5);
    tap(screen()->closeButton());
    EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Skipped});
    seconds(6);
    EXPECT_EQ(results.size(), 1u);  // no late reward

    // A network set to fail every show.
    world_.reset();
    freshGame();
    network["rewarded"]["failToShow"] = true;
    eng::Log::clear();
    AdsManager& failing = start(network);
    failing.RequestRewardedAd();
    ASSERT_GE(framesUntil([&] { return failing.IsRewardedAdAvailable(); }), 0);
    results.clear();
    failing.ShowRewardedAd([&](RewardedAdResult r, const std::string&) { results.push_back(r); });
    EXPECT_TRUE(results.empty());
    frames(1);
    EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Failed});
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(count("HandleRewardedAdOpening event received"), 0);
}

TEST_F(LocalAdsTest, NotificationsComeFromLaterFramesEvenToADroppedAd) {
    json network = shippedNetworkSettings();
    network["interstitial"]["loadSeconds"] = 0;
    start(network);
    freshGame();
    LocalPrimaryNetwork primary;  // reads the settings written by start()
    std::vector<std::string> heard;
    primary.start([&] { heard.push_back("started"); });
    std::weak_ptr<InterstitialAd> weak;
    {
        auto ad = primary.createInterstitial("unit");
        ad->addLoadedHandler([&] { heard.push_back("loaded"); });
        ad->load(AdRequest{});
        weak = ad;
    }  // dropped by its owner while it still owes the load
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(weak.expired());
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"started"});
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"started", "loaded"}));
    EXPECT_TRUE(weak.expired());  // nothing more owed: let go
}

TEST_F(LocalAdsTest, VideoNetworkStandsInWhenEveryPrimaryLoadFails) {
    json network = shippedNetworkSettings();
    for (const char* kind : {"interstitial", "banner", "rewarded"}) network[kind]["fillRate"] = 0;
    AdsManager& ads = start(network);
    ads.StartFetchingAds();
    ASSERT_GE(framesUntil([&] { return ads.shoulRequestInterstitial; }), 0);
    EXPECT_FALSE(ads.IsInterstitialAvailable());  // re-requests; the video placement is not ready yet
    seconds(2.1);
    EXPECT_TRUE(ads.shoulRequestInterstitial);  // the re-request failed too

    ads.ShowIntersitial();
    ASSERT_GE(framesUntil([&] { return screen() != nullptr; }), 0);  // after the screen's moment
    LocalAdScreen* ad = screen();
    EXPECT_TRUE(ad->look().videoNetwork);
    EXPECT_EQ(ad->look().mode, LocalAdScreen::Mode::Interstitial);
    seconds(0.5);
    shot("video_interstitial");

    // Closable only after its countdown: a tap on the close button's place does nothing.
    eng::Vec3 closeAt = ad->closeButton()->worldPosition();
    EXPECT_FALSE(ad->closeButton()->activeSelf());
    tapAt(closeAt);
    EXPECT_EQ(screen(), ad);
    EXPECT_EQ(gameClicks_, 0);
    seconds(4.5);
    ASSERT_TRUE(ad->closeButton()->activeSelf());
    tap(ad->closeButton());
    EXPECT_EQ(screen(), nullptr);

    // The rewarded placement stands in for a failed rewarded load too.
    ads.RequestRewardedAd();
    ASSERT_GE(framesUntil([&] { return ads.shouldRequestRewarded; }), 0);
    std::vector<RewardedAdResult> results;
    ads.ShowRewardedAd([&](RewardedAdResult r, const std::string&) { results.push_back(r); });
    frames(1);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->look().mode, LocalAdScreen::Mode::Rewarded);
    seconds(1);
    shot("video_rewarded");
    seconds(4.1);
    EXPECT_TRUE(results.empty());  // the video network reports at the end of the show
    tap(screen()->rewardCloseButton());
    EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Finished});
}

TEST_F(LocalAdsTest, BannerSitsInItsRectangleAndOutlivesSceneLoads) {
    json manager = managerSettings();
    manager["bannerPosition"] = 1;  // bottom
    AdsManager& ads = start(shippedNetworkSettings(), manager);
    world_->registerScene({0, "Game", [](eng::World&) {}});
    gameButton_->dontDestroyOnLoad = true;  // stands for the game's own screen here
    ads.StartFetchingAds();
    ads.ShowBanner();
    seconds(1.6);
    LocalAdHost* host = LocalAdHost::Live();
    ASSERT_NE(host, nullptr);
    eng::GameObject* strip = host->gameObject().findChild("LocalBanner");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->activeSelf());
    eng::Rect r = strip->worldRect();
    EXPECT_FLOAT_EQ(r.w, 960);
    EXPECT_FLOAT_EQ(r.h, 150);
    EXPECT_FLOAT_EQ(r.y, -960);

    tapAt(strip->worldPosition());
    EXPECT_EQ(gameClicks_, 0);
    tapAt({0, r.y + r.h + 20, 0});  // just above it
    EXPECT_EQ(gameClicks_, 1);

    world_->loadScene(0);
    frames(2);
    EXPECT_EQ(host->gameObject().findChild("LocalBanner"), strip);
    EXPECT_TRUE(strip->activeInHierarchy());
}

TEST_F(LocalAdsTest, BannerSizesAndPositions) {
    struct Case {
        AdSize size;
        int position;
        eng::Rect rect;  // lower-left corner, canvas units
    };
    const Case cases[] = {
        {AdSize::Banner, 0, {-480, 810, 960, 150}},
        {AdSize::Banner, 1, {-480, -960, 960, 150}},
        {AdSize::MediumRectangle, 6, {-450, -375, 900, 750}},
        {AdSize::IABBanner, 2, {-540, 780, 1080, 180}},  // 1404 wide, clamped
        {AdSize::Leaderboard, 5, {-540, -960, 1080, 270}},
        {AdSize::SmartBanner, 3, {-540, 810, 1080, 150}},
        {AdSize::Banner, 4, {-540, -960, 960, 150}},
        {AdSize::Banner, 9, {-480, 810, 960, 150}},  // unknown code: top
    };
    for (const Case& c : cases) {
        eng::Vec2 s = LocalBannerCanvasSize(c.size);
        eng::Vec3 p = LocalBannerCanvasCentre(static_cast<AdPosition>(c.position), s);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.size)) + " at " + std::to_string(c.position));
        EXPECT_FLOAT_EQ(s.x, c.rect.w);
        EXPECT_FLOAT_EQ(s.y, c.rect.h);
        EXPECT_FLOAT_EQ(p.x - s.x / 2, c.rect.x);
        EXPECT_FLOAT_EQ(p.y - s.y / 2, c.rect.y);
    }
}

TEST_F(LocalAdsTest, BrokenSettingsGiveOneErrorLineAndTheDefaults) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        const char* says;
    };
    const Case cases[] = {
        {"not JSON", "{\"interstitial\": {", "not valid JSON"},
        {"not an object", "[1, 2]", "must be a JSON object"},
        {"wrong type", R"({"rewarded": {"videoSeconds": "five"}})", "rewarded.videoSeconds"},
        {"rate out of range", R"({"banner": {"fillRate": 1.5}})", "banner.fillRate"},
        {"negative time", R"({"interstitial": {"loadSeconds": -1}})", "interstitial.loadSeconds"},
        {"typo", R"({"interstitial": {"fillrate": 0}})", "interstitial.fillrate is not a known setting"},
        {"bad placement", R"({"videoPlacements": {"video": {"rewarded": 1}}})",
         "videoPlacements.video.rewarded"},
        {"missing", nullptr, "cannot read settings"},
        {"number beyond a double", R"({"banner": {"fillRate": 1e400}})", "number overflow"},
    };
    const LocalAdNetworkSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "LocalAdNetwork.json");
        if (c.text) write("LocalAdNetwork.json", c.text);
        freshGame();
        eng::Log::clear();
        const LocalAdNetworkSettings& s = LocalAdNetworkSettings::Current();
        LocalAdNetworkSettings::Current();  // read again: said once
        auto errors = errorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("using the defaults"), std::string::npos);
        EXPECT_EQ(s.interstitial.fillRate, 1.0);
        EXPECT_EQ(s.rewarded.fillRate, 1.0);
        EXPECT_EQ(s.banner.loadSeconds, defaults.banner.loadSeconds);
        EXPECT_EQ(s.rewardedVideoSeconds, defaults.rewardedVideoSeconds);
        EXPECT_EQ(s.placements.size(), 2u);
        EXPECT_TRUE(s.placements.at("rewardedVideo").rewarded);
    }

    // A file named on the command line replaces the asset; a missing one says which.
    write("mine.json",
          R"({"rewarded": {"videoSeconds": 12}, "videoPlacements": {"promo": {"readyAfterSeconds": 0}}})");
    eng::Log::clear();
    LocalAdNetworkSettings::LoadFrom((dir_ / "mine.json").string());
    EXPECT_EQ(LocalAdNetworkSettings::Current().rewardedVideoSeconds, 12);
    EXPECT_EQ(LocalAdNetworkSettings::Current().placements.size(), 1u);
    EXPECT_TRUE(errorLines().empty());
    LocalAdNetworkSettings::LoadFrom((dir_ / "absent.json").string());
    EXPECT_EQ(LocalAdNetworkSettings::Current().rewardedVideoSeconds, 5);
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_NE(errorLines()[0].find("absent.json"), std::string::npos);

#ifndef _WIN32
    // A directory or a FIFO named as the file is refused at once, not waited on.
    fs::create_directories(dir_ / "a-dir");
    ASSERT_EQ(mkfifo((dir_ / "a-fifo").c_str(), 0600), 0);
    for (const char* name : {"a-dir", "a-fifo"}) {
        eng::Log::clear();
        LocalAdNetworkSettings::LoadFrom((dir_ / name).string());
        EXPECT_EQ(LocalAdNetworkSettings::Current().rewardedVideoSeconds, 5);
        ASSERT_EQ(errorLines().size(), 1u);
        EXPECT_NE(errorLines()[0].find("not a regular file"), std::string::npos) << errorLines()[0];
    }
#endif
}

TEST_F(LocalAdsTest, AdsDrawAboveTheGame) {
    const eng::Color green{90, 170, 120, 255};
    AdsManager& ads = start(shippedNetworkSettings());
    ads.StartFetchingAds();
    ads.ShowBanner();
    ads.RequestRewardedAd();
    seconds(1.6);
    ASSERT_TRUE(ads.IsInterstitialAvailable());
    // The game's green shows above the banner, not where it is.
    auto frame = shot("banner");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.at(270, 400), green);
    EXPECT_NE(frame.at(270, 940), green);

    ads.ShowIntersitial();
    ASSERT_GE(framesUntil([&] { return screen() != nullptr; }), 0);
    seconds(0.5);
    frame = shot("interstitial");
    ASSERT_FALSE(frame.empty());
    EXPECT_NE(frame.at(5, 480), green);  // dimmed beside the card
    seconds(3);
    shot("interstitial_closable");
    tap(screen()->closeButton());

    std::vector<RewardedAdResult> results;
    ads.ShowRewardedAd([&](RewardedAdResult res, const std::string&) { results.push_back(res); });
    seconds(2);
    shot("rewarded");
    seconds(3.2);
    shot("rewarded_earned");
    EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Finished});
}

// Interstitial pacing: one ad every seven minutes, and only once the screen it was
// asked over has been up for a moment.
TEST_F(LocalAdsTest, InterstitialsAreCappedAndTheLoadedOneWaits) {
    AdsManager& ads = start(shippedNetworkSettings());
    ads.StartFetchingAds();
    ASSERT_GE(framesUntil([&] { return ads.IsInterstitialAvailable(); }), 0);

    ads.ShowIntersitial();
    seconds(0.9);
    EXPECT_EQ(screen(), nullptr);  // the screen's moment first, and the log says so
    EXPECT_EQ(count("Local ad network: the interstitial opens in 1 s if the screen it was asked over stays"),
              1);
    ASSERT_GE(framesUntil([&] { return screen() != nullptr; }, 12), 0);
    tap(screen()->closeButton());  // not closable yet
    seconds(3);
    tap(screen()->closeButton());
    ASSERT_EQ(screen(), nullptr);
    ASSERT_GE(framesUntil([&] { return ads.IsInterstitialAvailable(); }), 0);  // the next one has loaded

    // Seven seconds after the first came on screen: declined, and the loaded ad stays loaded.
    seconds(10 - 4 - 1.5);
    eng::Log::clear();
    ads.ShowIntersitial();
    seconds(2);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(ads.IsInterstitialAvailable());
    ASSERT_EQ(eng::Log::lines().size(), 1u);
    EXPECT_EQ(
        eng::Log::lines()[0].text,
        "Local ad network: interstitial skipped: 7 s since the last one (420 s apart); it stays loaded");

    // Just short of seven minutes after the first one came on screen: still declined.
    seconds(410);
    ads.ShowIntersitial();
    seconds(2);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(count("Local ad network: interstitial skipped: 419 s since the last one (420 s apart); it "
                    "stays loaded"),
              1);
    // Past them, the held ad shows.
    ads.ShowIntersitial();
    EXPECT_GE(framesUntil([&] { return screen() != nullptr; }, 70), 0);
}

// The rules by the moment the game asks at: not two level ends in a row, at most four
// in half an hour, none within a minute of a Pause the player pressed (its own
// included), each declined show saying why in one line.
TEST_F(LocalAdsTest, LevelEndsPausesAndTheHalfHourCap) {
    json network = shippedNetworkSettings();
    network["interstitialPacing"]["minSecondsBetween"] = 0;  // the other rules alone
    network["interstitial"]["closeAfterSeconds"] = 0;
    AdsManager& ads = start(network);
    ads.StartFetchingAds();
    ASSERT_GE(framesUntil([&] { return ads.IsInterstitialAvailable(); }), 0);
    // One ask and what came of it: the ad closed as soon as it could be, or the line.
    auto ask = [&](AdMoment moment) -> std::string {
        eng::Log::clear();
        ads.NoteMoment(moment);
        ads.ShowIntersitial();
        seconds(1.2);
        if (LocalAdScreen* ad = screen()) {
            seconds(0.6);
            tap(ad->closeButton());
            EXPECT_EQ(screen(), nullptr);
            seconds(2);  // the next one loads
            return "shown";
        }
        for (auto& l : eng::Log::lines())
            if (l.text.find("skipped") != std::string::npos) return l.text;
        return "nothing said";
    };
    const std::string skipped = "Local ad network: interstitial skipped: ";
    const std::string kept = "; it stays loaded";
    EXPECT_EQ(ask(AdMoment::LevelEnd), "shown");
    const double firstAt = world_->time().realtimeSinceStartup;
    EXPECT_EQ(ask(AdMoment::LevelEnd), skipped + "the last level end had one (not two in a row)" + kept);
    EXPECT_EQ(ask(AdMoment::LevelEnd), "shown");
    EXPECT_EQ(ask(AdMoment::Pause),
              skipped + "0 s after the player pressed Pause (none within 60 s of it)" + kept);
    seconds(55);
    EXPECT_EQ(ask(AdMoment::LevelEnd),
              skipped + "56 s after the player pressed Pause (none within 60 s of it)" + kept);
    seconds(3);
    EXPECT_EQ(ask(AdMoment::LevelEnd), "shown");  // the level end before it had none
    EXPECT_EQ(ask(AdMoment::Unspecified), "shown");
    EXPECT_EQ(ask(AdMoment::Unspecified), skipped + "4 in the last 1800 s (at most 4)" + kept);
    // Half an hour after the first, it is three in the window again.
    seconds(firstAt + 1800 - world_->time().realtimeSinceStartup);
    EXPECT_EQ(ask(AdMoment::Unspecified), "shown");
}

// A full-screen ad takes no press in its first half second, so a tap meant for the
// panel below never lands on it; the rewarded ad's close button is there at once.
TEST_F(LocalAdsTest, AnAdTakesNoPressInItsFirstHalfSecond) {
    AdsManager& ads = start(shippedNetworkSettings());
    ads.RequestRewardedAd();
    seconds(2);
    std::vector<RewardedAdResult> results;
    ads.ShowRewardedAd([&](RewardedAdResult r, const std::string&) { results.push_back(r); });
    frames(1);
    ASSERT_NE(screen(), nullptr);
    ASSERT_TRUE(screen()->closeButton()->activeInHierarchy());
    seconds(0.4);
    tap(screen()->closeButton());
    EXPECT_NE(screen(), nullptr) << "closed by a press in its first half second";
    EXPECT_TRUE(results.empty());
    seconds(0.2);
    tap(screen()->closeButton());
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Skipped});
}

TEST_F(LocalAdsTest, FirstLevelShowsNoInterstitialFromEitherNetwork) {
    level_ = 1;
    json network = shippedNetworkSettings();
    AdsManager& ads = start(network);
    eng::Log::clear();
    ads.StartFetchingAds();
    // A load during the first level gets no fill, so the manager knows at once.
    ASSERT_GE(framesUntil([&] { return ads.shoulRequestInterstitial; }), 0);
    EXPECT_EQ(count("Local ad network: no interstitial during the first level (no fill)"), 1);

    // One loaded before the player went back to the first level is declined at its show and kept.
    store_.setInt("Level", 2);
    ads.IsInterstitialAvailable();  // asks again after the failed load
    seconds(2);                     // loaded: a load takes 1.5 s
    store_.setInt("Level", 1);
    eng::Log::clear();
    ads.ShowIntersitial();
    seconds(3);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(ads.IsInterstitialAvailable());
    EXPECT_EQ(count("Local ad network: interstitial skipped: none during the first level; it stays loaded"),
              1);

    // With every primary load failing, the video stand-in is capped too and stays ready.
    TearDown();
    SetUp();
    level_ = 1;
    network["interstitial"]["fillRate"] = 0;
    AdsManager& ads2 = start(network);
    ads2.StartFetchingAds();
    ASSERT_GE(framesUntil([&] { return ads2.shoulRequestInterstitial; }), 0);
    seconds(2.5);  // the video placement is ready
    eng::Log::clear();
    ads2.ShowIntersitial();
    seconds(2);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(count("Video Network: placement 'video' skipped: none during the first level; it stays ready"),
              1);
    EXPECT_TRUE(ads2.IsInterstitialAvailable());  // through the ready video placement

    // The rewarded placement is the player's own choice: never capped.
    store_.setInt("Level", 1);
    ads2.RequestRewardedAd();
    seconds(2);
    ads2.ShowRewardedAd([](RewardedAdResult, const std::string&) {});
    EXPECT_GE(framesUntil([&] { return screen() != nullptr; }, 200), 0);
}

// No interstitial in a session's first minutes: three in a first session, two in a
// later one. A load meanwhile gets no fill, so nothing waits for an ad that may not show,
// and the video network's stand-in is held back too.
TEST_F(LocalAdsTest, ASessionsFirstMinutesHaveNoInterstitial) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first session" : "returning");
        TearDown();
        SetUp();
        firstSession_ = first;
        const int quiet = first ? 180 : 120;
        const std::string session = first ? "first session" : "session";
        eng::Log::clear();
        AdsManager& ads = start(shippedFile());
        ads.StartFetchingAds();
        ASSERT_GE(framesUntil([&] { return ads.shoulRequestInterstitial; }), 0);
        EXPECT_EQ(count("Local ad network: no interstitial 1 s into a " + session + ", none in its first " +
                        std::to_string(quiet) + " s (no fill)"),
                  1);
        for (double at : {3.5, quiet - 1.5}) {
            seconds(at - world_->time().realtimeSinceStartup);
            eng::Log::clear();
            ads.NoteMoment(AdMoment::LevelEnd);
            ads.ShowIntersitial();
            seconds(1.5);
            EXPECT_EQ(screen(), nullptr) << at;
            EXPECT_EQ(count("Video Network: placement 'video' skipped: " +
                            std::to_string(static_cast<int>(at)) + " s into a " + session +
                            " (none in its first " + std::to_string(quiet) + " s); it stays ready"),
                      1)
                << at;
        }
        // Past the quiet minutes an ad shows.
        seconds(1);
        ads.NoteMoment(AdMoment::LevelEnd);
        ads.ShowIntersitial();
        EXPECT_GE(framesUntil([&] { return screen() != nullptr; }, 70), 0);
    }
}

// A show that puts nothing on screen always says why, the manager's own skips included.
TEST_F(LocalAdsTest, EveryShowThatShowsNothingSaysWhy) {
    struct Case {
        const char* name;
        double fillRate;
        bool focus;
        double waitBeforeShow;
        const char* line;
    };
    const Case cases[] = {
        {"still loading", 1, true, 0.5, "Interstitial skipped: none has loaded"},
        {"no focus", 1, false, 2, "Interstitial skipped: the window has no input focus"},
        {"no fill, no video yet", 0, true, 1.6,
         "Interstitial skipped: the last load failed and no video is ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        json network = shippedNetworkSettings();
        network["interstitial"]["fillRate"] = c.fillRate;
        network["videoPlacements"]["video"]["readyAfterSeconds"] = 30;
        AdsManager& ads = start(network);
        ads.StartFetchingAds();
        seconds(c.waitBeforeShow);
        backend_->setFocus(c.focus);
        eng::Log::clear();
        ads.ShowIntersitial();
        seconds(1.5);
        EXPECT_EQ(screen(), nullptr);
        EXPECT_EQ(count(c.line), 1);
    }
}

TEST_F(LocalAdsTest, PlayerWhoMovesOnWithinTheMomentGetsNoInterstitial) {
    AdsManager& ads = start(shippedNetworkSettings());
    ads.StartFetchingAds();
    ASSERT_GE(framesUntil([&] { return ads.IsInterstitialAvailable(); }), 0);
    ads.ShowIntersitial();
    seconds(0.5);
    gameButton_->setActive(false);  // the panel the ad was asked over has gone
    seconds(1);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(ads.IsInterstitialAvailable());
    // Nothing came on screen, so nothing counts against the cap.
    gameButton_->setActive(true);
    ads.ShowIntersitial();
    EXPECT_GE(framesUntil([&] { return screen() != nullptr; }, 70), 0);
}

}  // namespace
