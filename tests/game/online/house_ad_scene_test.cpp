// The house-ad card on the pause panel of the real game scene, against the local
// services server, and the same game with the server gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/log.h"
#include "engine/platform.h"
#include "game/common/game_settings.h"
#include "game/online/native_ad.h"
#include "game/online/online_services.h"
#include "support/harness.h"
#include "support/services.h"

using namespace eng;
using nlohmann::json;
using testing_support::Harness;
using testing_support::HarnessOptions;
using testing_support::ServicesServer;

namespace {

const char* kCard = "Canvas/pausepanel/Image/HouseAd";

// The server puts its own address in place of {base}, so the creative is fetched from the same
// server that names it.
json servicesConfig() {
    return {{"app_get",
             {{"json",
               {{"msg", "Success"},
                {"creative_img", "{base}/creatives/promo.png"},
                {"click_url", "https://promo.example/jelly"},
                {"pro_code", "JELLY"}}}}},
            {"app_statistics", {{"text", "ok"}}},
            {"creatives", {{"promo.png", {{"paint", {{"width", 640}, {"height", 320}}}}}}}};
}

// The opener given to the platform writes into opened_, so the fixture has to outlive the game;
// each test keeps its Harness as a local for that.
class HouseAdSceneTest : public ::testing::Test {
protected:
    // Level 6 against `server`, with links caught instead of opened.
    HarnessOptions against(const ServicesServer& server) {
        // The address is copied when this is called, so the options stay usable after the server
        // has been stopped.
        return {.level = 6, .configure = [this, base = server.base()] {
                    GameSettings::OverrideServices(base);
                    platform::setUrlOpener([this](const std::string& url) {
                        opened_.push_back(url);
                        return true;
                    });
                }};
    }
    // Steps frames until the condition holds. The limit is in real time, since answers come over a
    // socket and not with the game's clock. At least one frame runs before the first check, and
    // running out of time gives false.
    bool until(Harness& h, const std::function<bool()>& done, double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            h.frames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Null when the scene has no card; a card is taken to have a View child.
    NativeAd* view(Harness& h) {
        GameObject* card = h.session().findPath(kCard);
        return card ? card->findChild("View")->getComponent<NativeAd>() : nullptr;
    }
    std::vector<std::string> opened_;
};

TEST_F(HouseAdSceneTest, PausePanelShowsTheAdAndAClickIsReportedAndOpened) {
    ServicesServer server(servicesConfig());
    Harness h(against(server));
    h.frames(150);
    // One impression each for the pause panel's card and the quit confirmation's.
    ASSERT_TRUE(until(h, [&] { return server.records("/api/app_statistics").size() == 2; }));
    // Both impressions are in before this click, which is why the report of the ad's click can be
    // looked for at index 2 below.
    ASSERT_TRUE(h.session().click("Canvas/GamePlayPanel/Image/Pause"));
    h.frames(30);
    NativeAd* ad = view(h);
    ASSERT_NE(ad, nullptr);
    // The view takes up its picture in a frame step once the panel is active, so this waits
    // instead of checking at once.
    ASSERT_TRUE(until(h, [&] { return ad->showing(); }));
    EXPECT_TRUE(h.session().findPath(std::string(kCard) + "/Frame")->activeSelf());
    EXPECT_TRUE(h.session().findPath(std::string(kCard) + "/Badge")->activeSelf());

    ASSERT_TRUE(h.session().click(std::string(kCard) + "/View"));
    h.frames(1);
    EXPECT_EQ(opened_, std::vector<std::string>{"https://promo.example/jelly"});
    // The second click of a double click neither opens the ad again nor counts again.
    ASSERT_TRUE(h.session().click(std::string(kCard) + "/View"));
    h.frames(1);
    EXPECT_EQ(opened_.size(), 1u);
    ASSERT_TRUE(until(h, [&] { return server.records("/api/app_statistics").size() == 3; }));
    auto stats = server.records("/api/app_statistics");
    EXPECT_EQ(stats[0]["headers"]["action"], "impression");
    EXPECT_EQ(stats[1]["headers"]["action"], "impression");
    EXPECT_EQ(stats[2]["headers"]["action"], "click");
    EXPECT_EQ(stats[2]["headers"]["proCode"], "JELLY");
    // The device id is the one kept beside the stored progress.
    EXPECT_EQ(stats[2]["headers"]["deviceId"], platform::deviceId(h.dir().str() + "/data"));
    // Still paused: the tap on the ad changed nothing of the game.
    EXPECT_TRUE(h.session().findPath("Canvas/pausepanel")->activeSelf());

    // A click a moment later is the player's own.
    EXPECT_EQ(server.records("/api/app_statistics").size(), 3u);
    // Moves the game on by more than the time in which a repeated click is ignored.
    h.advance(0.6);
    ASSERT_TRUE(h.session().click(std::string(kCard) + "/View"));
    h.frames(1);
    EXPECT_EQ(opened_.size(), 2u);
    EXPECT_TRUE(until(h, [&] { return server.records("/api/app_statistics").size() == 4; }));
}

TEST_F(HouseAdSceneTest, QuitConfirmationCarriesTheExitPlacement) {
    ServicesServer server(servicesConfig());
    Harness h(against(server));
    // The impressions arrive while the quit panel has not been opened yet, so its card asks for an
    // ad without being seen.
    ASSERT_TRUE(until(h, [&] { return server.records("/api/app_statistics").size() == 2; }));
    std::vector<std::string> placements;
    for (auto& r : server.records("/api/app_get")) placements.push_back(r["headers"]["placementID"]);
    // The two cards' requests may arrive in either order, so they are sorted: "2" is the pause
    // panel's placement and "4" the exit one.
    std::sort(placements.begin(), placements.end());
    EXPECT_EQ(placements, (std::vector<std::string>{"2", "4"}));
    GameObject* quit = h.session().findPath("Canvas/QuitPanel");
    ASSERT_NE(quit, nullptr);
    // The panel is switched on directly, without going through the game's own way of quitting.
    quit->setActive(true);
    GameObject* card = h.session().findPath("Canvas/QuitPanel/Image/HouseAd");
    ASSERT_NE(card, nullptr);
    NativeAd* ad = card->findChild("View")->getComponent<NativeAd>();
    ASSERT_TRUE(until(h, [&] { return ad->showing(); }));
    EXPECT_EQ(ad->placementID, PlacementID::Exit);
}

TEST_F(HouseAdSceneTest, WithTheServerStoppedTheGamePlaysAndTheLogSaysWhy) {
    ServicesServer server(servicesConfig());
    HarnessOptions o = against(server);
    // Stopped after its address was taken, so the game has a well-formed address where nothing
    // listens. An empty address would keep it offline without a request.
    server.stop();
    Harness h(o);
    h.frames(150);
    // Both cards ask, so the line may be there more than once.
    ASSERT_TRUE(until(h, [&] { return h.logCount("ERROR: Couldn't connect to server") > 0; }));
    ASSERT_TRUE(h.session().click("Canvas/GamePlayPanel/Image/Pause"));
    h.frames(30);
    EXPECT_TRUE(h.session().findPath("Canvas/pausepanel")->activeSelf());
    EXPECT_FALSE(view(h)->showing());
    // The frame stays off along with the picture, so the player sees no empty box.
    EXPECT_FALSE(h.session().findPath(std::string(kCard) + "/Frame")->activeSelf());
    ASSERT_TRUE(h.session().click("Canvas/pausepanel/Image/Resume"));
    h.frames(30);
    EXPECT_FALSE(h.session().findPath("Canvas/pausepanel")->activeSelf());
    // One tile that can be taken is enough to show that play goes on; the later taps are tried
    // only if the earlier ones fail.
    EXPECT_TRUE(h.tap(1, 1) || h.tap(2, 1) || h.tap(3, 1));
}

}  // namespace
