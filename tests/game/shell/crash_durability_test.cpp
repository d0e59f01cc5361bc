// The real game killed at random moments, over and over, on one data directory:
// every store it leaves opens cleanly and banked progress never goes backwards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using testing_support::TempDir;

namespace {

#ifndef _WIN32

// Starts the game on `dir`, playing the stored level with the built-in player.
pid_t startGame(const std::string& dir, int seed) {
    std::vector<std::string> args = {TT_BINARY,      "--headless",      "--data-dir", dir,        "--autoplay",
                                     "--autoplay-pace", "0.05",         "--seed",     std::to_string(seed),
                                     "--frames",       "200000"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

TEST(CrashDurability, KilledAtRandomMomentsTheStoreAlwaysOpensAndProgressNeverGoesBack) {
    TempDir tmp;
    const std::string dir = tmp.str() + "/data";
    std::mt19937 rng(2026);
    int32_t level = 0, coins = 0, stars = 0;
    int killed = 0;
    // One whole run first: how long a level takes on this machine (and build).
    auto t0 = std::chrono::steady_clock::now();
    pid_t first = startGame(dir, 0);
    ASSERT_GT(first, 0);
    int firstStatus = 0;
    ASSERT_EQ(waitpid(first, &firstStatus, 0), first);
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    const auto started = std::chrono::steady_clock::now();
    for (int round = 1; round <= 100 && std::chrono::steady_clock::now() - started < std::chrono::seconds(25); ++round) {
        const auto runStart = std::chrono::steady_clock::now();
        pid_t pid = startGame(dir, round);
        ASSERT_GT(pid, 0);
        // Every fifth run plays to its end: progress is banked whatever the load on
        // the machine does to run times, and the length of a whole run is measured again.
        const bool finish = round % 5 == 0;
        if (!finish) {
            // Anywhere from before the store opens to after the level is won and written.
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % (whole.count() * 5 / 4 + 1)));
            kill(pid, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status)) ++killed;
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "round " << round;
        }
        if (finish)
            whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - runStart);

        std::string error;
        auto store = eng::FileStore::open(dir, error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_TRUE(store->quarantinedPath().empty()) << "round " << round << ": the store did not parse";
        EXPECT_GE(store->getInt("Level"), level) << "round " << round;
        EXPECT_GE(store->getInt("TotalCoins"), coins) << "round " << round;
        EXPECT_GE(store->getInt("TotalStars"), stars) << "round " << round;
        level = store->getInt("Level");
        coins = store->getInt("TotalCoins");
        stars = store->getInt("TotalStars");
    }
    for (auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
    EXPECT_GT(killed, 10) << "most runs should be cut short";
    EXPECT_GT(level, 2) << "some runs should win levels";
}

#endif

}  // namespace
