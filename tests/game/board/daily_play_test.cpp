// The daily board played through the real game: built from the date alone, one scored
// attempt a day taken honestly by the calendar, its result copied as a code, and a code
// replayed headless to the stars and moves it claims.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "game/common/daily.h"
#include "game/common/daily_code.h"
#include "game/common/daily_run.h"
#include "game/common/daily_texts.h"
#include "game/devtools/replay.h"
#include "game/play/daily_result_view.h"
#include "support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

// Counts days from 1970-01-01: 57 years with 14 leap days give 20819 for New Year 2027, and three
// more reach 4 January. The copy test below also spells this date out in its expected text, so the
// two must change together.
constexpr int kDay = 20822;  // 2027-01-04

// Today, as the player's clock says, for the life of one test step.
struct Today {
    explicit Today(int day) {
        const auto d = daily::DateOf(day);
        eng::platform::overrideLocalDate(&d);
    }
    // Hands back null, not the day set before, so these objects must not be nested: the inner one
    // would end the outer one's day as well.
    ~Today() { eng::platform::overrideLocalDate(nullptr); }
};

// Pass the store of an earlier harness as stored to carry on as the same player. With autoplay
// false the board waits for the test's own taps.
HarnessOptions dailyOptions(std::map<std::string, int32_t> stored = {}, bool autoplay = true,
                            unsigned long long seed = 1) {
    HarnessOptions o{.seed = seed, .preset = std::move(stored)};
    o.preset["FirstTimeGame"] = 1;
    o.session.daily = true;
    o.session.autoplay = autoplay;
    o.session.autoplayPace = 1.0;
    return o;
}

// Gives up silently after 600 advances, so a run that never finishes shows up in the caller's
// checks and not as a hang here.
void playToEnd(Harness& h) {
    for (int i = 0; i < 600 && !h.session().finished(); ++i) h.advance(1.0);
}

std::map<std::string, int32_t> storedOf(Harness& h) { return h.store().all(); }

// The board as a list of "column,row:icon".
std::vector<std::string> boardOf(Harness& h) {
    // Keeps the order of AllObjects, so two boards compare equal only if places, icons and
    // creation order agree.
    std::vector<std::string> tiles;
    for (const eng::ObjectRef& ref : h.gm().AllObjects) {
        const auto* rec = ref->getComponent<Objectscript>();
        tiles.push_back(std::to_string(rec->posx) + "," + std::to_string(rec->posy) + ":" +
                        tile::iconName(*ref));
    }
    return tiles;
}

}  // namespace

TEST(DailyBoard, TheDateAloneBuildsTheBoardWhateverTheGamesOwnSeed) {
    std::vector<std::string> first, again, tomorrow;
    {
        Today t(kDay);
        Harness a(dailyOptions({}, false, 1));
        a.frames(5);
        ASSERT_TRUE(a.gm().Daily);
        first = boardOf(a);
        Harness b(dailyOptions({}, false, 99));
        b.frames(5);
        again = boardOf(b);
    }
    {
        // Same seed as the first harness, so the date is the one input that differs.
        Today t(kDay + 1);
        Harness c(dailyOptions({}, false, 1));
        c.frames(5);
        tomorrow = boardOf(c);
    }
    // Without this count, two empty boards would pass the equality check below.
    EXPECT_EQ(static_cast<int>(first.size()), daily::BoardFor(kDay).tiles);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, tomorrow);
}

TEST(DailyAttempt, OneScoredAttemptADayAndTheCalendarTakenHonestly) {
    struct Step {
        int day;
        daily::Attempt attempt;
        int recordDay, streak;  // the record after the play
        const char* what;
    };
    // The rows are one player's history and depend on their order, since each starts from the
    // store the row before left. The streak goes 1, then 2 on kDay + 1; kDay + 4 skips two days
    // and falls back to 1.
    const Step steps[] = {
        {kDay, daily::Attempt::Scored, kDay, 1, "the first daily"},
        {kDay, daily::Attempt::PlayedToday, kDay, 1, "a second play the same day is practice"},
        {kDay - 1, daily::Attempt::ClockBehind, kDay, 1, "a clock moved back reopens nothing"},
        {kDay + 1, daily::Attempt::Scored, kDay + 1, 2, "the next day goes on with the streak"},
        {kDay + 4, daily::Attempt::Scored, kDay + 4, 1,
         "a clock moved on opens that day; no streak for the skip"},
    };
    std::map<std::string, int32_t> stored;
    // Ticks of the latest scored run, which the practice rows must find unchanged in the record.
    int32_t scoredTicks = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Today t(s.day);
        Harness h(dailyOptions(stored));
        // The kind of attempt is settled once the harness is built, before a tap is made.
        EXPECT_EQ(DailyRun::current().attempt, s.attempt);
        playToEnd(h);
        // The result names the day on the clock even in practice: with the clock set back it says
        // kDay - 1 while the record stays at kDay.
        EXPECT_NE(h.session().autoplayResult().find("daily=" + daily::DateText(s.day)), std::string::npos)
            << h.session().autoplayResult();
        const auto record = daily::ReadRecord(h.store()).record;
        ASSERT_TRUE(record);
        EXPECT_EQ(record->day, s.recordDay);
        EXPECT_EQ(record->streak, s.streak);
        if (s.attempt == daily::Attempt::Scored) {
            EXPECT_EQ(record->outcome, DailyRun::current().won ? daily::Outcome::Won : daily::Outcome::Lost);
            EXPECT_EQ(record->moves, static_cast<int>(DailyRun::current().taps.size()));
            scoredTicks = record->ticks;
        } else {
            EXPECT_EQ(record->ticks, scoredTicks);  // practice changes nothing stored
        }
        stored = storedOf(h);
    }
}

TEST(DailyAttempt, AnAttemptLeftAfterItsFirstTapCountsAsPlayed) {
    Today t(kDay);
    // Outlives the first harness, which is destroyed with its board unfinished, as when a player
    // quits.
    std::map<std::string, int32_t> stored;
    {
        Harness h(dailyOptions({}, false));
        h.advance(1.5);
        const auto* rec = h.gm().AllObjects.back()->getComponent<Objectscript>();
        ASSERT_TRUE(h.tap(rec->posx, rec->posy));
        const auto record = daily::ReadRecord(h.store()).record;
        ASSERT_TRUE(record);
        // The first tap alone writes the record and counts towards the streak, so leaving early
        // cannot win a fresh attempt.
        EXPECT_EQ(record->outcome, daily::Outcome::Started);
        EXPECT_EQ(record->streak, 1);
        stored = storedOf(h);
    }
    Harness again(dailyOptions(stored, false));
    EXPECT_EQ(DailyRun::current().attempt, daily::Attempt::PlayedToday);
    EXPECT_NE(daily::MenuLine(again.store(), kDay).find("unfinished"), std::string::npos);
}

TEST(DailyReplay, ACopiedResultReplaysToItsStarsAndMovesAndAChangedClaimDoesNot) {
    Today t(kDay);
    HarnessOptions o = dailyOptions();
    o.session.autoplayHold = 30;  // the run goes on after the end, for the panel's buttons
    Harness h(o);
    // Waits for the run's end and not the session's, because the hold keeps the session going
    // after the board is decided.
    for (int i = 0; i < 600 && !DailyRun::current().ended; ++i) h.advance(1.0);
    h.advance(1.0);  // the panel settles before it takes a press
    ASSERT_TRUE(h.session().click("Canvas/dailypanel/Image/Copy"));
    h.frames(2);
    const std::string shared = h.backend().clipboardText();
    EXPECT_NE(shared.find("Tile Trio daily 2027-01-04"), std::string::npos) << shared;
    eng::GameObject* status = h.session().findPath("Canvas/dailypanel/Image/CopyStatus");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->getComponent<eng::Text>()->text.value(), texts::daily_words::kCopied);
    // Takes the whole copied text, heading included, as a player would paste it.
    const daily::CodeRead read = daily::ReadCode(shared);
    ASSERT_EQ(read.error, daily::CodeError::None);
    // A copy by value, so the comparisons below do not depend on what current() gives once the
    // replay has run.
    const DailyRun played = DailyRun::current();

    eng::HeadlessBackend backend;
    const dev::ReplayReport report = dev::ReplayCode(backend, shared);
    EXPECT_TRUE(report.holds()) << dev::ReplayReportText(report);
    EXPECT_EQ(report.stars, played.stars);
    EXPECT_EQ(report.moves, static_cast<int>(played.taps.size()));
    EXPECT_EQ(report.ticks, played.result().ticks());

    // Claims the taps do not bear out, in codes whose check matches.
    struct Change {
        const char* what;
        // Edits a decoded claim in place. The star change stays within range: 3 becomes 2, and 0
        // becomes 1.
        void (*change)(daily::ResultCode&);
    } changes[] = {
        {"one star more or less", [](daily::ResultCode& c) { c.stars = c.stars == 3 ? 2 : c.stars + 1; }},
        {"the last tap left out", [](daily::ResultCode& c) { c.taps.pop_back(); }},
        {"every tap five seconds later than the one before",
         [](daily::ResultCode& c) {
             // The shift grows with the index: the first tap stays, the second moves 300 ticks and
             // the third 600, so each gap widens by 300, five seconds at 60 ticks a second.
             for (size_t i = 1; i < c.taps.size(); ++i) c.taps[i].tick += 300 * static_cast<int>(i);
         }},
        {"another day's board", [](daily::ResultCode& c) { c.day += 1; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row, so the changes do not add up.
        daily::ResultCode claim = read.code;
        c.change(claim);
        const dev::ReplayReport r = dev::ReplayCode(backend, daily::EncodeCode(claim));
        // The altered code still reads without error, which shows that the claim fails in the
        // replay and not in the decoding.
        EXPECT_EQ(r.read.error, daily::CodeError::None);
        EXPECT_FALSE(r.holds()) << dev::ReplayReportText(r);
    }
}

TEST(DailyResult, ACopyThatDidNotWorkSaysSoAndNeverThatItWorked) {
    // Answers a copy at once with whichever status the row sets, success included.
    struct FailingBackend : eng::HeadlessBackend {
        eng::PlatformResult::Status answer = eng::PlatformResult::Status::Failed;
        eng::PlatformResultPtr copyText(const std::string&) override {
            // The same error text goes with all three statuses, so the Done row also shows that
            // the message follows the status and not this text.
            return eng::PlatformResult::settledAs(answer, "NotAllowedError");
        }
    };
    using S = eng::PlatformResult::Status;
    namespace w = texts::daily_words;
    for (auto [answer, told] : {std::pair{S::Failed, w::kCopyFailed},
                                std::pair{S::Unavailable, w::kNoClipboard}, std::pair{S::Done, w::kCopied}}) {
        eng::Log::setEcho(false);
        GameContext context;
        FailingBackend backend;
        backend.answer = answer;
        eng::MemoryStore store;
        eng::World world(backend, store);
        eng::GameObject& o = world.createObject("Panel");
        auto* label = world.createObject("Status", &o).addComponent<eng::Text>();
        auto* view = o.addComponent<DailyResultView>();
        view->copyStatus = eng::Handle<eng::Text>(label);
        world.step();
        view->Copy();
        world.step();
        world.step();
        EXPECT_EQ(label->text.value(), told);
    }
}
