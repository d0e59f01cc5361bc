// The analytics start-up: the dependency check on the SDK's worker thread, its named
// statuses, the events it keeps, and the engine log taking lines from any thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/headless/headless_backend.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game/common/game_context.h"
#include "game/common/game_settings.h"
#include "game/online/analytics/local_analytics.h"
#include "game/online/analytics_init.h"
#include "game/online/online_services.h"
#include "support/harness.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that the comparison with the planted text is byte for byte.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives the event names in file order. A line that is not JSON throws out of the parse and fails
// the test; a file that is not there gives an empty list.
std::vector<std::string> events(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line)["event"]);
    return out;
}

class AnalyticsTest : public ::testing::Test {
protected:
    // The log is shared by the whole process, so it is emptied here for errors() to hold this
    // test's lines alone.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Resources::setRoot(TT_ASSET_DIR);
        freshGame();
    }
    void TearDown() override { context_.reset(); }
    // Creates the start-up component the way a scene does and waits for its continuation.
    void startUp(const std::string& dataDir) {
        // The directory is set before the component exists, because adding the component is enough
        // to start the check: no frame is stepped here. The wait comes before the return, while
        // the world and the component still stand.
        online::SetDataDir(dataDir);
        HeadlessBackend backend;
        MemoryStore store;
        World world(backend, store);
        world.createObject("AnalyticsInit").addComponent<AnalyticsInit>();
        analytics::WaitIdle();
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (auto& l : Log::lines())
            if (l.error) out.push_back(l.text);
        return out;
    }
    // What a new game starts with: a fresh context.
    void freshGame() {
        // The old context is destroyed before the new one is made. A plain assignment would build
        // the second while the first was still alive.
        context_.reset();
        context_ = std::make_unique<GameContext>();
    }
    std::unique_ptr<GameContext> context_;
    testing_support::TempDir dir_;
};

TEST_F(AnalyticsTest, AvailableStorageGetsFirstOpenOnceAndASessionStartPerRun) {
    const fs::path file = dir_.path() / "data" / "analytics" / "events.jsonl";
    startUp((dir_.path() / "data").string());
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(events(file), (std::vector<std::string>{"first_open", "session_start"}));
    freshGame();  // a new run of the game
    startUp((dir_.path() / "data").string());
    // The second run finds the file already there, so it adds its session_start and no second
    // first_open.
    EXPECT_EQ(events(file), (std::vector<std::string>{"first_open", "session_start", "session_start"}));
    EXPECT_TRUE(errors().empty());
}

// A file that grew far past its cap (an older game, years of sessions) is read only
// at its ends and cut back to its first_open and its most recent events.
TEST_F(AnalyticsTest, AGrownEventFileIsCutBackKeepingFirstOpenAndTheMostRecentEvents) {
    const fs::path file = dir_.path() / "data" / "analytics" / "events.jsonl";
    fs::create_directories(file.parent_path());
    {
        std::ofstream out(file);
        out << "{\"event\":\"first_open\",\"time\":1}\n";
        // Each line takes up to 40 bytes, so the file comes to nearly 8 MB, far over the 64 KiB
        // checked below.
        for (int i = 0; i < 200000; ++i) out << "{\"event\":\"session_start\",\"time\":" << 100 + i << "}\n";
    }
    startUp((dir_.path() / "data").string());
    EXPECT_TRUE(errors().empty());
    EXPECT_LE(fs::file_size(file), 64u * 1024);
    const std::vector<std::string> kept = events(file);
    // 64 KiB holds about 1,600 of these lines, so more than 500 left shows that the cut did not
    // throw away nearly everything.
    ASSERT_GT(kept.size(), 500u);
    EXPECT_EQ(kept.front(), "first_open");
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "first_open"), 1);
    std::vector<int64_t> times;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) times.push_back(nlohmann::json::parse(line)["time"]);
    // The last line is the session_start of this very run, so the newest planted event, with time
    // 200099, is the one before it.
    EXPECT_EQ(times[times.size() - 2], 100 + 199999) << "the most recent events stay, in order";
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));

    // Under its cap the file is only appended to.
    const auto size = fs::file_size(file);
    freshGame();
    startUp((dir_.path() / "data").string());
    // Exactly one more line: this run's session_start is added and nothing is dropped.
    EXPECT_EQ(events(file).size(), kept.size() + 1);
    EXPECT_GT(fs::file_size(file), size);
}

TEST_F(AnalyticsTest, UnavailableStatusesAreLoggedByName) {
    // A folder cannot be made beneath a regular file, whatever the user's rights, so this path
    // fails for root too.
    std::ofstream(dir_.path() / "blocker") << "a file where a folder should be";
    fs::create_directories(dir_.path() / "corrupt" / "analytics");
    // The first line is a good event and only the second is not, so a check that stopped at the
    // first line would miss it.
    const std::string garbage = "{\"event\":\"first_open\"}\nnot an event\n";
    std::ofstream(dir_.path() / "corrupt" / "analytics" / "events.jsonl") << garbage;
    struct Case {
        const char* what;
        std::string dataDir;
        bool enabled;
        const char* status;
    } cases[] = {
        {"switched off", (dir_.path() / "off").string(), false, "UnavailableDisabled"},
        {"no data directory", "", true, "UnavailableStorageMissing"},
        {"folder cannot be made", (dir_.path() / "blocker" / "data").string(), true,
         "UnavailableStorageMissing"},
        {"event file not readable as events", (dir_.path() / "corrupt").string(), true,
         "UnavailableStorageCorrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty log and a new context, so neither errors nor settings
        // carry over. The context is replaced before the settings are loaded, as the other order
        // would load them into the one about to go.
        Log::clear();
        freshGame();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is loaded.
        std::ofstream(dir_.path() / "settings.json")
            << nlohmann::json({{"analyticsEnabled", c.enabled}}).dump();
        GameSettings::LoadFrom((dir_.path() / "settings.json").string());
        startUp(c.dataDir);
        // The whole list is compared, so a second error line fails the case as well.
        EXPECT_EQ(errors(), std::vector<std::string>{
                                std::string("Could not resolve all analytics dependencies: ") + c.status});
    }
    // Nothing was made while switched off, and the corrupt file is left as it was.
    EXPECT_FALSE(fs::exists(dir_.path() / "off" / "analytics" / "events.jsonl"));
    EXPECT_EQ(read(dir_.path() / "corrupt" / "analytics" / "events.jsonl"), garbage);
}

TEST_F(AnalyticsTest, ContinuationRunsOnTheWorkerThread) {
    std::atomic<bool> ran{false};
    std::thread::id where;
    // The continuation writes to locals of this test by reference, so the test must not return
    // before the wait below is over.
    analytics::CheckAndFixDependenciesAsync({.dataDir = "", .enabled = false})
        ->ContinueWith([&](analytics::DependencyStatus s) {
            where = std::this_thread::get_id();
            EXPECT_EQ(s, analytics::DependencyStatus::UnavailableDisabled);
            ran = true;
        });
    analytics::WaitIdle();
    // This has to stop the test: an id never assigned also differs from this thread's, so the last
    // check would pass without the continuation having run.
    ASSERT_TRUE(ran);
    EXPECT_NE(where, std::this_thread::get_id());
}

// Run under ThreadSanitizer too (TT_SANITIZE=thread): lines from several threads at
// once all arrive whole.
TEST(LogThreads, LinesFromOtherThreadsWhileTheMainThreadLogs) {
    Log::setEcho(false);
    Log::clear();
    // Four workers and the main thread write 500 lines each, 2,500 in all.
    constexpr int kThreads = 4, kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                Log::error("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (int i = 0; i < kLines; ++i) {
        Log::info("main line " + std::to_string(i));
        // Reads the log while the workers are still writing, ten times over the loop, so that
        // reading is tried against writing too.
        if (i % 50 == 0) (void)Log::lines();
    }
    for (auto& th : threads) th.join();
    auto lines = Log::lines();
    ASSERT_EQ(lines.size(), size_t((kThreads + 1) * kLines));
    // Lines of different threads may mix in any order, but those of one thread must keep theirs.
    // Each worker therefore has its own count of the next line expected.
    std::vector<int> next(kThreads, 0);
    int mainNext = 0;
    for (auto& l : lines) {
        // The main thread logs with info and the workers with error, so the flag alone tells them
        // apart.
        if (!l.error) {
            EXPECT_EQ(l.text, "main line " + std::to_string(mainNext++));
            continue;
        }
        // "worker " is seven characters long, so the thread's digit is at index 7. One digit is
        // read, which limits kThreads to 10.
        int t = l.text[7] - '0';
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(l.text, "worker " + std::to_string(t) + " line " + std::to_string(next[t]++));
    }
    Log::setEcho(true);
}

}  // namespace
