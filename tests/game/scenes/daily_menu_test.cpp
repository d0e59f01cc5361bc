// The menu's daily entries as a player meets them: the line under Daily, and a shared
// result pasted into the check, refused with its reason or replayed in the window on
// its day's board without touching the player's progress.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform.h"
#include "game/common/daily.h"
#include "game/common/daily_run.h"
#include "game/common/daily_words.h"
#include "game/shell/ask_dialog.h"
#include "support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

struct Today {
    explicit Today(int day) {
        const auto d = daily::DateOf(day);
        eng::platform::overrideLocalDate(&d);
    }
    ~Today() { eng::platform::overrideLocalDate(nullptr); }
};

std::string textAt(Harness& h, const std::string& path) {
    eng::GameObject* o = h.session().findPath(path);
    auto* t = o ? o->getComponent<eng::Text>() : nullptr;
    return t ? t->text.value() : "(none at " + path + ")";
}

// A day's scored result, played by the built-in player on a store of its own.
std::string playedResult() {
    HarnessOptions o{.preset = {{"FirstTimeGame", 1}}};
    o.session.daily = true;
    o.session.autoplay = true;
    Harness h(o);
    for (int i = 0; i < 600 && !h.session().finished(); ++i) h.advance(1.0);
    return daily::ShareText(DailyRun::current().result());
}

Harness& toMenu(std::unique_ptr<Harness>& h, std::map<std::string, int32_t> stored) {
    stored["FirstTimeGame"] = 1;
    h = std::make_unique<Harness>(HarnessOptions{.playerFlow = true, .preset = stored});
    h->throughBoot();
    auto* cm = h->world().findComponent<CanvasManager>(true);
    for (int i = 0; i < 1200 && !IsShown(cm->MainMenuPanel); ++i) h->frames(1);
    h->advance(1.0);
    return *h;
}

}  // namespace

TEST(DailyMenu, APastedResultIsCheckedOnItsDaysBoardAndABadOneIsRefusedOnTheDialog) {
    Today t(20822);
    const std::string shared = playedResult();
    std::unique_ptr<Harness> hp;
    Harness& h = toMenu(hp, {{"TotalCoins", 50}});
    EXPECT_EQ(textAt(h, "Canvas/MainMenuPanel/Image/DailyLine"), "Today's board is waiting");

    ASSERT_TRUE(h.session().click("Canvas/MainMenuPanel/Image/CheckCode"));
    h.frames(2);
    AskDialog* d = AskDialog::Topmost();
    ASSERT_TRUE(d);
    // Changed by hand: said on the dialog, which stays for another try.
    std::string edited = shared;
    const size_t at = edited.find("TTD1-") + 30;
    edited[at] = edited[at] == 'A' ? 'B' : 'A';
    ASSERT_TRUE(d->field()->insertPasted(edited));
    d->Choose(1);
    h.frames(1);
    EXPECT_NE(d->note().find("changed or damaged"), std::string::npos) << d->note();
    EXPECT_TRUE(AskDialog::AnyShown());

    d->field()->setValue("");
    ASSERT_TRUE(d->field()->insertPasted(shared));
    d->Choose(1);
    for (int i = 0; i < 400 && !DailyRun::current().ended; ++i) h.advance(1.0);
    ASSERT_TRUE(DailyRun::current().replaying);
    h.advance(1.0);
    EXPECT_NE(textAt(h, "Canvas/dailypanel/Image/Note").find("The result holds"), std::string::npos)
        << textAt(h, "Canvas/dailypanel/Image/Note");
    // Someone else's result: nothing of it is the player's.
    EXPECT_EQ(h.store().getInt(daily::keys::Day), 0);
    EXPECT_EQ(h.store().getInt("TotalCoins"), 50);
}

TEST(DailyMenu, TheLineUnderDailySaysTodaysResultAndTheStreak) {
    daily::Record won{20822, daily::Outcome::Won, 2, 83 * 60, 105, 3};
    eng::MemoryStore s;
    daily::WriteRecord(s, won);
    struct Case {
        int today;
        const char* says;
    } cases[] = {
        {20822, "Today: 2 stars in 1:23, 105 moves · streak 3 days"},
        {20823, "Today's board is waiting · streak 3 days"},
        {20825, "Today's board is waiting"},
        {20820, "Your clock is behind your last daily (2027-01-04)"},
    };
    for (const Case& c : cases) {
        Today t(c.today);
        std::unique_ptr<Harness> hp;
        Harness& h = toMenu(hp, s.all());
        EXPECT_EQ(textAt(h, "Canvas/MainMenuPanel/Image/DailyLine"), c.says);
    }
}
