// The version check against a real loopback web server (cpp-httplib).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>

#include "engine/platform.h"
#include "game/common/game_settings.h"
#include "game/online/version_manager.h"
#include "game/shell/shell_fixture.h"

using namespace eng;

namespace {

// Answers /get_version.php with `answer`; the first `failures` requests get a 500.
class VersionServer {
public:
    VersionServer() {
        srv_.Get("/get_version.php", [this](const httplib::Request& q, httplib::Response& r) {
            package_ = q.get_param_value("package");
            ++requests_;
            // The counter is read before it drops: with `failures` 1 the first request sees 1 and
            // fails, the second sees 0 and gets the answer. Later requests take it below zero,
            // which still means no failures are left, until `answer()` sets it again.
            if (failures_-- > 0) {
                r.status = failStatus_;
                return;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            r.set_content(answer_, "text/plain");
        });
        // The port is bound before the thread starts, so `url()` already has the real port when
        // the constructor returns. The system picks a free one.
        port_ = srv_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { srv_.listen_after_bind(); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!srv_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~VersionServer() {
        // `stop()` makes `listen_after_bind()` return, which lets the join finish. The join can't
        // be left out: destroying a thread that is still joinable ends the process.
        srv_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The first `failures` requests get `status` instead of the answer.
    void answer(std::string a, int failures = 0, int status = 500) {
        // The lock covers the text, which the handler reads on a server thread. The counters are
        // atomics, so the handler can test them before it takes the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = std::move(a);
        failures_ = failures;
        failStatus_ = status;
    }
    int requests() const { return requests_; }
    std::string package() const { return package_; }

private:
    httplib::Server srv_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::string answer_;
    std::atomic<int> failures_{0};
    std::atomic<int> failStatus_{500};
    std::atomic<int> requests_{0};
    std::string package_;
};

// GoogleTest builds a new fixture for each test, so every test has its own server and port. Within
// one test the server outlives repeated `start()` calls, and its request count runs on across
// them.
class VersionCheck : public shell_test::ShellTest {
protected:
    // A run against the test server with `installed` standing in for the build's version.
    testing_support::HarnessOptions against(const std::string& installed,
                                            testing_support::HarnessOptions o = {}) {
        // The address and version are captured by value, so the hook doesn't depend on the
        // caller's strings still being there when it runs.
        o.configure = [url = server.url(), installed] {
            GameSettings::OverrideServices(url);
            platform::overrideApplicationVersion(installed);
        };
        return o;
    }
    // Frames until the check is over (an "Online Version" line) or 20 s of wall time.
    bool runCheck() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The text is rebuilt on each pass because `onlineVersion` changes once an answer is
        // parsed. Waiting for the logged line rather than for a nonzero number lets a check that
        // ends at 0, as with the answer "7", count as finished.
        while (h->logCount("Online Version: " + std::to_string(vm().onlineVersion)) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            h->frames(1);
            // Frames advance only simulated time; the server answers in wall time, so the loop
            // gives its thread a chance to run.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return h->logCount("Online Version: " + std::to_string(vm().onlineVersion)) > 0;
    }
    VersionManager& vm() { return VersionManager::Instance(); }
    VersionServer server;
};

TEST(VersionNumber, CutsAtEveryPointAndAddsEachNumericPart) {
    struct Case {
        const char* text;
        int32_t number;
        bool failed;
    };
    // The expected numbers follow total = total * 10 + part. "1.0.10" goes 1, 10, 110, the same as
    // "1.1.0", and "1.10" gives 10 + 10 = 20. A part that is empty, not numeric or beyond int32
    // sets `failed` and is skipped without a shift, so "1.x.3" is 13. The total itself wraps
    // without failing: 2147483647 * 10 becomes -10 in 32 bits, and adding 7 gives -3.
    for (Case c :
         {Case{"1.2.3", 123, false}, Case{"1.0.10", 110, false}, Case{"1.1.0", 110, false},
          Case{"1.10", 20, false}, Case{"2.0.0\n", 200, false}, Case{" 3 . 4 ", 34, false},
          Case{"-1.5", -5, false}, Case{"+2", 2, false}, Case{"1.x.3", 13, true}, Case{"1..2", 12, true},
          Case{"", 0, true}, Case{"1.2147483648", 1, true}, Case{"2147483647.7", -3, false}}) {
        bool failed = false;
        EXPECT_EQ(VersionManager::VersionNumber(c.text, failed), c.number) << c.text;
        EXPECT_EQ(failed, c.failed) << c.text;
    }
}

TEST_F(VersionCheck, AnswersAgainstTheInstalledVersion) {
    struct Case {
        const char* installed;
        const char* answer;
        int32_t installedNumber, onlineNumber;
        bool reliable, update;
    };
    // Only a greater online number counts as an update, so 1.0.10 against 1.1.0 is 110 against 110
    // and gives none. An extra part raises the number tenfold: 1.2 is 12, 1.2.1 is 121. The
    // one-part answer "7" leaves the online number at 0 and the info unreliable, although
    // `VersionNumber` itself accepts one-part text such as "+2".
    for (Case c :
         {Case{"1.0.3", "1.0.4", 103, 104, true, true}, Case{"1.0.10", "1.1.0", 110, 110, true, false},
          Case{"1.2", "1.2.1", 12, 121, true, true}, Case{"1.0.0", "2.0.0\n", 100, 200, true, true},
          Case{"1.0.0", "1.x.3", 100, 13, false, false}, Case{"1.0.0", "7", 100, 0, false, false}}) {
        SCOPED_TRACE(std::string(c.installed) + " / " + c.answer);
        server.answer(c.answer);
        start(against(c.installed, {.level = 3}));
        VersionManager& v = vm();
        ASSERT_TRUE(runCheck());
        EXPECT_EQ(v.installedVersion, c.installedNumber);
        EXPECT_EQ(v.onlineVersion, c.onlineNumber);
        EXPECT_EQ(v.HasReliableInfo(), c.reliable);
        EXPECT_EQ(v.UpdateAvailable(), c.update);
        // Three cases in a row expect 100 here, so a count of 1 needs each `start()` to begin with
        // a fresh log.
        EXPECT_EQ(h->logCount("Installed Version: " + std::to_string(c.installedNumber)), 1);
        EXPECT_EQ(server.package(), platform::applicationId());
    }
}

TEST_F(VersionCheck, AFailedRequestIsRetriedThreeRealSecondsLater) {
    server.answer("1.0.4", 1);
    start(against("1.0.3", {.level = 3}));
    h->world().time().timeScale = 0;  // the retry waits on real time
    VersionManager& v = vm();
    double failedAt = -1, retriedAt = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (h->logCount("Online Version: 104") == 0 && std::chrono::steady_clock::now() < deadline) {
        h->frames(1);
        const double now = h->world().time().realtimeSinceStartup;
        for (auto& l : Log::lines()) {
            if (failedAt < 0 && l.error && l.text.rfind("ERROR: ", 0) == 0) failedAt = now;
        }
        // The installed version is logged at the start of every pass, so its second line marks the
        // moment of the retry.
        if (retriedAt < 0 && h->logCount("Installed Version: 103") == 2) retriedAt = now;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_GE(failedAt, 0);
    ASSERT_GE(retriedAt, 0);
    // Both times are sampled after a whole frame, hence the tolerance of two frames at 60 per
    // second.
    EXPECT_NEAR(retriedAt - failedAt, 3.0, 2.0 / 60);
    EXPECT_EQ(h->logCount("Online Version: 104"), 1);
    EXPECT_EQ(v.installedVersion, 103);
    EXPECT_TRUE(v.HasReliableInfo());
    EXPECT_TRUE(v.UpdateAvailable());
}

TEST_F(VersionCheck, AnAddressThatCanNeverWorkStopsTheCheckWithOneLine) {
    struct Case {
        std::string base;
        std::string error;  // the line's start after "ERROR: "
        int status;         // the loopback server's answer; 0: not asked
    };
    // The first three addresses are refused before anything is sent, so their status is 0 and no
    // request is expected. The last two cases use the loopback server, which is asked once and
    // answers with a status that ends the check.
    for (const Case& c : {Case{"ftp://127.0.0.1:1", "unsupported URL scheme \"ftp\"", 0},
                          Case{"http://example.com", "plain http is only allowed to this machine", 0},
                          Case{"https://bad host", "invalid URL", 0}, Case{"", "HTTP/1.1 404 Not Found", 404},
                          Case{"", "HTTP/1.1 403 Forbidden", 403}}) {
        SCOPED_TRACE(c.error);
        // A thousand failures is far more than a case can use up, so the good answer is never
        // served, even if the check wrongly went on asking.
        server.answer("1.0.4", 1000, c.status ? c.status : 500);
        // The count runs over all cases on the same server, so each case compares against its own
        // starting value.
        const int before = server.requests();
        testing_support::HarnessOptions o;
        o.level = 3;
        o.configure = [base = c.base.empty() ? server.url() : c.base] {
            GameSettings::OverrideServices(base);
            platform::overrideApplicationVersion("1.0.3");
        };
        start(o);
        vm();
        auto logged = [&] {
            auto lines = Log::lines();
            return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
                return l.text.find("; the version check stops") != std::string::npos;
            });
        };
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && !logged()) {
            h->frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // At 60 frames per second this is 600 simulated seconds, twice the longest retry delay of
        // 300, so a retry still pending would show up in the counts below.
        h->frames(600 * 60);  // ten more minutes
        // The house ads share the address and log their own line; the check's says it stops.
        int lines = 0;
        for (auto& l : Log::lines())
            lines += l.error && l.text.rfind("ERROR: " + c.error, 0) == 0 &&
                     l.text.find("; the version check stops") != std::string::npos;
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(h->logCount("Installed Version: 103"), 1);  // no second pass
        // The handler counts only /get_version.php, so requests by other users of the address
        // don't disturb this number.
        EXPECT_EQ(server.requests() - before, c.status ? 1 : 0);
        EXPECT_FALSE(vm().HasReliableInfo());
    }
}

TEST(VersionRetry, ThreeSecondsAtFirstThenDoublingToFiveMinutes) {
    std::vector<double> waits;
    // The argument is the number of failures so far. From the fourth on the wait doubles: the
    // ninth gives 3 * 64 = 192, and the tenth would give 384 but is capped at 300.
    for (int n = 1; n <= 12; ++n) waits.push_back(VersionManager::RetryDelay(n));
    EXPECT_EQ(waits, (std::vector<double>{3, 3, 3, 6, 12, 24, 48, 96, 192, 300, 300, 300}));
}

TEST_F(VersionCheck, AServerThatKeepsFailingIsAskedLessOftenUntilItAnswers) {
    // 503 and 429 may pass: both are retried, the first three 3 s apart, then less often.
    server.answer("1.0.4", 6, 503);
    start(against("1.0.3", {.level = 3}));
    vm();
    // From each failure to the next pass, in simulated real time.
    std::vector<double> failedAt, askedAt;
    // `passes` starts at 1 because the first pass is no retry; only later ones go into `askedAt`.
    size_t errors = 0, passes = 1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (h->logCount("Online Version: 104") == 0 && std::chrono::steady_clock::now() < deadline) {
        h->frames(1);
        const double now = h->world().time().realtimeSinceStartup;
        if (size_t n = h->logCount("ERROR: HTTP/1.1 503 Service Unavailable"); n > errors) {
            errors = n;
            failedAt.push_back(now);
        }
        if (size_t n = h->logCount("Installed Version: 103"); n > passes) {
            passes = n;
            askedAt.push_back(now);
        }
        // Equal sizes mean no failure is waiting for its retry, so a request may be under way and
        // needs wall time. During a retry delay the sizes differ and frames run without a pause,
        // which gets through the 51 simulated seconds of waiting quickly.
        if (failedAt.size() == askedAt.size()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(failedAt.size(), 6u);
    ASSERT_EQ(askedAt.size(), 6u);
    const double expected[] = {3, 3, 3, 6, 12, 24};
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(askedAt[i] - failedAt[i], expected[i], 1.5 / 60) << i;
    // The waits grow three times here, to 6, 12 and 24 s, yet the notice is logged only once.
    EXPECT_EQ(h->logCount("Version check: still failing; trying less often, up to every 300 s"), 1);
    EXPECT_TRUE(vm().HasReliableInfo());
}

TEST_F(VersionCheck, AnInstanceReadInItsFirstFrameKnowsNothingYet) {
    start({.level = 3});
    // The checker doesn't exist until `Instance()` is first called, which is why the other tests
    // call `vm()` right after `start()`.
    ASSERT_EQ(h->world().find("VersionManager"), nullptr);
    VersionManager& v = vm();
    EXPECT_NE(h->world().find("VersionManager"), nullptr);
    EXPECT_FALSE(v.HasReliableInfo());
    EXPECT_EQ(&vm(), &v);  // one per process
    // Without a service address the checker says so once and stays idle.
    h->frames(3);
    EXPECT_EQ(h->logCount("Version check: no version service address is set; not checking"), 1);
    EXPECT_FALSE(v.HasReliableInfo());
    // It survives scene loads.
    ASSERT_TRUE(click("Canvas/GamePlayPanel/Image/Pause"));
    ASSERT_TRUE(click("Canvas/pausepanel/Image/Home"));
    EXPECT_EQ(&vm(), &v);
}

TEST_F(VersionCheck, FirstRunShowsTheUpdateNoticeAfterThePrivacyNoticeNeverOverIt) {
    // The answer in before the first-run set-up (a slow-enough splash), or while the
    // player reads the privacy notice (a first request fails: the retry comes three
    // seconds later, after the splash's 2.5).
    for (bool answerFirst : {true, false}) {
        SCOPED_TRACE(answerFirst);
        server.answer("1.0.1", answerFirst ? 0 : 1);
        start(against("1.0.0"));
        if (answerFirst) {
            // Stopping game time keeps the splash from running out while `runCheck()` steps
            // frames; the check goes on because it waits on real time. The scale must go back to 1
            // before the boot can proceed.
            h->world().time().timeScale = 0;
            ASSERT_TRUE(runCheck());
            h->world().time().timeScale = 1;
        }
        h->throughBoot();
        ASSERT_TRUE(shown(cm().privacypanel));
        if (!answerFirst) {
            EXPECT_FALSE(vm().HasReliableInfo());
            ASSERT_TRUE(runCheck());
        }
        // Gives the update notice two frames in which it could wrongly appear over the privacy
        // notice, now that the answer is known.
        h->frames(2);
        EXPECT_FALSE(shown(cm().updatepanel));
        ASSERT_TRUE(click("Canvas/privacypanel/Image/Accept"));
        EXPECT_FALSE(shown(cm().privacypanel));
        EXPECT_TRUE(shown(cm().updatepanel));
        // The update notice holds the bar in its turn; closing it lets it fill.
        h->advance(0.5);
        EXPECT_EQ(bar().fillAmount(), 0.0f);
        ASSERT_TRUE(click("Canvas/updatepanel/Image/Later"));
        h->advance(0.5);
        EXPECT_GT(bar().fillAmount(), 0.2f);
        EXPECT_FALSE(shown(cm().updatepanel));
    }
}

TEST_F(VersionCheck, AnAnswerAfterThePrivacyNoticeShowsNoUpdateNotice) {
    server.answer("1.0.1", 1);  // the retry's answer comes after the notice is closed
    start(against("1.0.0"));
    h->throughBoot();
    ASSERT_TRUE(click("Canvas/privacypanel/Image/Accept"));
    // The answer is in and 1.0.1 is newer than 1.0.0 (101 against 100), but the moment for the
    // notice was the closing of the privacy panel, so none may follow.
    ASSERT_TRUE(runCheck());
    h->frames(2);
    EXPECT_FALSE(shown(cm().updatepanel));
}

}  // namespace
