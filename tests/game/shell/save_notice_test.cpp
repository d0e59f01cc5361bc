// A disk that refuses the progress: the player is told on screen and plays on.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/harness.h"

using testing_support::Harness;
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
