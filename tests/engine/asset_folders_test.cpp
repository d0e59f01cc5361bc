// Where the program finds its assets: beside itself, in the installed data folder
// reached from its own folder, at the folder fixed at build time; or only where told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/asset_folders.h"
#include "support/harness.h"

using namespace eng;

namespace {

TEST(AssetFolders, LookedForInOrderWithoutRepeatsAndOnlyWhereTold) {
    struct Case {
        AssetPlaces places;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        // An install under /usr: the build tree's place first, then the prefix's data folder.
        {{"", "/usr/games", "assets", "../share/tiletrio", "/usr/share/tiletrio"},
         {"/usr/games/assets", "/usr/share/tiletrio"}},
        // A prefix moved elsewhere still finds its own data first.
        {{"", "/opt/tt/bin", "assets", "../share/tiletrio", "/usr/local/share/tiletrio"},
         {"/opt/tt/bin/assets", "/opt/tt/share/tiletrio", "/usr/local/share/tiletrio"}},
        // A build without install paths (the browser's) looks beside itself only.
        {{"", "/", "assets", "", ""}, {"/assets"}},
        // --assets: that folder alone.
        {{"/home/me/art", "/usr/games", "assets", "../share/tiletrio", "/usr/share/tiletrio"},
         {"/home/me/art"}},
    };
    for (const Case& c : cases) EXPECT_EQ(AssetCandidates(c.places), c.expect) << c.places.executableDir;
}

TEST(AssetFolders, TheFirstFolderHoldingTheMarkerIsTaken) {
    testing_support::TempDir tmp;
    namespace fs = std::filesystem;
    const fs::path bin = tmp.path() / "bin", data = tmp.path() / "share/tiletrio";
    fs::create_directories(bin / "assets");  // a folder of that name, but empty
    fs::create_directories(data / "fonts");
    std::ofstream(data / "fonts/ui.ttf") << "font";
    AssetPlaces places{"", bin.string(), "assets", "../share/tiletrio", "/nonexistent/tiletrio"};
    std::vector<std::string> looked;
    EXPECT_EQ(FindAssetFolder(places, "fonts/ui.ttf", looked), data.lexically_normal().string());
    EXPECT_EQ(looked.size(), 3u);
    places.overridden = (tmp.path() / "elsewhere").string();
    EXPECT_FALSE(FindAssetFolder(places, "fonts/ui.ttf", looked));
    EXPECT_EQ(looked, std::vector<std::string>{places.overridden});
}

}  // namespace
