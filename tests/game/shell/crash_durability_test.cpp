// The real game killed at random moments, over and over, on one data directory:
// every file it keeps (store, device id, window size, events) is absent or whole,
// the store opens cleanly and banked progress never goes backwards.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/window_size.h"
#include "support/harness.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

using testing_support::TempDir;

namespace {

#ifndef _WIN32

// Starts the game on `dir`, playing the stored level with the built-in player:
// headless, or in a window (SDL's dummy driver) so that it keeps its size too. The
// services address refuses at once, but the house-ad fetch makes the device id. Its
// error output goes to `log`, to say why when a run fails.
pid_t startGame(const std::string& dir, int seed, bool windowed, const std::string& log) {
    // A window's run ends by its frame count (5 s): an ad after the level would hold it.
    const std::string frames = windowed ? "300" : "200000";
    std::vector<std::string> args = {TT_BINARY,         "--data-dir", dir,          "--autoplay",
                                     "--autoplay-pace", "0.05",       "--seed",     std::to_string(seed),
                                     "--frames",        frames,       "--services", "http://127.0.0.1:9"};
    if (!windowed) args.insert(args.begin() + 1, "--headless");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(null, 1);
        dup2(err >= 0 ? err : null, 2);
        execv(argv[0], argv.data());
        // A binary being rebuilt meanwhile, say: the reason goes where the test reads it.
        const char* why = std::strerror(errno);
        (void)!write(2, why, std::strlen(why));
        _exit(127);
    }
    return pid;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// How a run ended, with its error output when it failed, for a failure message.
std::string ending(int status, const std::string& log) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status)) + ", error output:\n" + slurp(log);
}

// The files beside the store, as a kill may leave them: absent, or whole.
void checkOtherFiles(const std::string& dir, std::string& deviceId, int round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (std::filesystem::exists(dir + "/device-id")) {
        const std::string id = slurp(dir + "/device-id");
        EXPECT_TRUE(id.size() == 33 && id.find_first_not_of("0123456789abcdef") == 32 && id.back() == '\n')
            << id;
        // Made once, then never replaced.
        if (deviceId.empty()) deviceId = id;
        EXPECT_EQ(id, deviceId);
    }
    if (std::filesystem::exists(dir + "/window.json")) {
        std::string error;
        EXPECT_TRUE(eng::ReadWindowSize(dir, error)) << error;
    }
    std::ifstream events(dir + "/analytics/events.jsonl");
    int n = 0;
    for (std::string line; std::getline(events, line); ++n) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object() && j.contains("event")) << "line " << n << ": " << line;
        if (n == 0) {
            EXPECT_EQ(j["event"], "first_open");
        }
    }
}

// Tops the event file up past its cap, so that the next start cuts it back.
void growEvents(const std::string& dir) {
    const std::string path = dir + "/analytics/events.jsonl";
    std::error_code ec;
    if (!std::filesystem::exists(path) || std::filesystem::file_size(path, ec) > 64 * 1024) return;
    std::ofstream out(path, std::ios::app);
    for (int i = 0; i < 1500; ++i) out << "{\"event\":\"session_start\",\"time\":" << i << "}\n";
}

TEST(CrashDurability, KilledAtRandomMomentsEveryFileIsWholeAndProgressNeverGoesBack) {
    TempDir tmp;
    const std::string dir = tmp.str() + "/data";
    std::mt19937 rng(2026);
    int32_t level = 0, coins = 0, stars = 0;
    int runs = 0, killed = 0, killedWindowed = 0;
    std::string deviceId;
    const std::string log = tmp.str() + "/run.log";
    // One whole run of each kind first: how long a level takes on this machine (and build).
    std::chrono::microseconds whole[2];
    for (bool windowed : {false, true}) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t first = startGame(dir, 0, windowed, log);
        ASSERT_GT(first, 0);
        int firstStatus = 0;
        ASSERT_EQ(waitpid(first, &firstStatus, 0), first);
        ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << ending(firstStatus, log);
        whole[windowed] =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    }
    ASSERT_TRUE(std::filesystem::exists(dir + "/window.json"));
    ASSERT_TRUE(std::filesystem::exists(dir + "/device-id"));
    // 35 s of runs, and on a loaded machine (where runs are slow and few) more, until
    // enough were cut short in both kinds and some won; within a bound either way.
    const auto started = std::chrono::steady_clock::now();
    auto enough = [&] { return killed > 10 && killedWindowed > 1 && level > 2; };
    for (int round = 1; round <= 300; ++round) {
        const auto elapsed = std::chrono::steady_clock::now() - started;
        if (elapsed > std::chrono::seconds(180) || (elapsed > std::chrono::seconds(35) && enough())) break;
        // One run in four in a window: it runs in real time, so it takes longer.
        const bool windowed = round % 4 == 2;
        ++runs;
        growEvents(dir);
        const auto runStart = std::chrono::steady_clock::now();
        pid_t pid = startGame(dir, round, windowed, log);
        ASSERT_GT(pid, 0);
        // Every fifth run plays to its end: progress is banked whatever the load on
        // the machine does to run times, and the length of a whole run is measured again.
        const bool finish = round % 5 == 0;
        if (!finish) {
            // Anywhere from before the store opens to after the level is won and written.
            std::this_thread::sleep_for(
                std::chrono::microseconds(rng() % (whole[windowed].count() * 5 / 4 + 1)));
            kill(pid, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status)) {
            ASSERT_EQ(WTERMSIG(status), SIGKILL) << "round " << round;
            ++killed;
            killedWindowed += windowed;
        }
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "round " << round << ": " << ending(status, log);
        }
        if (finish)
            whole[windowed] = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - runStart);

        checkOtherFiles(dir, deviceId, round);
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
    // A last whole run clears what the killed ones left half-written.
    pid_t last = startGame(dir, 1000, false, log);
    int lastStatus = 0;
    ASSERT_EQ(waitpid(last, &lastStatus, 0), last);
    EXPECT_TRUE(WIFEXITED(lastStatus) && WEXITSTATUS(lastStatus) == 0) << ending(lastStatus, log);
    checkOtherFiles(dir, deviceId, 1000);
    for (const std::string& d : {dir, dir + "/analytics"})
        for (auto& e : std::filesystem::directory_iterator(d)) {
            EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        }
    RecordProperty("runs", runs);
    RecordProperty("kills", killed);
    RecordProperty("kills_in_a_window", killedWindowed);
    EXPECT_GT(killed, 10) << "most runs should be cut short";
    EXPECT_GT(killedWindowed, 1) << "windowed runs too";
    EXPECT_GT(level, 2) << "some runs should win levels";
}

#endif

}  // namespace
