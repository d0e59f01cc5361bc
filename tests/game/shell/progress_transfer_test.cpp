// Progress moved between two copies of the game through the real dialogs: a code copied
// on one and typed into the other, a file written on the desktop or downloaded on the
// page and opened on the other, the question before anything is replaced, the second
// one before anything is lowered, and bad codes and files that change nothing.
#include "game/shell/progress_transfer.h"
#include "engine/platform.h"
#include "game/common/progress_code.h"
#include "game/online/online_services.h"
#include "game/shell/ask_dialog.h"
#include "game/shell/shell_fixture.h"

using namespace eng;

namespace shell_test {
namespace {

const std::map<std::string, int32_t> kTraveller = {
    {"FirstTimeGame", 1},
    {"Level", 57},
    {"LvlCounter", 7},
    {"TotalCoins", 1234},
    {"TotalStars", 140},
    {"Undo", 4},
    {"Hint", 0},
    {"Shuffle", 9},
    {"TipsSeen", 0b111},
    {"Music", 0},
    {"Sound", 1},
    {"Relaxed", 1},
    {"DailyDay", 20822},
    {"DailyStreak", 3},
    {"DailyStars", 2},
    // A whole daily record, as the game writes one (its check over the six values).
    {"DailyOutcome", 2},
    {"DailyTicks", 7200},
    {"DailyMoves", 105},
    {"DailyCheck", 823019222}};

struct TransferTest : ShellTest {
    // A copy of the game at its menu with `preset` stored.
    void menuWith(std::map<std::string, int32_t> preset) {
        HarnessOptions o;
        o.preset = std::move(preset);
        start(std::move(o));
        toMenu();
    }
    // A press as a player makes it, clear of the double-click guard.
    void press(const std::string& path) {
        h->advance(0.6);
        ASSERT_TRUE(h->session().click(path)) << path;
        h->frames(1);
    }
    std::string shownTitle() {
        AskDialog* d = AskDialog::Topmost();
        return d ? std::string(d->gameObject().findPath("Panel/Title")->getComponent<Text>()->text) : "";
    }
    std::string shownMessage() {
        AskDialog* d = AskDialog::Topmost();
        return d ? std::string(d->gameObject().findPath("Panel/Message")->getComponent<Text>()->text) : "";
    }
    std::map<std::string, int32_t> carried() {
        std::map<std::string, int32_t> out;
        for (auto& [k, v] : h->store().all())
            if (progress::FieldOf(k)) out[k] = v;
        return out;
    }
    std::map<std::string, int32_t> carriedOf(const std::map<std::string, int32_t>& m) {
        std::map<std::string, int32_t> out;
        for (auto& [k, v] : m)
            if (progress::FieldOf(k)) out[k] = v;
        return out;
    }
    // Settings' Move progress, then Import, Enter code, the code typed and Enter.
    void typeCode(const std::string& code) {
        ProgressTransfer::Get().Open();
        h->frames(1);
        press("AskDialog/Panel/Import");
        press("AskDialog/Panel/EnterCode");
        h->session().type(code);
        h->session().key("enter");
        h->frames(1);
    }
    // The import answered and the reloaded menu up with its word.
    void replaced() {
        press("AskDialog/Panel/Replace");
        for (int i = 0; i < 600 && shownTitle() != "Progress imported"; ++i) h->frames(1);
        EXPECT_EQ(shownTitle(), "Progress imported");
        EXPECT_TRUE(shown(cm().MainMenuPanel));
    }
};

TEST_F(TransferTest, ACodeCopiedOnOneCopyTypedIntoAnotherCarriesEverythingAfterOneQuestion) {
    menuWith(kTraveller);
    // As a player finds it: Settings, the More tab, Move progress.
    press("Canvas/MainMenuPanel/Image/Settings");
    press("Canvas/SettingPanel/Image/Tabs/More");
    press("Canvas/SettingPanel/Image/More/MoveProgress");
    ASSERT_EQ(shownTitle(), "Move progress");
    press("AskDialog/Panel/Export");
    press("AskDialog/Panel/CopyCode");
    const std::string code = h->backend().clipboardText();
    ASSERT_EQ(code.rfind("TTP1-", 0), 0u) << code;
    EXPECT_EQ(shownTitle(), "Progress code copied");

    // A new player elsewhere: level 1, nothing earned.
    menuWith({{"FirstTimeGame", 1},
              {"Level", 1},
              {"LvlCounter", 1},
              {"Undo", 1},
              {"Hint", 1},
              {"Shuffle", 1},
              {"Music", 1},
              {"Sound", 1}});
    typeCode(code);
    ASSERT_EQ(shownTitle(), "Import this progress?");
    const std::string message = shownMessage();
    for (const char* line : {"Level: 1 → 57", "Coins: 0 → 1234", "Stars: 0 → 140", "Hint: 1 → 0 (lower)",
                             "Tips read: 0 → 3", "Some settings change too."})
        EXPECT_NE(message.find(line), std::string::npos) << line << " in\n" << message;
    // Hint goes from 1 to 0: a second question before anything is lowered.
    press("AskDialog/Panel/Replace");
    ASSERT_EQ(shownTitle(), "Lower your progress?");
    EXPECT_EQ(h->store().getInt("Level"), 1);  // nothing yet
    press("AskDialog/Panel/Lower");
    for (int i = 0; i < 600 && shownTitle() != "Progress imported"; ++i) h->frames(1);
    EXPECT_EQ(shownTitle(), "Progress imported");
    EXPECT_EQ(carried(), carriedOf(kTraveller));
    // The reloaded menu reads the store: its level is the imported one.
    EXPECT_TRUE(shown(cm().MainMenuPanel));
    EXPECT_NE(std::string(cm().LevelNumber->text).find("57"), std::string::npos);
    EXPECT_EQ(h->store().getInt("FirstTimeGame"), 1);
}

TEST_F(TransferTest, LoweringAsksTwiceAndKeepMineKeepsEverything) {
    std::map<std::string, int32_t> ahead = kTraveller;
    ahead["Level"] = 300;
    ahead["TotalCoins"] = 5;
    menuWith(ahead);
    const std::map<std::string, int32_t> before = carried();
    typeCode(progress::Encode(progress::Snapshot{carriedOf(kTraveller)}));
    ASSERT_EQ(shownTitle(), "Import this progress?");
    EXPECT_NE(shownMessage().find("Level: 300 → 57 (lower)"), std::string::npos) << shownMessage();
    press("AskDialog/Panel/Keep");
    EXPECT_FALSE(AskDialog::AnyShown());
    EXPECT_EQ(carried(), before);

    // By keys: the focus ring comes up on the way out, so Enter, Enter keeps.
    typeCode(progress::Encode(progress::Snapshot{carriedOf(kTraveller)}));
    for (int i = 0; i < 2; ++i) {
        h->advance(0.5);
        h->session().key("enter");
        h->frames(1);
    }
    EXPECT_FALSE(AskDialog::AnyShown());
    EXPECT_EQ(carried(), before);

    typeCode(progress::Encode(progress::Snapshot{carriedOf(kTraveller)}));
    press("AskDialog/Panel/Replace");
    ASSERT_EQ(shownTitle(), "Lower your progress?");
    EXPECT_EQ(shownMessage().find("Coins"), std::string::npos);  // only what goes down
    back();                                                      // the back key keeps too
    EXPECT_FALSE(AskDialog::AnyShown());
    EXPECT_EQ(carried(), before);
}

TEST_F(TransferTest, ABadCodeIsSaidOnTheDialogAndChangesNothing) {
    menuWith(kTraveller);
    const std::map<std::string, int32_t> before = carried();
    std::string damaged = progress::Encode(progress::Snapshot{{{"Level", 900}}});
    damaged[8] = damaged[8] == 'x' ? 'y' : 'x';
    struct Case {
        std::string code, says;
    };
    const Case cases[] = {
        {damaged, "damaged"},
        {"TTP9-AAAAAAAA", "newer version"},
        {"hello", "not a progress code"},
        {"", "Type or paste"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        typeCode(c.code);
        AskDialog* d = AskDialog::Topmost();
        ASSERT_TRUE(d);
        EXPECT_EQ(shownTitle(), "Import progress");
        EXPECT_NE(d->note().find(c.says), std::string::npos) << d->note();
        back();
        EXPECT_FALSE(AskDialog::AnyShown());
    }
    // The same progress asks nothing.
    typeCode(progress::Encode(progress::Capture(h->store())));
    EXPECT_NE(shownMessage().find("nothing to change"), std::string::npos) << shownMessage();
    EXPECT_EQ(carried(), before);
}

TEST_F(TransferTest, TheDesktopWritesAFileBesideTheSaveAndOpensOneByItsPath) {
    menuWith(kTraveller);
    ProgressTransfer::Get().Open();
    h->frames(1);
    press("AskDialog/Panel/Export");
    press("AskDialog/Panel/SaveFile");
    EXPECT_EQ(shownTitle(), "Progress file");
    std::string written;
    for (const auto& e : std::filesystem::directory_iterator(online::DataDir()))
        if (e.path().filename().string().rfind("tiletrio-progress-", 0) == 0) written = e.path().string();
    ASSERT_FALSE(written.empty());
    // The dialog tells where (broken into lines to fit).
    std::string told = shownMessage();
    std::erase(told, '\n');
    EXPECT_NE(told.find(written), std::string::npos) << told;
    press("AskDialog/Panel/Ok");
    // Carried over to the other copy's machine (this run's folder goes with it).
    const testing_support::TempDir elsewhere;
    std::string text, why;
    ASSERT_EQ(platform::readSmallFile(written, progress::kMaxFileBytes, text, why), platform::ReadStatus::Ok);
    written = elsewhere.str() + "/carried.txt";
    ASSERT_TRUE(platform::writeFileAtomic(written, text, why));

    menuWith({{"FirstTimeGame", 1}, {"Level", 2}});
    ProgressTransfer::Get().Open();
    h->frames(1);
    press("AskDialog/Panel/Import");
    press("AskDialog/Panel/OpenFile");
    AskDialog* d = AskDialog::Topmost();
    ASSERT_TRUE(d && d->field());
    const std::string dir = h->dir().str();
    struct Case {
        std::string path, says;
    };
    const Case cases[] = {{dir + "/no-such-file.txt", "There is no file"},
                          {dir, "could not be read"},  // a folder is never read as a file
                          {dir + "/", "Type the path"}};
    for (const Case& c : cases) {
        d->field()->setValue(c.path);
        h->session().key("enter");
        h->frames(1);
        EXPECT_NE(d->note().find(c.says), std::string::npos) << c.path << ": " << d->note();
    }
    d->field()->setValue(written);
    h->session().key("enter");
    h->frames(1);
    ASSERT_EQ(shownTitle(), "Import this progress?");
    replaced();
    EXPECT_EQ(carried(), carriedOf(kTraveller));
}

TEST_F(TransferTest, ThePagesDownloadAndFilePickerCarryTheSameFileAndAFailedCopyShowsTheCode) {
    menuWith(kTraveller);
    std::string downloaded, name;
    h->backend().offeredFile = [&](const std::string& n, const std::string& content) {
        name = n;
        downloaded = content;
        return PlatformResult::settledAs(PlatformResult::Status::Done);
    };
    ProgressTransfer::Get().ExportFile();
    h->frames(1);
    EXPECT_EQ(name.rfind("tiletrio-progress-", 0), 0u) << name;
    EXPECT_NE(shownMessage().find("downloading"), std::string::npos) << shownMessage();
    ASSERT_EQ(progress::ReadFile(downloaded).problem, progress::Problem::None);
    press("AskDialog/Panel/Ok");

    // A refused copy is said, with the code to write down instead.
    h->backend().refuseCopies(true);
    ProgressTransfer::Get().ExportCode();
    h->frames(1);
    EXPECT_EQ(shownTitle(), "Progress code");
    EXPECT_NE(shownMessage().find("could not be copied"), std::string::npos);
    std::string shownCode = shownMessage().substr(shownMessage().find("TTP1-"));
    std::erase(shownCode, '\n');
    EXPECT_EQ(shownCode, progress::Encode(progress::Capture(h->store())));

    menuWith({{"FirstTimeGame", 1}, {"Level", 1}, {"Hint", 0}});
    PlatformResultPtr picked = PlatformResult::pending();
    h->backend().pickedFile = [&](size_t maxBytes) {
        EXPECT_EQ(maxBytes, progress::kMaxFileBytes);
        return picked;
    };
    ProgressTransfer::Get().ImportFile();
    h->frames(3);
    EXPECT_FALSE(AskDialog::AnyShown());  // the picker is up; the game waits
    picked->settleWithText(downloaded);
    h->frames(1);
    ASSERT_EQ(shownTitle(), "Import this progress?");
    replaced();
    EXPECT_EQ(carried(), carriedOf(kTraveller));
}

TEST_F(TransferTest, AFileNamedOnTheCommandLineIsAskedAboutOnceTheMenuIsUp) {
    const testing_support::TempDir files;
    const std::string good = files.str() + "/good.txt", bad = files.str() + "/bad.txt";
    std::string why;
    ASSERT_TRUE(
        platform::writeFileAtomic(good, progress::FileText({carriedOf(kTraveller)}, "from elsewhere"), why));
    ASSERT_TRUE(platform::writeFileAtomic(bad, "# only words\n", why));

    HarnessOptions o;
    o.preset = {{"FirstTimeGame", 1}, {"Level", 3}};
    o.configure = [&] { ProgressTransfer::ImportAtStart(bad); };
    start(std::move(o));
    toMenu();
    h->frames(2);
    EXPECT_NE(shownMessage().find("holds no progress code"), std::string::npos) << shownMessage();
    press("AskDialog/Panel/Ok");
    EXPECT_EQ(h->store().getInt("Level"), 3);

    o = {};
    o.preset = {{"FirstTimeGame", 1}, {"Level", 3}};
    o.configure = [&] { ProgressTransfer::ImportAtStart(good); };
    start(std::move(o));
    toMenu();
    h->frames(2);
    ASSERT_EQ(shownTitle(), "Import this progress?");
    replaced();
    EXPECT_EQ(h->store().getInt("Level"), 57);
}

}  // namespace
}  // namespace shell_test
