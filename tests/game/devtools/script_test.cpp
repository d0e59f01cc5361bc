/*
 * Checks how the text of a timed script becomes a list of actions, and how bad input is turned
 * down. A good text gives back the whole list sorted by time, while a bad line gives back nothing
 * and leaves a message in the caller's string. The tests therefore read either the entries or the
 * error text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/devtools/script.h"

namespace {

TEST(Script, ParsesEveryActionInTimeOrder) {
    std::string err;
    // The 0.2 line stands after the 1.5 line but must come out as entry 0; the note and the blank
    // line add no entry.
    auto lines = dev::parseScript(
        "1.5 click Canvas/GamePlayPanel/Image/Pause\n# note\n\n0.2 tap-tile 3 9\n"
        "2 key back\n2.5 dump out.json\n3 screenshot a b.png\n4 quit\n",
        err);
    ASSERT_TRUE(lines) << err;
    ASSERT_EQ(lines->size(), 6u);
    EXPECT_EQ((*lines)[0].action, "tap-tile");
    EXPECT_EQ((*lines)[0].x, 3);
    EXPECT_EQ((*lines)[0].y, 9);
    EXPECT_EQ((*lines)[1].arg, "Canvas/GamePlayPanel/Image/Pause");
    // The argument runs to the end of the line, so a file name may hold a space.
    EXPECT_EQ((*lines)[4].arg, "a b.png");
}

TEST(Script, AMalformedLineIsNamed) {
    for (auto [text, lineNo] :
         std::vector<std::pair<std::string, int>>{{"x tap-tile 1 1", 1},
                                                  {"0 tap-tile 1\n", 1},
                                                  {"0 quit\n1 tap-tile a 2", 2},
                                                  {"0 key sideways", 1},
                                                  {"0 click", 1},
                                                  {"-1 quit", 1},
                                                  {"\n\n0 fly", 3},
                                                  // These parse as numbers but never come due.
                                                  {"nan quit", 1},
                                                  {"0 quit\ninf quit", 2},
                                                  {"INFINITY quit", 1},
                                                  {"-nan quit", 1}}) {
        std::string err;
        EXPECT_FALSE(dev::parseScript(text, err)) << text;
        EXPECT_NE(err.find("script line " + std::to_string(lineNo) + ":"), std::string::npos) << err;
    }
    std::string err;
    EXPECT_FALSE(dev::parseScript("infinity quit", err));
    EXPECT_NE(err.find("not 'infinity'"), std::string::npos) << err;
}

TEST(Script, ADirectoryIsNotAScript) {
    std::string err;
    EXPECT_FALSE(dev::loadScript(std::filesystem::temp_directory_path().string(), err));
    EXPECT_NE(err.find("is a directory"), std::string::npos) << err;
}

}  // namespace
