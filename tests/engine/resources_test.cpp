/*
 * Checks how resources are looked up by path beneath a root folder, using real files in a
 * temporary tree. The root, the cache and the log are reached through static calls, so they are
 * shared by the whole process; the fixture points them at its own tree before a test and puts root
 * and echo back afterwards. Tests then ask for folders, sprites, clips or text and compare both
 * the result and the number of errors logged. Those that write a late.json list clear the cache
 * before the next lookup, so that the new list is taken into account.
 */
#include "engine/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/log.h"

namespace fs = std::filesystem;
using eng::Log;
using eng::Resources;

namespace {

// Builds a small resource tree for each test and removes it afterwards. The tree mixes upper and
// lower case names, numbered names, a non-picture file and a folder named like a picture, so that
// listing has something to sort and to leave out.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        std::random_device rd;
        // Each test has its own folder around the root, so the file outside the root
        // is never shared with tests running in parallel.
        root_ =
            fs::temp_directory_path() / ("tt-res-" + std::to_string(rd()) + std::to_string(rd())) / "root";
        for (const char* f :
             {"icons/b.png", "icons/a10.png", "icons/a2.png", "icons/B.png", "icons/a.png", "icons/notes.txt",
              "ui/panel.png", "ui/tile.png", "sounds/tap.wav", "sounds/tap.ogg", "sounds/win.ogg"})
            put(f, "x");
        fs::create_directories(root_ / "icons" / "sub.png");  // a folder, not a sprite
        put("ui/slices.json", R"({"panel": 48})");
        put("AdsManagerSettings.json", R"({"a": 1})");
        put("data/levels.txt", "L");
        // The leading ".." is resolved by put, which places this file beside the root rather than
        // in it.
        put("../outside.json", "secret");
        savedRoot_ = Resources::root();
        Resources::setRoot(root_.string());
        Resources::clearCache();
    }
    // GoogleTest runs this after a failed assertion too, so the next test does not inherit this
    // root or a silenced log.
    void TearDown() override {
        Resources::setRoot(savedRoot_);
        Resources::clearCache();
        // Removes the parent, not just the root, because outside.json lives there.
        fs::remove_all(root_.parent_path());
        Log::setEcho(true);
    }
    // Writes a file relative to the root and creates its folders first. The stream is a temporary,
    // so the text is flushed and the file closed when the statement ends.
    void put(const std::string& rel, const std::string& text) {
        fs::path p = (root_ / rel).lexically_normal();
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Adds the error flag of each line as 0 or 1, so lines that are not errors do not count.
    static size_t errorCount() {
        size_t n = 0;
        for (auto& l : Log::lines()) n += l.error;
        return n;
    }

    fs::path root_;
    std::string savedRoot_;
};

TEST_F(ResourcesTest, FolderListsPngsByNameAndIsCached) {
    const auto& icons = Resources::loadFolder("icons");
    std::vector<std::string> names;
    for (auto& s : icons) names.push_back(s->name);
    // Plain character order: "B" precedes the lower case names, and "a10" precedes "a2" because
    // '1' sorts before '2'. notes.txt and the folder sub.png are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "a10", "a2", "b"}));
    EXPECT_EQ(icons[1]->path, (root_ / "icons" / "a.png").string());

    const auto& again = Resources::loadFolder("icons");
    // Compares addresses, not contents: a second call must return the same list, not an equal one
    // built anew.
    EXPECT_EQ(&again, &icons);
    EXPECT_EQ(Resources::loadFolder("icons/")[0], icons[0]);
    // The same picture by its own path is the very same object.
    EXPECT_EQ(Resources::sprite("icons/a2"), icons[3]);
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(ResourcesTest, SpritesAndClipsByPath) {
    auto tile = Resources::sprite("ui/tile");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->name, "tile");
    EXPECT_EQ(tile->sliceBorder, 0);
    EXPECT_EQ(Resources::sprite("ui/./tile"), tile);
    // The 48 comes from the "panel" entry in ui/slices.json; tile has no entry there and so gets
    // 0.
    EXPECT_EQ(Resources::sprite("ui/panel")->sliceBorder, 48);

    auto tap = Resources::clip("sounds/tap");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->path, (root_ / "sounds" / "tap.wav").string()) << "wav wins over ogg";
    EXPECT_EQ(Resources::clip("sounds/tap"), tap);
    ASSERT_NE(Resources::clip("sounds/win"), nullptr);
    EXPECT_EQ(Resources::clip("sounds/win")->path, (root_ / "sounds" / "win.ogg").string());
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(ResourcesTest, MissingResourceIsReportedOnce) {
    EXPECT_EQ(Resources::sprite("ui/nothing"), nullptr);
    EXPECT_EQ(Resources::sprite("ui/nothing"), nullptr);
    auto lines = Log::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Missing sprite: " + (root_ / "ui" / "nothing.png").string());

    EXPECT_EQ(Resources::clip("sounds/nothing"), nullptr);
    // One error for the sprite, asked for twice, and one for the clip.
    EXPECT_EQ(errorCount(), 2u);
    EXPECT_TRUE(Resources::loadFolder("nowhere").empty());
    EXPECT_EQ(Resources::loadText("Nothing"), std::nullopt);
}

TEST_F(ResourcesTest, TextAssets) {
    EXPECT_EQ(Resources::loadText("AdsManagerSettings"), R"({"a": 1})");
    EXPECT_EQ(Resources::loadText("data/levels.txt"), "L");
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
    // The file must really exist, otherwise the empty results below could come from a missing file
    // instead of a refusal.
    ASSERT_TRUE(fs::exists(root_.parent_path() / "outside.json"));
    EXPECT_EQ(Resources::loadText("../outside"), std::nullopt);
    EXPECT_EQ(Resources::loadText("ui/../../outside.json"), std::nullopt);
    EXPECT_EQ(Resources::loadText((root_.parent_path() / "outside.json").string()), std::nullopt);
    // This path leads back into the root and names an existing picture, yet it is refused because
    // it steps out on the way.
    EXPECT_EQ(Resources::sprite("../" + root_.filename().string() + "/ui/tile"), nullptr);
    EXPECT_EQ(Resources::clip("/sounds/tap"), nullptr);
    EXPECT_TRUE(Resources::loadFolder("..").empty());
    for (auto& line : Log::lines()) {
        EXPECT_TRUE(line.error);
        EXPECT_NE(line.text.find("Refused resource path"), std::string::npos) << line.text;
    }
    // Six lookups above, one refusal line for each.
    EXPECT_EQ(Log::lines().size(), 6u);
}

}  // namespace

namespace {

// Files that come after start: listed before they are here, never reported missing,
// and found once they arrive.
class LateResourcesTest : public ResourcesTest {};

TEST_F(LateResourcesTest, ListedFilesAreHandedOutBeforeTheyArriveAndFoundOnceThere) {
    // The last two entries are deliberately unusable: one leaves the root and one is a number.
    // Only the first of them adds to the error count checked below.
    put("late.json",
        R"({"files": ["icons/a3.png", "sounds/music.ogg", "ui/later.png", "../escape.png", 7]})");
    Resources::clearCache();
    const auto& icons = Resources::loadFolder("icons");
    std::vector<std::string> names;
    for (auto& s : icons) names.push_back(s->name);
    // In its place by name, so a folder's order and size do not change when it arrives.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "a10", "a2", "a3", "b"}));
    const std::string coming = (root_ / "icons" / "a3.png").string();
    EXPECT_EQ(icons[4]->path, coming);
    auto later = Resources::sprite("ui/later");
    ASSERT_NE(later, nullptr);
    auto music = Resources::clip("sounds/music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->path, (root_ / "sounds" / "music.ogg").string());
    // Nothing coming is reported missing; the entry outside the root is refused.
    ASSERT_EQ(errorCount(), 1u);
    EXPECT_NE(Log::lines()[0].text.find("Refused resource path \"../escape.png\""), std::string::npos);

    EXPECT_FALSE(Resources::arrived(coming));
    EXPECT_FALSE(Resources::arrived(music->path));
    EXPECT_TRUE(Resources::arrived((root_ / "ui" / "tile.png").string())) << "not listed: here";
    put("icons/a3.png", "x");
    // No cache clear comes between writing the file and this call, so arrival has to be noticed on
    // a later query.
    EXPECT_TRUE(Resources::arrived(coming));
    EXPECT_FALSE(Resources::arrived(later->path));
    // What is not listed is still missing, and a listed path outside the root is not one.
    EXPECT_EQ(Resources::sprite("ui/never"), nullptr);
    EXPECT_EQ(Resources::sprite("../escape"), nullptr);
    // No such file exists on disk; the answer is true because a refused entry does not count as
    // listed.
    EXPECT_TRUE(Resources::arrived((root_.parent_path() / "escape.png").string()));
}

TEST_F(LateResourcesTest, AFolderOfOnlyComingPicturesIsNoMissingFolder) {
    put("late.json", R"({"files": ["more/z.png", "more/y.png"]})");
    Resources::clearCache();
    const auto& more = Resources::loadFolder("more");
    ASSERT_EQ(more.size(), 2u);
    // The list names z before y, so this shows that coming pictures are sorted by name too.
    EXPECT_EQ(more[0]->name, "y");
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(LateResourcesTest, AnUnreadableListIsSaidAndNothingIsComing) {
    // Three ways to be unusable: broken JSON, a "files" value that is not an array, and a top
    // level that is not an object.
    for (const char* text : {"{", R"({"files": "icons/c.png"})", "[]"}) {
        put("late.json", text);
        Resources::clearCache();
        Log::clear();
        EXPECT_EQ(Resources::sprite("icons/c"), nullptr) << text;
        EXPECT_EQ(errorCount(), 2u) << text << ": the list, then the missing sprite";
    }
}

}  // namespace
