// The files beside the progress (device id, window size, analytics events) as someone
// else may leave them: nothing waits on them, reads them whole or writes through them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/window_size.h"
#include "game/common/game_context.h"
#include "game/online/analytics/local_analytics.h"
#include "support/harness.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

namespace fs = std::filesystem;
using eng::Log;

namespace {

#ifndef _WIN32

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (auto& l : Log::lines())
        if (l.error) out.push_back(l.text);
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

// Brings the analytics up on `dataDir` the way the game's start-up does.
void startAnalytics(const std::string& dataDir) {
    analytics::CheckAndFixDependenciesAsync({.dataDir = dataDir, .enabled = true})
        ->ContinueWith([](analytics::DependencyStatus status) {
            if (status == analytics::DependencyStatus::Available)
                analytics::App::DefaultInstance();
            else
                Log::error(std::string("analytics: ") + analytics::StatusName(status));
        });
    analytics::WaitIdle();
}

class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        freshGame();
    }
    void TearDown() override {
        context_.reset();
        Log::setEcho(true);
    }
    // What a new game starts with: a fresh context.
    void freshGame() {
        context_.reset();
        context_ = std::make_unique<GameContext>();
    }
    std::unique_ptr<GameContext> context_;
    testing_support::TempDir tmp_;
};

// Each file the game reads beside the store, against each thing that is not a file
// the game wrote: refused at once, named in one error line, left as it was (or, for the
// window size that is written again at exit, kept aside as it was, as the store is);
// a link's target is neither read nor written.
TEST_F(DataFilesTest, FifosDevicesLinksAndOversizedFilesAreRefusedAndLeftAsTheyAre) {
    const fs::path victim = tmp_.path() / "victim";
    struct File {
        const char* name;      // under the data directory
        const char* goodText;  // what the game would have written there
        // Reads the file as the game does; returns the error lines it gave.
        std::function<std::vector<std::string>(const std::string& dataDir)> use;
        bool keptAside = false;  // moved to "<name>.corrupt-<time>" as it was
    };
    const File files[] = {
        {"device-id", "0123456789abcdef0123456789abcdef\n",
         [](const std::string& dataDir) {
             const std::string id = eng::platform::deviceId(dataDir);
             EXPECT_EQ(id.size(), 32u) << "a fresh id for the session";
             EXPECT_NE(id, "0123456789abcdef0123456789abcdef") << "not read through the link";
             return errors();
         }},
        {"window.json", "{\"width\":400,\"height\":700}\n",
         [](const std::string& dataDir) {
             std::string error, writeError;
             EXPECT_FALSE(eng::ReadWindowSize(dataDir, error));
             // As at exit: the size is kept in a file of its own, replacing nothing.
             EXPECT_TRUE(eng::WriteWindowSize(dataDir, {300, 500}, writeError)) << writeError;
             std::string again;
             EXPECT_EQ(eng::ReadWindowSize(dataDir, again), (eng::WindowSize{300, 500})) << again;
             return std::vector<std::string>{error};
         },
         true},
        {"analytics/events.jsonl", "{\"event\":\"first_open\",\"time\":1}\n",
         [](const std::string& dataDir) {
             startAnalytics(dataDir);
             return errors();
         }},
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"device",
         [](const fs::path& p) {
             if (mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0) fs::create_symlink("/dev/zero", p);
         }},
        {"link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"link to a good file elsewhere", [&](const fs::path& p) { fs::create_symlink(victim, p); }},
        {"dangling link", [&](const fs::path& p) { fs::create_symlink(tmp_.path() / "gone", p); }},
        {"directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        {"oversized",
         [](const fs::path& p) {
             std::ofstream(p) << "{";
             fs::resize_file(p, 64 << 20);  // sparse: costs no disk, only a reader that reads it all
         }},
    };
    int n = 0;
    for (const File& f : files) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.what);
            freshGame();
            Log::clear();
            std::ofstream(victim, std::ios::trunc) << f.goodText;
            const fs::path dataDir = tmp_.path() / ("data" + std::to_string(n++));
            const fs::path file = dataDir / f.name;
            fs::create_directories(file.parent_path());
            c.make(file);
            const auto type = fs::symlink_status(file).type();
            const auto size = type == fs::file_type::regular ? fs::file_size(file) : 0;

            const auto started = std::chrono::steady_clock::now();
            const std::vector<std::string> lines = f.use(dataDir.string());
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "waited on it";

            bool named = false;
            for (auto& l : lines) named |= l.find(file.string()) != std::string::npos;
            // The analytics names what it found by its status.
            for (auto& l : lines) named |= l.find("UnavailableStorageCorrupt") != std::string::npos;
            EXPECT_TRUE(named) << joined(lines);
            fs::path kept = file;
            if (f.keptAside) {
                EXPECT_EQ(lines.size(), 1u) << joined(lines);
                kept.clear();
                for (auto& e : fs::directory_iterator(file.parent_path()))
                    if (e.path().filename().string().rfind(std::string(f.name) + ".corrupt-", 0) == 0)
                        kept = e.path();
                ASSERT_FALSE(kept.empty()) << "kept aside";
                EXPECT_NE(lines[0].find("kept as " + kept.string()), std::string::npos) << lines[0];
            }
            EXPECT_EQ(fs::symlink_status(kept).type(), type) << "left as it was";
            if (type == fs::file_type::regular) {
                EXPECT_EQ(fs::file_size(kept), size);
            }
            EXPECT_EQ(read(victim), f.goodText) << "a link's target is never written";
            EXPECT_FALSE(fs::exists(tmp_.path() / "gone")) << "nor made";
            fs::remove_all(dataDir);
        }
    }
}

// The analytics folder is not followed through a link either: events are neither
// appended nor cut back where it points.
TEST_F(DataFilesTest, AnAnalyticsFolderThatIsALinkIsNotFollowed) {
    const fs::path elsewhere = tmp_.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string events = "{\"event\":\"first_open\",\"time\":1}\n";
    std::ofstream(elsewhere / "events.jsonl") << events;
    fs::create_directories(tmp_.path() / "data");
    fs::create_symlink(elsewhere, tmp_.path() / "data" / "analytics");
    startAnalytics((tmp_.path() / "data").string());
    EXPECT_EQ(read(elsewhere / "events.jsonl"), events);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
    const std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 2u) << joined(lines);
    EXPECT_NE(lines[0].find((tmp_.path() / "data" / "analytics").string() + " is a link"), std::string::npos)
        << lines[0];
}

// Runs the game (windowed, on SDL's dummy driver) until it wins level 1, so that it
// writes every file it keeps; `plant` runs in the child just before the game starts,
// with the game's own pid.
int runGame(const std::string& dataDir, const std::function<void(pid_t)>& plant) {
    std::vector<std::string> args = {TT_BINARY,    "--frames",           "400",        "--level", "1",
                                     "--autoplay", "--autoplay-pace",    "0.05",       "--seed",  "3",
                                     "--services", "http://127.0.0.1:9", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        plant(getpid());  // the pid survives the exec
        int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A link at every name a temporary file can take (the old fixed one and the next ones
// of the running game's own) is neither written through nor renamed into place.
TEST_F(DataFilesTest, ALinkAtEachTemporaryNameLeavesItsTargetUntouched) {
    const fs::path victim = tmp_.path() / "victim";
    const std::string precious = "a file the game must never write\n";
    std::ofstream(victim) << precious;
    const std::string dataDir = (tmp_.path() / "data").string();
    const char* kept[] = {"store.json", "window.json", "device-id", "analytics/events.jsonl"};
    fs::create_directories(dataDir + "/analytics");
    // The event file is over its cap, so it is rewritten (cut back) as well as appended to.
    {
        std::ofstream events(dataDir + "/analytics/events.jsonl");
        events << "{\"event\":\"first_open\",\"time\":1}\n";
        for (int i = 0; i < 3000; ++i) events << "{\"event\":\"session_start\",\"time\":" << i << "}\n";
    }
    auto plantLinks = [&](pid_t pid) {
        for (const char* name : kept) {
            const std::string base = dataDir + "/" + name;
            ::symlink(victim.c_str(), (base + ".tmp").c_str());
            for (int n = 0; n < 6; ++n)
                ::symlink(victim.c_str(),
                          (base + ".tmp-" + std::to_string(pid) + "-" + std::to_string(n)).c_str());
        }
    };
    ASSERT_EQ(runGame(dataDir, plantLinks), 0);
    EXPECT_EQ(read(victim), precious);
    for (const char* name : kept) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs::symlink_status(dataDir + "/" + name).type(), fs::file_type::regular);
        EXPECT_EQ(read(dataDir + "/" + name).find(precious), std::string::npos);
    }
    std::string error;
    EXPECT_TRUE(eng::ReadWindowSize(dataDir, error)) << error;
    EXPECT_LT(fs::file_size(dataDir + "/analytics/events.jsonl"), 64u * 1024);

    // The next run clears every stale temporary, links included, and still writes nothing through one.
    ASSERT_EQ(runGame(dataDir, [](pid_t) {}), 0);
    EXPECT_EQ(read(victim), precious);
    for (const std::string& dir : {dataDir, dataDir + "/analytics"})
        for (auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
                << "left behind: " << e.path();
}

#endif

}  // namespace
