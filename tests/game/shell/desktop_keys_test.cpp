// The desktop's ways: M mutes music and sound together with a note, F11 toggles full
// screen through the backend, and the credits open from the settings.
#include <algorithm>

#include "engine/platform.h"
#include "engine/resources.h"
#include "game/common/texts.h"
#include "game/shell/audio_singletons.h"
#include "game/shell/mute_key.h"
#include "game/shell/shell_fixture.h"

using namespace eng;

namespace shell_test {
namespace {

using DesktopWays = ShellTest;

// Looks up a path below the Canvas and throws if it is not there, so callers can use the result
// without a null check and a wrong path fails the test with its name in the message.
GameObject* at(World& w, const std::string& path) {
    GameObject* canvas = w.find("Canvas");
    GameObject* o = canvas ? canvas->findPath(path) : nullptr;
    if (!o) throw std::runtime_error("no " + path);
    return o;
}
GameObject* note(World& w) { return at(w, "SoundNote/Strip"); }
std::string noteText(World& w) { return note(w)->findChild("Text")->getComponent<Text>()->text; }

TEST_F(DesktopWays, MuteKeyTurnsBothSwitchesOffThenOnWithANote) {
    start({.level = 3});
    h->advance(1.1);  // the music plays
    SoundsManager& s = sm();
    AudioSource& bg = *s.BG;
    auto& fader = *bg.gameObject().getComponent<SingletonScriptMusic>();
    // One switch already off: the key still means "everything off".
    s.SoundController();
    h->session().key("m");
    h->frames(1);
    // Sound was off and music on. Flipping each switch by itself would have turned the sound back
    // on; the key turns both off as long as either is on.
    EXPECT_FALSE(s.Soundbool);
    EXPECT_FALSE(s.Musicbool);
    EXPECT_EQ(h->store().getInt("Sound"), 0);
    EXPECT_EQ(h->store().getInt("Music"), 0);
    EXPECT_EQ(s.SoundImage->sprite, s.Off);
    EXPECT_EQ(s.MusicImage->sprite, s.Off);
    EXPECT_EQ(s.Sounds->volume(), 0.0f);
    // The two channels differ: sound effects are silent within the frame, while the music only
    // starts to fade and its volume reaches 0 later.
    EXPECT_TRUE(fader.volumedown);  // the music fades as its switch's would
    ASSERT_TRUE(note(h->world())->activeInHierarchy());
    EXPECT_EQ(noteText(h->world()), "Music and sound off (M)");
    // Just past the note's time on screen, which is also long enough for the music's fade to end.
    h->advance(MuteKey::kNoteSeconds + 0.1);
    EXPECT_FALSE(note(h->world())->activeInHierarchy());
    EXPECT_EQ(bg.volume(), 0.0f);

    // Again: both on; a press during the fade in it started turns it round.
    h->session().key("m");
    // Few enough frames that the fade in has begun but not finished; the next press has to arrive
    // in the middle of it.
    h->frames(3);
    EXPECT_TRUE(s.Soundbool);
    EXPECT_TRUE(s.Musicbool);
    EXPECT_EQ(h->store().getInt("Sound"), 1);
    EXPECT_EQ(h->store().getInt("Music"), 1);
    EXPECT_EQ(noteText(h->world()), "Music and sound on (M)");
    ASSERT_TRUE(fader.volumeup);
    h->session().key("m");
    h->frames(1);
    EXPECT_FALSE(s.Musicbool);
    // Turning round means clearing the upward flag as well as setting the downward one, or both
    // fades would pull at the volume.
    EXPECT_FALSE(fader.volumeup);
    EXPECT_TRUE(fader.volumedown);
    EXPECT_EQ(h->store().getInt("Music"), 0);
    // The switches' state outlives the scene.
    ASSERT_TRUE(click("Canvas/GamePlayPanel/Image/Pause"));
    ASSERT_TRUE(click("Canvas/pausepanel/Image/Retry"));
    // The manager is asked for again after Retry instead of using s, which was taken before the
    // scene was loaded anew.
    EXPECT_FALSE(sm().Soundbool);
    EXPECT_FALSE(sm().Musicbool);
}

TEST_F(DesktopWays, F11TogglesFullScreenOnceAKeyAndIsNoGameKey) {
    start({.level = 3});
    EXPECT_FALSE(h->backend().fullscreen());
    h->session().key("f11");
    h->frames(1);
    EXPECT_TRUE(h->backend().fullscreen());
    InputEvent held{InputType::KeyDown};
    held.key = Key::F11;
    held.repeat = true;  // the key held down repeats: no flicker
    h->world().injectInput(held);
    h->frames(1);
    EXPECT_TRUE(h->backend().fullscreen());
    // A fresh press, with repeat left false, switches back where the repeated one above did
    // nothing.
    h->world().injectInput(InputEvent{InputType::KeyDown, 0, 0, 0, Key::F11});
    h->world().step();
    EXPECT_FALSE(h->backend().fullscreen());
    // F11 is used up before the game sees it: the frame that handled it lists no key press.
    EXPECT_TRUE(h->world().keyPresses().empty());
}

TEST_F(DesktopWays, CreditsOpenFromTheSettingsScrollAndCloseByTheBackKey) {
    start(returning());
    toMenu();
    ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Settings"));
    h->advance(0.6);
    GameObject* version = at(h->world(), "SettingPanel/Image/Version");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->getComponent<Text>()->text, "Version " + platform::applicationVersion());
    ASSERT_TRUE(click("Canvas/SettingPanel/Image/Tabs/More"));
    ASSERT_TRUE(click("Canvas/SettingPanel/Image/More/Credits"));
    ASSERT_TRUE(shown(cm().CreditsPanel));
    GameObject* lines = at(h->world(), "CreditsPanel/Image/View/Lines");
    ASSERT_TRUE(lines);
    std::vector<std::string> all;
    for (GameObject* l : lines->children()) all.push_back(l->getComponent<Text>()->text);
    EXPECT_EQ(all.front(), "TILE TRIO");
    // Each name may stand anywhere within a line, so the wording around it can change freely.
    for (const char* part : {"Comfortaa", "Noto Color Emoji", "Simple DirectMedia Layer (SDL2)", "Box2D",
                             "libcurl", "FreeType", "zlib licence"})
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        })) << part;
    // size() counts bytes, not characters, so a letter outside ASCII takes up more than one of the
    // 40.
    for (const std::string& l : all) EXPECT_LE(l.size(), 40u) << l;
    // The top shows first, and the rest is a scroll away.
    auto* view = at(h->world(), "CreditsPanel/Image/View")->getComponent<ScrollView>();
    EXPECT_GT(view->maxOffset(), 0.0f);
    // The offset counts up from the bottom of the text, so its largest value means the view stands
    // at the top.
    EXPECT_EQ(view->offset(), view->maxOffset());
    back();
    EXPECT_FALSE(shown(cm().CreditsPanel));
    EXPECT_TRUE(shown(cm().SettingPanel));
    // Each press of back closes one layer, credits first and then settings; neither press may
    // reach the quit question behind them.
    back();
    EXPECT_FALSE(shown(cm().SettingPanel));
    EXPECT_FALSE(shown(cm().QuitPanel));
}

TEST_F(DesktopWays, CreditsThatCannotBeReadSaySoAndWhere) {
    start(returning());
    toMenu();
    ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Settings"));
    h->advance(0.6);
    testing_support::TempDir empty;
    // The credits are read when their panel opens, not when the scene is built, so swapping the
    // asset root just around the clicks is enough to make the read fail. The root is global and is
    // put back before the result is looked at.
    Resources::setRoot(empty.str());
    ASSERT_TRUE(click("Canvas/SettingPanel/Image/Tabs/More"));
    ASSERT_TRUE(click("Canvas/SettingPanel/Image/More/Credits"));
    Resources::setRoot(TT_ASSET_DIR);
    GameObject* lines = at(h->world(), "CreditsPanel/Image/View/Lines");
    ASSERT_TRUE(lines && !lines->children().empty());
    // The message is wrapped over several lines. Joining with spaces restores phrases broken
    // between words; joining without them restores a path broken in the middle. Neither string
    // alone would serve for both checks.
    std::string said, joined;  // a path is cut where the line ends
    for (GameObject* l : lines->children()) {
        said += l->getComponent<Text>()->text + " ";
        joined += l->getComponent<Text>()->text;
    }
    EXPECT_NE(said.find("The credits cannot be shown: cannot read"), std::string::npos) << said;
    EXPECT_NE(joined.find(empty.str() + "/credits.txt"), std::string::npos) << said;
}

}  // namespace
}  // namespace shell_test
