// The game binary through the player's flow: autoplay presses the real Play button,
// --dev shows the developer's button.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/harness.h"

using testing_support::TempDir;

namespace {

// Runs the game; returns its standard output (standard error goes to `errFile`).
std::string runGame(const std::string& args, const std::string& errFile, int& status) {
    // The binary and the error file are quoted here, so spaces in their paths survive the shell.
    // `args` goes in as it is, so callers put quotes round the paths they pass.
    std::string cmd = std::string("\"") + TT_BINARY + "\" " + args + " 2> \"" + errFile + "\"";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    // `pclose` gives the wait status rather than the bare exit code, but 0 still means a normal
    // exit with code 0. A pipe that never opened gives -1, so the callers' check for 0 fails.
    status = p ? pclose(p) : -1;
    return out;
}

// The temporary stream closes at the end of its statement, so the script is fully on disk before
// the game is started. A second call with the same directory overwrites it.
std::string script(const TempDir& tmp, const std::string& lines) {
    const std::string path = tmp.str() + "/script.txt";
    std::ofstream(path) << lines;
    return path;
}

TEST(ShellCommandLine, AutoplayWithoutALevelGoesThroughTheMenuAndPlays) {
    TempDir tmp;
    int status = 0;
    std::string out =
        runGame("--headless --seed 3 --autoplay --autoplay-pace 0.3 --frames 6000 --data-dir \"" + tmp.str() +
                    "/data\"",
                tmp.str() + "/err", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("level=1 outcome=won"), std::string::npos) << out;
}

TEST(ShellCommandLine, TheDeveloperButtonShowsOnlyWithDev) {
    TempDir tmp;
    const std::string lines =
        "3.0 click Canvas/privacypanel/Image/Accept\n"
        "11.0 click Canvas/MainMenuPanel/Image/Developer\n"
        "11.5 dump " +
        tmp.str() + "/dump.json\n11.6 quit\n";
    // Both runs reuse the script, dump and error files, so each run's results are read before the
    // next one starts. Only the data directory differs, which keeps coins stored by one run out of
    // the other.
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev);
        const std::string data = tmp.str() + (dev ? "/dev" : "/plain");
        int status = 0;
        runGame(std::string("--headless --seed 3 ") + (dev ? "--dev " : "") + "--data-dir \"" + data +
                    "\" --script \"" + script(tmp, lines) + "\"",
                tmp.str() + "/err", status);
        EXPECT_EQ(status, 0);
        std::ifstream f(tmp.str() + "/dump.json");
        auto d = nlohmann::json::parse(f);
        // The default of 0 also covers a store that has no TotalCoins key yet.
        EXPECT_EQ(d["keys"].value("TotalCoins", 0), dev ? 1000 : 0);
        std::stringstream err;
        err << std::ifstream(tmp.str() + "/err").rdbuf();
        EXPECT_EQ(err.str().find("no object Canvas/MainMenuPanel/Image/Developer") != std::string::npos,
                  !dev);
    }
}

TEST(ShellCommandLine, RealtimePacesHeadlessFramesToTheWallClock) {
    TempDir tmp;
    int status = 0;
    const auto t0 = std::chrono::steady_clock::now();
    runGame("--headless --realtime --level 1 --frames 45 --data-dir \"" + tmp.str() + "/data\"",
            tmp.str() + "/err", status);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(status, 0);
    // The nominal time is 45 / 60 = 0.75 s, and 0.7 leaves a little slack. There is no upper
    // bound, since start-up and a busy machine only add time.
    EXPECT_GE(seconds, 0.7);  // 45 frames at 60 a second
}

}  // namespace
