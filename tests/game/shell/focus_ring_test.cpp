// Every screen by keys: the ring over the first-run notice, the menu and its panels,
// Escape as the back key, and the board's own highlight in play.
#include <algorithm>

#include "engine/focus.h"
#include "game/play/keyboard_play.h"
#include "game/shell/shell_fixture.h"

using namespace eng;

namespace shell_test {
namespace {

class FocusRing : public ShellTest {
protected:
    void key(const std::string& name) {
        ASSERT_TRUE(h->session().key(name)) << name;
        h->frames(1);
    }
    std::string focused() {
        Button* b = h->world().focus().current();
        return b ? b->gameObject().name : "-";
    }
    bool reachable(const std::string& name) {
        const auto r = h->world().focus().reachable();
        return std::any_of(r.begin(), r.end(), [&](Button* b) { return b->gameObject().name == name; });
    }
    // Moves the ring with Tab to the button of that name; false when a whole round of
    // the layer never reaches it.
    bool tabTo(const std::string& name) {
        for (int i = 0; i < 40 && focused() != name; ++i) key("tab");
        return focused() == name;
    }
    // Presses the button the ring marks once the screen has had its moment.
    void enter() {
        h->advance(0.4);
        key("enter");
    }
};

TEST_F(FocusRing, NoticeMenuAndPanelsByKeysAndEscapeGoesBack) {
    start({});
    h->throughBoot();
    for (int i = 0; i < 600 && !shown(cm().privacypanel); ++i) h->frames(1);
    ASSERT_TRUE(shown(cm().privacypanel));
    key("tab");  // the first key shows the ring on the notice's main action
    EXPECT_EQ(focused(), "Accept");
    EXPECT_FALSE(reachable("Play"));
    enter();
    EXPECT_FALSE(shown(cm().privacypanel));
    EXPECT_EQ(h->store().getInt("PrivacyPending"), 0);
    for (int i = 0; i < 900 && !shown(cm().MainMenuPanel); ++i) h->frames(1);
    h->frames(1);
    EXPECT_EQ(focused(), "Play");  // the ring stayed in use and moved to the menu

    // Escape asks to quit; again, it closes the question as Stay would.
    back();
    ASSERT_TRUE(shown(cm().QuitPanel));
    EXPECT_EQ(focused(), "Stay");
    EXPECT_FALSE(reachable("Play")) << "a button under a panel";
    back();
    EXPECT_FALSE(shown(cm().QuitPanel));
    EXPECT_FALSE(h->world().quitRequested());
    EXPECT_EQ(focused(), "Play");

    // The settings by arrows, their switches by Enter, and back to where the ring was.
    ASSERT_TRUE(tabTo("Settings"));
    enter();
    ASSERT_TRUE(shown(cm().SettingPanel));
    EXPECT_FALSE(reachable("Settings"));
    const int music = h->store().getInt("Music");
    ASSERT_TRUE(tabTo("Music"));
    enter();
    EXPECT_NE(h->store().getInt("Music"), music);
    back();
    EXPECT_FALSE(shown(cm().SettingPanel));
    EXPECT_EQ(focused(), "Settings");

    // A pointer's press hides the ring; the next key shows it again.
    ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Store"));
    EXPECT_EQ(focused(), "-");
    key("down");
    EXPECT_NE(focused(), "-");
    EXPECT_TRUE(reachable("Shop"));
    EXPECT_FALSE(reachable("Play"));
}

TEST_F(FocusRing, PauseByKeyTakesTheRingAndTheBoardKeepsItsHighlight) {
    start({.level = 3});
    h->advance(1.1);
    auto& keys = *h->world().findComponent<KeyboardPlay>(true);
    key("right");
    EXPECT_EQ(focused(), "-") << "in play the board's highlight has the keys";
    ASSERT_TRUE(keys.target());
    key("p");
    ASSERT_TRUE(shown(cm().pausepanel));
    EXPECT_EQ(focused(), "Resume");
    key("enter");  // in the moment the panel came up: taken by nothing
    EXPECT_TRUE(shown(cm().pausepanel));
    enter();
    EXPECT_FALSE(shown(cm().pausepanel));
    h->frames(2);
    EXPECT_EQ(focused(), "-");
    GameObject* before = keys.target();
    key("left");
    EXPECT_NE(keys.target(), before);
}

TEST_F(FocusRing, AKeyArrivingAcrossAScreenChangePressesNothingThere) {
    start({.level = 3});
    h->advance(1.1);
    key("p");
    ASSERT_TRUE(tabTo("Home"));
    enter();  // Home: the scene comes again with the menu
    key("enter");
    key("enter");
    h->frames(2);
    ASSERT_TRUE(shown(cm().MainMenuPanel));
    EXPECT_FALSE(shown(cm().GamePlayPanel)) << "Play pressed by a key meant for Home";
    EXPECT_EQ(focused(), "Play");
}

}  // namespace
}  // namespace shell_test
