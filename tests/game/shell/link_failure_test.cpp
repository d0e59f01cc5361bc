// A link that cannot open says so: the engine reports why (refused, no opener, the
// opener gave up) and the screen flow shows a dialog. Through the real menu buttons.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform.h"
#include "game/common/game_settings.h"
#include "game/shell/plain_dialog.h"
#include "game/shell/shell_fixture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace shell_test {
namespace {

struct LinkFailure : ShellTest {
    void TearDown() override {
        ShellTest::TearDown();
        if (!savedPath.empty()) setenv("PATH", savedPath.c_str(), 1);
    }
    // The menu of a returning player, with these settings and this link opener.
    void menu(const std::string& settings, std::function<bool(const std::string&)> opener) {
        HarnessOptions o = returning();
        const std::string file = (dir.path() / "settings.json").string();
        std::ofstream(file) << settings;
        o.configure = [file, opener] {
            GameSettings::LoadFrom(file);
            platform::setUrlOpener(opener);
        };
        start(std::move(o));
        toMenu();
    }
    // The message of the dialog on top, waiting up to `seconds` of real time for it
    // (an opener's verdict comes from its own thread).
    std::string dialog(double seconds = 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            h->frames(1);
            if (auto* d = h->world().findComponent<PlainDialog>()) return d->displayLabel->text;
            if (std::chrono::steady_clock::now() >= until) return "";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // An opener of this system that does `script` in place of xdg-open.
    void systemOpener(const std::string& script) {
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        const fs::path bin = dir.path() / "bin";
        fs::create_directories(bin);
        if (!script.empty()) {
            std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << script << "\n";
            fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        }
        setenv("PATH", bin.c_str(), 1);
    }
    testing_support::TempDir dir;
    std::string savedPath;
};

TEST_F(LinkFailure, EachWayALinkFailsEndsInADialogAndAnOpenLinkInNone) {
    struct Case {
        const char* name;
        const char* settings;
        std::function<bool(const std::string&)> opener;  // empty: this system's (PATH below)
        const char* script;                              // stands in for xdg-open; empty: none there
        const char* button;
        const char* message;
    };
    const Case cases[] = {
        {"no browser answers the opener", "{}", [](const std::string&) { return false; }, "",
         "Canvas/MainMenuPanel/Image/Privacy",
         "This link could not be opened:\nno web browser was found.\nhttps://tiletrio.example/privacy"},
        {"a refused scheme", R"({"moreGamesUrl": "file:///etc/passwd"})",
         [](const std::string&) { return true; }, "", "Canvas/MainMenuPanel/Image/MoreGames",
         "This link could not be opened:\nthe game opens web links only."},
        {"no opener on the system", "{}", nullptr, "", "Canvas/MainMenuPanel/Image/MoreGames",
         "This link could not be opened:\nno web browser was found.\nhttps://tiletrio.example/games"},
        {"the opener gives up (xdg-open finds no browser)", "{}", nullptr, "exit 3",
         "Canvas/MainMenuPanel/Image/Privacy",
         "This link could not be opened:\nno web browser was found.\nhttps://tiletrio.example/privacy"},
        {"a long address is cut to a line",
         R"({"privacyPolicyUrl": "https://tiletrio.example/a/very/long/path/to/the/policy"})",
         [](const std::string&) { return false; }, "", "Canvas/MainMenuPanel/Image/Privacy",
         "This link could not be opened:\nno web browser was found.\nhttps://tiletrio.example/a/very..."},
        {"an opened link", "{}", [](const std::string&) { return true; }, "",
         "Canvas/MainMenuPanel/Image/Privacy", ""},
        {"a browser that took the link", "{}", nullptr, "exit 0", "Canvas/MainMenuPanel/Image/Privacy", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.opener) systemOpener(c.script);
        menu(c.settings, c.opener);
        ASSERT_TRUE(click(c.button));
        const bool system = !c.opener;
        EXPECT_EQ(dialog(system ? (*c.message ? 5.0 : 0.5) : 0), c.message);
        if (*c.message) {
            // The dialog closes as any does, and the menu is as it was.
            back();
            EXPECT_EQ(h->world().findComponent<PlainDialog>(), nullptr);
            EXPECT_FALSE(shown(cm().QuitPanel));
        }
        h.reset();
        if (system) setenv("PATH", savedPath.c_str(), 1);
    }
}

// A double click on a link's button opens it once (two browser tabs, or two dialogs
// saying it could not open, otherwise); a click a moment later opens it again.
TEST_F(LinkFailure, ADoubleClickOpensALinkOnce) {
    int opened = 0;
    menu("{}", [&opened](const std::string&) {
        ++opened;
        return true;
    });
    for (const char* button : {"Rate", "MoreGames", "Privacy"}) {
        SCOPED_TRACE(button);
        const std::string path = std::string("Canvas/MainMenuPanel/Image/") + button;
        opened = 0;
        ASSERT_TRUE(click(path));
        h->advance(0.08);
        ASSERT_TRUE(click(path));
        EXPECT_EQ(opened, 1);
        h->advance(0.6);
        ASSERT_TRUE(click(path));
        EXPECT_EQ(opened, 2);
        h->advance(0.6);
    }
}

// A failure reported before a new run began (an opener still running when the game
// restarts in the same process) says nothing in the new run.
TEST_F(LinkFailure, AnEarlierRunsFailureStaysOutOfTheNext) {
    menu("{}", [](const std::string&) { return false; });
    platform::openUrl("https://tiletrio.example/privacy");
    h.reset();
    start(returning());
    toMenu();
    EXPECT_EQ(dialog(), "");
}

}  // namespace
}  // namespace shell_test
