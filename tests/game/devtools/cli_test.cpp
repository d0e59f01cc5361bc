// The game binary as a newcomer or a tool runs it: options, pictures, dumps, the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform.h"
#include "support/harness.h"

using testing_support::TempDir;

namespace {

// Returns the game's exit code, or -1 when the shell did not exit normally. The arguments go
// through a shell, so callers must quote paths themselves. Normal output is dropped and errFile is
// overwritten by each run, so it has to be read before the next one.
int run(const std::string& args, const std::string& errFile) {
    std::string cmd = std::string("\"") + TT_BINARY + "\" " + args + " > /dev/null 2> \"" + errFile + "\"";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the game where no file may grow past 0 bytes, so every write fails, even as
// root, as on a full disk; its error lines come back through a pipe, which the limit spares.
int runOnAFullDisk(const std::string& args, std::string& err) {
    // Ignoring XFSZ turns the limit into a failed write the game can report, instead of a signal
    // that ends it, and an ignored signal stays ignored across exec. The order of the redirections
    // matters: errors are sent to the pipe first, then normal output alone to /dev/null. The other
    // way round both would be lost.
    const std::string cmd =
        std::string("ulimit -f 0; trap '' XFSZ; exec \"") + TT_BINARY + "\" " + args + " 2>&1 > /dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    // The pipe is read to its end before pclose, so the game can't block on a full pipe or lose
    // its last lines. Text is added to err, which is not cleared first.
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) err.append(buf, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads in binary, so PNG bytes and a damaged store compare exactly. A file that can't be opened
// gives an empty string, which then fails the caller's search for a text.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST(CommandLine, BadOptionsStopWithUsageBeforeAnythingIsWritten) {
    TempDir tmp;
    const std::string data = tmp.str() + "/data", err = tmp.str() + "/err";
    // Each bad option is put last, so one that lacks its value has nothing after it to take
    // instead.
    for (std::string bad :
         {"--frames 0", "--frames x", "--level -3", "--seed -1", "--screenshot a.jpg", "--bogus",
          "--data-dir", "--autoplay-pace 0", "--autoplay-pace nan", "--autoplay-pace inf",
          "--autoplay-hold -1", "--background rain", "--script /", "--ad-network /", "--renderer gpu",
          "--renderer", "--fixed-step", "--fullscreen", "--assets"}) {
        EXPECT_EQ(run("--headless --data-dir \"" + data + "\" " + bad, err), 2) << bad;
        EXPECT_NE(slurp(err).find("usage: tiletrio"), std::string::npos) << bad;
        // All runs share this folder, so once one of them creates it, the later ones fail here
        // too; the first failure names the culprit.
        EXPECT_FALSE(std::filesystem::exists(data)) << bad;
    }
    // A malformed script line is named, and nothing is written either.
    std::ofstream(tmp.str() + "/s.txt") << "0.5 tap-tile 1 1\n1.0 jump 3\n";
    EXPECT_EQ(run("--headless --data-dir \"" + data + "\" --script \"" + tmp.str() + "/s.txt\"", err), 2);
    EXPECT_NE(slurp(err).find("script line 2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data));
}

TEST(CommandLine, AProgramAwayFromItsAssetsSaysSoAndStops) {
    // Before, it started with placeholders and no tiles, and an autoplay never ended.
    TempDir tmp;
    // Only the program is copied, so the assets folder it looks for beside itself does not exist.
    const std::string lone = tmp.str() + "/tiletrio", data = tmp.str() + "/data", err = tmp.str() + "/err";
    std::filesystem::copy_file(TT_BINARY, lone);
    std::filesystem::permissions(lone, std::filesystem::perms::owner_all);
    // Should the program hang, timeout ends it with status 124, which the check for 1 below
    // reports as a failure instead of blocking the suite.
    const std::string cmd = "timeout 20 \"" + lone +
                            "\" --headless --autoplay --level 6 --seed 1 --data-dir \"" + data +
                            "\" > /dev/null 2> \"" + err + "\"";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(slurp(err).find("the game's assets are not at " + tmp.str() + "/assets"), std::string::npos)
        << slurp(err);
    EXPECT_FALSE(std::filesystem::exists(data));
}

TEST(CommandLine, VersionAndAnInstalledLayoutOrANamedAssetsFolder) {
    TempDir tmp;
    const std::string out = tmp.str() + "/out", err = tmp.str() + "/err";
    // Unlike run, this keeps normal output as well and takes the program's path, so copies in
    // other places can be started. Both files are overwritten by each call.
    const auto runOut = [&](const std::string& program, const std::string& args) {
        const std::string cmd =
            "timeout 60 \"" + program + "\" " + args + " > \"" + out + "\" 2> \"" + err + "\"";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(runOut(TT_BINARY, "--version"), 0);
    EXPECT_EQ(slurp(out), "Tile Trio " + eng::platform::applicationVersion() + "\n");
    // An install's layout: the program in a bin folder, the assets under share.
    namespace fs = std::filesystem;
    const fs::path prefix = tmp.path() / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share");
    fs::copy_file(TT_BINARY, prefix / "bin/tiletrio");
    fs::copy(TT_ASSET_DIR, prefix / "share/tiletrio", fs::copy_options::recursive);
    // The quote around the data folder is left open on purpose: each call adds a digit and the
    // closing quote, so "1\"" gives .../d1 and every run gets a fresh folder.
    const std::string level2 = " --headless --level 2 --autoplay --seed 3 --data-dir \"" + tmp.str() + "/d";
    ASSERT_EQ(runOut((prefix / "bin/tiletrio").string(), level2 + "1\""), 0) << slurp(err);
    EXPECT_NE(slurp(out).find("outcome=won"), std::string::npos) << slurp(out);
    // --assets names the folder, from anywhere; a folder without them is refused, named.
    fs::copy_file(TT_BINARY, tmp.path() / "tiletrio");
    // This copy has no assets beside it and none under a share folder, so it can win only by using
    // the folder named.
    EXPECT_EQ(runOut((tmp.path() / "tiletrio").string(),
                     level2 + "2\" --assets \"" + (prefix / "share/tiletrio").string() + "\""),
              0)
        << slurp(err);
    // The temporary folder exists but holds no assets at its top, so the path itself is valid and
    // only its content is refused. The exit code is 1, not the 2 of a malformed option.
    EXPECT_EQ(runOut((tmp.path() / "tiletrio").string(), level2 + "3\" --assets \"" + tmp.str() + "\""), 1);
    EXPECT_NE(slurp(err).find("the game's assets are not at " + tmp.str() + ": the folder --assets names"),
              std::string::npos)
        << slurp(err);
    EXPECT_FALSE(fs::exists(tmp.path() / "d3"));
}

TEST(CommandLine, HeadlessRunGivesAPictureAndADumpForTheLevel) {
    TempDir tmp;
    struct Case {
        int level, tiles;
        const char* container;
    };
    for (Case c : {Case{1, 9, "3x3"}, Case{5, 48, "7x7"}, Case{6, 63, "Grid"}, Case{10, 84, "Grid"},
                   Case{449, 987, "Grid"}}) {
        // One stem serves three outputs: for level 5 the data folder is .../5, the picture
        // .../5.png and the dump .../5.json, so no level starts from another's store.
        const std::string dir = tmp.str() + "/" + std::to_string(c.level);
        const std::string png = dir + ".png", dump = dir + ".json";
        ASSERT_EQ(run("--headless --frames 90 --seed 4 --data-dir \"" + dir + "\" --level " +
                          std::to_string(c.level) + " --screenshot \"" + png + "\" --dump \"" + dump + "\"",
                      tmp.str() + "/err"),
                  0)
            << slurp(tmp.str() + "/err");
        std::string header = slurp(png).substr(0, 24);
        // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset
        // of 1.
        ASSERT_EQ(header.substr(1, 3), "PNG");
        auto d = nlohmann::json::parse(slurp(dump));
        EXPECT_EQ(d["keys"]["Level"], c.level);
        EXPECT_EQ(d["board"]["container"], c.container);
        EXPECT_EQ(d["board"]["tiles"].size(), static_cast<size_t>(c.tiles));
        EXPECT_EQ(d["board"]["gridLayoutOn"], false);  // 1.5 s in: the layout is off
        EXPECT_EQ(d["panels"]["GamePlayPanel"], true);
        // No tile has been tapped in this run; the script test below sees the same clock on after
        // a single tap.
        EXPECT_EQ(d["clock"]["TimeCountdownStart"], false);
    }
}

TEST(CommandLine, ScriptTapsTilesThroughThePointerAndDumps) {
    TempDir tmp;
    const std::string dir = tmp.str() + "/data";
    // The dump comes 0.7 s after the tap, leaving the tile time to reach the tray, and quit ends a
    // run that has no --frames limit.
    std::ofstream(tmp.str() + "/s.txt")
        << "# the tutorial's first tile\n0.8 tap-tile 1 1\n1.5 dump " << tmp.str() << "/mid.json\n1.6 quit\n";
    ASSERT_EQ(
        run("--headless --seed 2 --level 1 --data-dir \"" + dir + "\" --script \"" + tmp.str() + "/s.txt\"",
            tmp.str() + "/err"),
        0);
    auto d = nlohmann::json::parse(slurp(tmp.str() + "/mid.json"));
    // One tap shows in three places: the tile is in the tray, it is gone from the board, and the
    // level clock has started.
    EXPECT_EQ(d["tray"]["StackObjects"].size(), 1u);
    EXPECT_EQ(d["board"]["tiles"][0]["active"], false);
    EXPECT_EQ(d["clock"]["TimeCountdownStart"], true);
}

TEST(CommandLine, ACorruptStoreIsReportedKeptAndNotOverwritten) {
    TempDir tmp;
    const std::string dir = tmp.str() + "/data";
    std::filesystem::create_directories(dir);
    // The JSON breaks off after a key, so it can't be parsed although its Level would be readable
    // by eye.
    std::ofstream(dir + "/store.json") << "{\"Level\": 12, \"TotalCoins\": ";
    ASSERT_EQ(run("--headless --frames 5 --data-dir \"" + dir + "\"", tmp.str() + "/err"), 0);
    std::string err = slurp(tmp.str() + "/err");
    EXPECT_NE(err.find("store.json.corrupt-"), std::string::npos) << err;
    bool kept = false;
    // The end of the kept file's name varies, so it is found by its prefix. Its bytes must equal
    // what was written above, which rules out a repaired or shortened copy.
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("store.json.corrupt-", 0) == 0)
            kept = slurp(e.path().string()) == "{\"Level\": 12, \"TotalCoins\": ";
    EXPECT_TRUE(kept);
}

TEST(CommandLine, BadValuesAreNamed) {
    TempDir tmp;
    for (auto [bad, says] : std::vector<std::pair<std::string, std::string>>{
             {"--autoplay-pace nan", "not 'nan'"},
             {"--script /", "/: it is a directory"},
             {"--ad-network /", "/: it is a directory, not a regular file"},
             // A developer's option naming a file that is not there is a typo, not a
             // wish for the defaults: it stops like a bad option.
             {"--settings /no/such/settings.json", "cannot read the settings file /no/such/settings.json"},
             {"--settings /", "/: it is a directory, not a regular file"}}) {
        // Unreadable files named by an option end with 2, the same as a malformed value, and
        // before the data folder is made.
        EXPECT_EQ(run("--headless --data-dir \"" + tmp.str() + "/data\" " + bad, tmp.str() + "/err"), 2)
            << bad;
        EXPECT_NE(slurp(tmp.str() + "/err").find(says), std::string::npos) << slurp(tmp.str() + "/err");
        EXPECT_FALSE(std::filesystem::exists(tmp.str() + "/data")) << bad;
    }
}

// A run whose progress could not be written says so and does not exit as a success.
TEST(CommandLine, ARunWhoseLastWriteFailsExitsNonZero) {
    TempDir tmp;
    const std::string dir = tmp.str() + "/data";
    std::string err;
    // Five frames are enough, since --level 3 gives the run something to store. The code is 1
    // although the play itself went well.
    EXPECT_EQ(runOnAFullDisk("--headless --frames 5 --level 3 --data-dir \"" + dir + "\"", err), 1);
    EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
    // Once the disk works again the same run succeeds.
    EXPECT_EQ(run("--headless --frames 5 --level 3 --data-dir \"" + dir + "\"", tmp.str() + "/err"), 0)
        << slurp(tmp.str() + "/err");
}

TEST(CommandLine, ASecondInstanceOnTheSameDataDirectoryIsRefused) {
    TempDir tmp;
    const std::string dir = tmp.str() + "/data";
    std::string err;
    // The test process itself plays the first instance: the open store keeps the folder claimed
    // for as long as held lives, so it must outlast the run below.
    auto held = eng::FileStore::open(dir, err);
    ASSERT_TRUE(held);
    // The options are valid here, so the refusal is 1, not the usage code 2.
    EXPECT_EQ(run("--headless --frames 1 --data-dir \"" + dir + "\"", tmp.str() + "/err"), 1);
    EXPECT_NE(slurp(tmp.str() + "/err").find("already running"), std::string::npos);
}

}  // namespace
