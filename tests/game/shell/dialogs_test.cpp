// Dialogs, the loading overlay, share and rate, and the reward buttons' dialogs.
#include <gtest/gtest.h>

#include "engine/headless/headless_backend.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/ads/ads_fixture.h"
#include "game/common/game_context.h"
#include "game/common/game_settings.h"
#include "game/scenes/decor_parts.h"
#include "game/shell/plain_dialog.h"
#include "game/shell/rewarded_ad_dialogs.h"
#include "game/shell/share_and_rate.h"
#include "support/harness.h"

using namespace eng;

namespace {

// Looks only at root objects and skips those already marked for destruction, so a dialog closed in
// this frame no longer counts. The order of the roots is kept, and callers take the last entry as
// the latest dialog.
std::vector<PlainDialog*> dialogs(World& w) {
    std::vector<PlainDialog*> out;
    for (GameObject* r : w.roots())
        if (!r->destroyPending())
            if (auto* d = r->getComponent<PlainDialog>()) out.push_back(d);
    return out;
}

// The real game scene: dialogs come from its template resources and close through
// the pointer path.
struct DialogTest : ::testing::Test {
    testing_support::Harness h;
    // Lets the scene get through its first frames before a test asks for a dialog.
    void SetUp() override { h.frames(2); }
};

TEST_F(DialogTest, TwoStackedDialogsCloseWithTheirOwnCallbacks) {
    std::vector<std::string> ran;
    PlainDialog* a = PlainDialog::ShowMessage("First", [&] { ran.push_back("a"); });
    PlainDialog* b = PlainDialog::ShowMessage("Second", [&] { ran.push_back("b"); });
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->displayLabel->text, "First");
    EXPECT_EQ(a->resizerLabel->text, "First");
    EXPECT_EQ(b->displayLabel->text, "Second");
    h.frames(1);
    // The later one is on top: a tap on OK closes it and runs only its callback.
    ASSERT_TRUE(h.session().click("PlainDialog/Panel/Okay"));
    h.frames(1);
    // Both dialogs answer to the same path, so only the callback that ran tells which of them took
    // the tap.
    EXPECT_EQ(ran, std::vector<std::string>{"b"});
    ASSERT_EQ(dialogs(h.world()).size(), 1u);
    EXPECT_EQ(dialogs(h.world())[0]->displayLabel->text, "First");
    // A moment later: at once, it would be a double click's second, which presses nothing.
    h.advance(0.5);
    ASSERT_TRUE(h.session().click("PlainDialog/Panel/Okay"));
    h.frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(dialogs(h.world()).empty());
}

TEST_F(DialogTest, TheCallbackRunsAfterTheHideAndBeforeTheDestroyAndAnEmptyOneIsFine) {
    PlainDialog* d = nullptr;
    // Both start as the opposite of what is expected, so a callback that never runs fails the
    // checks too.
    bool hiddenThen = false, pendingThen = true;
    // d is captured by reference: it is still null when the lambda is made and is set by the time
    // Okay runs it.
    d = PlainDialog::ShowMessage("Hello", [&] {
        hiddenThen = !d->gameObject().activeSelf();
        pendingThen = d->gameObject().destroyPending();
    });
    // Okay only marks the object for destruction. The reference turns false once the object is
    // really gone, after the next frame, when the plain pointer d must not be used any more.
    ObjectRef dh(&d->gameObject());
    d->Okay();
    EXPECT_TRUE(hiddenThen);
    EXPECT_FALSE(pendingThen);
    h.frames(1);
    EXPECT_FALSE(dh);

    PlainDialog* quiet = PlainDialog::ShowMessage("No callback", nullptr);
    ObjectRef qh(&quiet->gameObject());
    quiet->Okay();
    h.frames(1);
    EXPECT_FALSE(qh);
}

TEST_F(DialogTest, LoadingOverlayShowOnlySetsTextAndHideRemovesIt) {
    PlainLoading* l = PlainLoading::Create();
    ASSERT_TRUE(l);
    GameObject& o = l->gameObject();
    ObjectRef oh(&o);
    // Hidden by hand first, so that a Show which also activated the overlay would be noticed.
    o.setActive(false);
    l->Show("Loading video...");
    EXPECT_EQ(l->displayLabel->text, "Loading video...");
    EXPECT_EQ(l->resizerLabel->text, "Loading video...");
    EXPECT_FALSE(o.activeSelf());  // Show changes the text, nothing else
    o.setActive(true);
    // Hide works in two steps: the overlay is inactive at once and destroyed with the next frame.
    l->Hide();
    EXPECT_FALSE(o.activeSelf());
    h.frames(1);
    EXPECT_FALSE(oh);
}

TEST_F(DialogTest, OnTheDesktopShareCopiesSubjectAndMessageAndSaysSoInADialog) {
    GameObject& o = h.world().createObject("Share");
    auto* share = o.addComponent<ShareAndRate>();
    EXPECT_EQ(share->Subject(), GameSettings::Current().shareSubject);
    // rfind with position 0 tests only the start of the string, so this checks the prefix and
    // leaves the address that follows to the next check.
    EXPECT_EQ(share->Body().rfind("hey! i just downloaded this game and it is awesome do try it, ", 0), 0u);
    EXPECT_EQ(share->Body(),
              std::string(ShareAndRate::kBodyIntro) + " " + GameSettings::Current().storePageUrl);
    share->OnAndroidTextSharingClick();
    // The click only queues the work; reading the clipboard before a frame has run shows that
    // nothing was copied yet.
    EXPECT_TRUE(h.backend().clipboardText().empty());  // at the end of the frame
    h.frames(1);
    EXPECT_EQ(h.backend().clipboardText(), share->Subject() + "\n" + share->Body());
    ASSERT_EQ(dialogs(h.world()).size(), 1u);
    EXPECT_NE(dialogs(h.world())[0]->displayLabel->text.find("clipboard"), std::string::npos);
}

// A platform with a share sheet gets the subject, the message and the chooser title.
struct SharingBackend : HeadlessBackend {
    std::vector<std::string> shared;
    PlatformResultPtr shareText(const std::string& subject, const std::string& text,
                                const std::string& title) override {
        // Replaces the whole list, so it holds the three texts of the latest call in the order the
        // test compares.
        shared = {subject, text, title};
        // Answering Done straight away means the sharing code has no cause to fall back on the
        // clipboard, which the test then finds empty.
        return PlatformResult::settledAs(PlatformResult::Status::Done);
    }
};

TEST(ShareSheet, GetsTheSubjectTheMessageAndTheTitleShareVia) {
    Log::setEcho(false);
    GameContext context;
    SharingBackend backend;
    MemoryStore store;
    World world(backend, store);
    auto* share = world.createObject("Share").addComponent<ShareAndRate>();
    share->OnAndroidTextSharingClick();
    world.step();
    EXPECT_EQ(backend.shared, (std::vector<std::string>{share->Subject(), share->Body(), "Share Via"}));
    EXPECT_TRUE(backend.clipboardText().empty());
}

// A platform whose share sheet and clipboard answer some frames later (the browser's
// promises), with what each case says.
struct LateAnsweringBackend : HeadlessBackend {
    // Both answers start out pending. The backend hands these same results to the caller and keeps
    // hold of them, so the test can settle them later, in whichever frame it likes.
    PlatformResultPtr share = PlatformResult::pending(), copy = PlatformResult::pending();
    int shares = 0, copies = 0;
    PlatformResultPtr shareText(const std::string&, const std::string&, const std::string&) override {
        ++shares;
        return share;
    }
    PlatformResultPtr copyText(const std::string&) override {
        ++copies;
        return copy;
    }
};

TEST(ShareResult, ThePlayerIsToldWhatBecameOfItOnceItIsKnownAndNeverASuccessThatWasNot) {
    GameContext context;
    using S = PlatformResult::Status;
    struct Case {
        S share, copy;
        const char* told;  // null: no dialog
        int copies;
    };
    // Done and Cancelled end the matter silently and without a copy. Unavailable and Failed both
    // lead to one copy, whose outcome picks the text; only when there is no clipboard either does
    // it matter how the share ended: Unavailable gives kUnavailableText, Failed gives
    // kShareFailedText.
    const Case cases[] = {
        {S::Done, S::Done, nullptr, 0},
        {S::Cancelled, S::Done, nullptr, 0},
        {S::Unavailable, S::Done, ShareAndRate::kCopiedText, 1},
        {S::Unavailable, S::Failed, ShareAndRate::kCopyFailedText, 1},
        {S::Unavailable, S::Unavailable, ShareAndRate::kUnavailableText, 1},
        {S::Failed, S::Done, ShareAndRate::kCopiedText, 1},
        {S::Failed, S::Failed, ShareAndRate::kCopyFailedText, 1},
        {S::Failed, S::Unavailable, ShareAndRate::kShareFailedText, 1},
    };
    Log::setEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "share " << int(c.share) << ", copy " << int(c.copy));
        LateAnsweringBackend backend;
        MemoryStore store;
        World world(backend, store);
        // This bare world has no game scene to supply the dialog templates, so they are registered
        // here.
        scene::RegisterDialogTemplates();
        world.createObject("Share").addComponent<ShareAndRate>()->OnAndroidTextSharingClick();
        for (int i = 0; i < 3; ++i) world.step();
        // Three frames have passed without an answer, and the share sheet must still have been
        // asked only once.
        EXPECT_EQ(backend.shares, 1);
        EXPECT_EQ(backend.copies, 0);  // not before the share sheet has answered
        backend.share->settle(c.share, "NotAllowedError");
        world.step();
        EXPECT_EQ(backend.copies, c.copies);
        EXPECT_TRUE(dialogs(world).empty());  // not before the clipboard has answered
        // Settled even in the cases that never asked for a copy; there it must have no effect, and
        // no dialog may appear.
        backend.copy->settle(c.copy, "NotAllowedError");
        world.step();
        const auto shown = dialogs(world);
        if (!c.told) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]->displayLabel->text.value(), c.told);
        }
    }
}

TEST(RateUs, MarketAddressIsThePrefixAndThePackageNameAndTheDesktopOpensTheStorePage) {
    Log::setEcho(false);
    GameContext context;
    EXPECT_EQ(ShareAndRate::MarketAddress(), "market://details?id=" + platform::applicationId());
    // The literal is checked besides the computed form above, so that a changed application id
    // does not pass unnoticed.
    EXPECT_EQ(ShareAndRate::MarketAddress(), "market://details?id=com.tiletrio.game");
    std::vector<std::string> opened;
    // The opener is global and captures a local vector by reference, so it has to be taken out
    // again before this test returns.
    platform::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    HeadlessBackend backend;
    MemoryStore store;
    World world(backend, store);
    world.createObject("Rate").addComponent<ShareAndRate>()->RateUs();
    platform::setUrlOpener(nullptr);
    // Exactly one address is opened, the store page; the market address is not tried first on the
    // desktop.
    EXPECT_EQ(opened, std::vector<std::string>{GameSettings::Current().storePageUrl});
}

// ---- reward buttons ----

struct RewardDialogTest : AdsFixture {
    // Frames of 0.1 s turn the waiting time into a count: 60 steps are 6 s.
    HeadlessBackend backend{0.1};
    MemoryStore store;
    std::unique_ptr<World> world;
    std::vector<RewardedAdResult> results;

    void SetUp() override {
        AdsFixture::SetUp();
        Log::setEcho(false);
        world = std::make_unique<World>(backend, store);
        scene::RegisterDialogTemplates();
        makeManager(shippedSettings());
        // The first fetch is already under way when a test begins, so a press waits for this one
        // instead of starting its own.
        AdsManager::Instance().RequestRewardedAd();
    }
    void TearDown() override {
        // The world goes first, while what the base fixture set up still stands, so that nothing
        // waiting in the world outlives the ads side it refers to.
        world.reset();
        AdsFixture::TearDown();
    }
    // Acts as a reward button does: ShowWhenReady decides when the inner call runs, and that call
    // shows the ad and records its result. An empty results list therefore means that no ad
    // reported back.
    void press() {
        rewarded::ShowWhenReady([this] {
            AdsManager::Instance().ShowRewardedAd(
                [this](RewardedAdResult r, const std::string&) { results.push_back(r); });
        });
    }
    // Null when there is no overlay or when it is already marked for destruction, so a closing
    // overlay counts as gone.
    PlainLoading* overlay() {
        for (GameObject* r : world->roots())
            if (!r->destroyPending())
                if (auto* l = r->getComponent<PlainLoading>()) return l;
        return nullptr;
    }
    // The latest dialog's text, or an empty string when none is open; tests use the empty string
    // to check that no dialog came up.
    std::string dialogText() {
        auto d = dialogs(*world);
        return d.empty() ? "" : d.back()->displayLabel->text.value();
    }
};

TEST_F(RewardDialogTest, AReadyAdShowsAtOnceWithoutAnOverlay) {
    primary->lastRewarded().fireLoaded();
    press();
    // No frame has run since the press: a loaded ad is shown within the call itself.
    EXPECT_EQ(primary->lastRewarded().shows, 1);
    EXPECT_EQ(overlay(), nullptr);
    primary->lastRewarded().fireEarned();
    EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Finished});
}

TEST_F(RewardDialogTest, TheOverlayWaitsForTheFetchThenTheAdShows) {
    press();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->displayLabel->text, rewarded::kLoadingText);
    world->step();
    world->step();
    // Without an answer the overlay simply stays from frame to frame.
    EXPECT_NE(overlay(), nullptr);
    primary->lastRewarded().fireLoaded();
    // The wait looks for the answer once a frame, so the overlay closes and the ad shows in the
    // step after the load.
    world->step();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(primary->lastRewarded().shows, 1);
    EXPECT_EQ(dialogText(), "");
}

TEST_F(RewardDialogTest, AFailedFetchOrNoAnswerInTimeEndsInTheNoVideoDialog) {
    press();
    primary->lastRewarded().fireFailed();
    world->step();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(dialogText(), rewarded::kNoVideoText);
    EXPECT_TRUE(results.empty());

    // Closes the first dialog, so that the text read at the end can only come from the second one.
    dialogs(*world).back()->Okay();
    world->step();
    press();  // asks again after the failure, then nobody answers
    // One fetch came from SetUp and the second from this press, since the first had failed.
    EXPECT_EQ(primary->rewardeds.size(), 2u);
    // 59 frames make 5.9 s, still inside the limit; the next step reaches 6 s and gives up.
    for (int i = 0; i < 59; ++i) world->step();
    EXPECT_NE(overlay(), nullptr);
    world->step();  // 6 s
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(dialogText(), rewarded::kNoVideoText);
    EXPECT_EQ(primary->lastRewarded().shows, 0);
}

TEST_F(RewardDialogTest, AVideoStandInWaitsUntilThePrimaryFetchHasFailed) {
    // The manager lets the video network stand in only after the primary's load
    // failed: pressing while the primary still loads waits instead of doing nothing.
    video->ready.insert(AdsManager::kRewardedPlacement);
    press();
    world->step();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(video->shows.empty());
    primary->lastRewarded().fireFailed();
    world->step();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(video->shows, std::vector<std::string>{AdsManager::kRewardedPlacement});
    EXPECT_EQ(dialogText(), "");
}

}  // namespace
