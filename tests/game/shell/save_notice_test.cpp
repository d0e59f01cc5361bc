// A disk that refuses the progress: the player is told on screen and plays on.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/app/game.h"
#include "support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;
using namespace eng;

namespace {

TEST(SaveNotice, ShownWhileSavingFailsAndGoneOnceASaveWorks) {
    Harness h({.level = 5});
    GameObject* strip = h.session().findPath("Canvas/SaveNotice/Strip");
    ASSERT_NE(strip, nullptr);
    h.frames(2);
    EXPECT_FALSE(strip->activeInHierarchy());

    // A folder in the store's place cannot be replaced by a file, even by root.
    const std::string blocker = h.dir().str() + "/data/store.json";
    std::filesystem::remove(blocker);
    std::filesystem::create_directories(blocker + "/block");
    h.store().setInt("TotalCoins", 5);
    h.frames(2);
    EXPECT_TRUE(strip->activeInHierarchy());
    auto* text = strip->findChild("Text")->getComponent<Text>();
    EXPECT_EQ(text->text, "Progress cannot be saved");
    EXPECT_FALSE(strip->getComponent<Image>()->raycastTarget) << "it takes no taps";

    // Play goes on: a tap still sends a tile to the tray.
    ASSERT_TRUE(h.tap(1, 6));
    h.advance(0.5);
    EXPECT_EQ(h.gm().StackObjects.size(), 1u);
    EXPECT_EQ(h.store().getInt("TotalCoins"), 5);

    std::filesystem::remove_all(blocker);
    h.frames(2);
    EXPECT_FALSE(strip->activeInHierarchy());
    EXPECT_FALSE(h.store().hasUnsavedChanges());
}

}  // namespace

namespace {

// The quit confirmation says the progress is saved only while it is.
TEST(SaveNotice, TheQuitConfirmationSaysSoToo) {
    Harness h({.level = 5});
    h.frames(2);
    h.session().key("back");  // in play: the pause, and the quit confirmation over it
    h.frames(2);
    GameObject* question = h.session().findPath("Canvas/QuitPanel/Image/Question");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(question->activeInHierarchy());
    auto* text = question->getComponent<Text>();
    EXPECT_EQ(text->text, "Your progress is saved.\nCome back soon!");

    const std::string blocker = h.dir().str() + "/data/store.json";
    std::filesystem::remove(blocker);
    std::filesystem::create_directories(blocker + "/block");
    h.store().setInt("TotalCoins", 5);
    h.frames(2);
    EXPECT_EQ(text->text, "Your latest progress could not\nbe saved: quitting loses it.");

    std::filesystem::remove_all(blocker);
    h.frames(2);
    EXPECT_EQ(text->text, "Your progress is saved.\nCome back soon!");
}

}  // namespace

namespace {

// The ad network's banner draws over the whole canvas at its foot, where the warning
// sits: the warning moves above it, or the player is never told.
TEST(SaveNotice, ABannerAtTheFootLeavesTheWarningInSight) {
    HarnessOptions o{.level = 5};
    o.configure = [] { app::UseLocalAds(std::string(TT_ASSET_DIR) + "/LocalAdNetwork.json"); };
    Harness h(o);
    GameObject* banner = nullptr;
    for (int i = 0; i < 600 && !banner; ++i) {
        h.frames(1);
        banner = h.world().find("LocalBanner");
    }
    ASSERT_NE(banner, nullptr);
    const std::string blocker = h.dir().str() + "/data/store.json";
    std::filesystem::remove(blocker);
    std::filesystem::create_directories(blocker + "/block");
    h.store().setInt("TotalCoins", 5);
    h.frames(2);
    GameObject* strip = h.session().findPath("Canvas/SaveNotice/Strip");
    ASSERT_TRUE(strip && strip->activeInHierarchy());
    const Rect warning = strip->worldRect(), ad = banner->worldRect();
    EXPECT_FALSE(warning.overlaps(ad));
    EXPECT_GT(warning.y, ad.y + ad.h - 1) << "just above it";
    EXPECT_LT(warning.y, ad.y + ad.h + 40);
    std::filesystem::remove_all(blocker);
}

}  // namespace
