// The window's first size: the largest portrait window that fits the display's
// usable area, or the size of the last run fitted to this display.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/sdl/sdl_backend.h"
#include "engine/window_size.h"
#include "support/harness.h"

using namespace eng;

namespace {

TEST(WindowSize, LargestPortraitWindowInsideTheUsableArea) {
    struct Case {
        const char* display;
        ScreenRect usable;  // the display less its taskbar
        ScreenRect expect;
    };
    for (const Case& c : {
             // A laptop: 768 rows less a 40-row taskbar and the title bar.
             Case{"1366x768", {0, 0, 1366, 728}, {489, 40, 387, 688}},
             Case{"1920x1080", {0, 0, 1920, 1040}, {681, 44, 558, 992}},
             // A taskbar at the top and a second monitor's origin both move the window with the area.
             Case{"1366x768 top bar", {1920, 32, 1366, 736}, {1920 + 489, 76, 387, 688}},
         }) {
        const ScreenRect r = ChooseWindowRect(c.usable, std::nullopt);
        EXPECT_EQ(r, c.expect) << c.display << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_EQ(r.w * 16, r.h * 9) << c.display;
        EXPECT_LE(r.y + r.h, c.usable.y + c.usable.h) << c.display;
    }
}

TEST(WindowSize, RememberedSizeIsKeptWhenItFitsAndScaledDownWhenItDoesNot) {
    const ScreenRect laptop{0, 0, 1366, 728};
    EXPECT_EQ(ChooseWindowRect(laptop, WindowSize{500, 600}), (ScreenRect{433, 84, 500, 600}));
    // Left at 600 x 1000 on a big screen: on the laptop, the same shape as large as fits.
    const ScreenRect r = ChooseWindowRect(laptop, WindowSize{600, 1000});
    EXPECT_EQ(r.h, 688);
    EXPECT_EQ(r.w, 412);
    // No display known: the remembered size, else the default.
    EXPECT_EQ(ChooseWindowRect({}, std::nullopt), (ScreenRect{0, 0, 540, 960}));
    EXPECT_EQ(ChooseWindowRect({}, WindowSize{400, 700}), (ScreenRect{0, 0, 400, 700}));
}

TEST(WindowSize, KeptInTheDataDirectoryAndABrokenFileIsNamed) {
    testing_support::TempDir dir;
    std::string error;
    EXPECT_FALSE(ReadWindowSize(dir.str(), error));
    EXPECT_EQ(error, "");  // a first run
    ASSERT_TRUE(WriteWindowSize(dir.str(), {412, 688}, error)) << error;
    EXPECT_EQ(ReadWindowSize(dir.str(), error), (WindowSize{412, 688}));
    // Full screen is kept with the size to go back to; a file from before it had the
    // flag reads as a window.
    ASSERT_TRUE(WriteWindowSize(dir.str(), {412, 688, true}, error)) << error;
    EXPECT_EQ(ReadWindowSize(dir.str(), error), (WindowSize{412, 688, true}));
    std::ofstream(dir.path() / "window.json", std::ios::trunc) << "{\"width\": 400, \"height\": 700}";
    EXPECT_EQ(ReadWindowSize(dir.str(), error), (WindowSize{400, 700, false}));
    for (const char* bad : {"{\"width\": 400}", "not json", "{\"width\": -3, \"height\": 9}",
                            "{\"width\": 1e300, \"height\": 700}", "[1, 2]",
                            "{\"width\": 400, \"height\": 700, \"fullscreen\": 1}"}) {
        std::ofstream(dir.path() / "window.json", std::ios::trunc) << bad;
        error.clear();
        EXPECT_FALSE(ReadWindowSize(dir.str(), error)) << bad;
        EXPECT_NE(error.find("window.json does not hold a window size"), std::string::npos)
            << bad << ": " << error;
    }
}

// Through the platform layer: the display query of SDL's (dummy) video driver
// and a real window opened at the size chosen for it.
TEST(WindowSize, WindowOpensAtTheSizeChosenForTheQueriedDisplay) {
    std::string error;
    const std::optional<ScreenRect> usable = sdl::queryUsableDisplay(error);
    ASSERT_TRUE(usable) << error;
    EXPECT_GT(usable->w, 0);
    EXPECT_GT(usable->h, 0);
    sdl::WindowOptions options;
    options.audio = false;
    options.vsync = false;
    auto backend = sdl::makeWindowBackend(options, error);
    ASSERT_TRUE(backend) << error;
    const ScreenRect chosen = ChooseWindowRect(*usable, std::nullopt);
    EXPECT_EQ(sdl::windowSizeOf(*backend), (WindowSize{chosen.w, chosen.h}));
    EXPECT_LE(chosen.h, usable->h);
}

// Full screen through the platform layer: the size kept is the window's own, to go
// back to, and leaving full screen restores it. The icon is set without a word.
TEST(WindowSize, FullScreenKeepsTheWindowSizeToGoBackTo) {
    Log::setEcho(false);
    Log::clear();
    std::string error;
    sdl::WindowOptions options;
    options.audio = false;
    options.vsync = false;
    options.width = 400;
    options.height = 700;
    options.fullscreen = true;
    options.iconPath = std::string(TT_ASSET_DIR) + "/ui/app_icon.png";
    auto backend = sdl::makeWindowBackend(options, error);
    ASSERT_TRUE(backend) << error;
    EXPECT_TRUE(backend->fullscreen());
    EXPECT_EQ(sdl::windowSizeOf(*backend), (WindowSize{400, 700, true}));
    ASSERT_TRUE(backend->setFullscreen(false));
    EXPECT_FALSE(backend->fullscreen());
    EXPECT_EQ(sdl::windowSizeOf(*backend), (WindowSize{400, 700, false}));
    for (const LogLine& line : Log::lines())
        EXPECT_EQ(line.text.find("no icon"), std::string::npos) << line.text;
    backend.reset();
    // A missing picture costs the icon only, with a line saying so.
    options.iconPath = "/nonexistent/icon.png";
    backend = sdl::makeWindowBackend(options, error);
    ASSERT_TRUE(backend) << error;
    bool said = false;
    for (const LogLine& line : Log::lines())
        said |= line.text.find("the window has no icon") != std::string::npos;
    EXPECT_TRUE(said);
}

}  // namespace
