// The sound and music switches, the fades, the keep-one players and the first run.
#include "game/shell/audio_singletons.h"
#include "game/shell/shell_fixture.h"

using namespace eng;

namespace shell_test {
namespace {

using Audio = ShellTest;

// Roots already marked for destruction are left out, so a duplicate player on its way out doesn't
// count as a second one.
int countRoots(World& w, const std::string& name) {
    int n = 0;
    for (GameObject* r : w.roots()) n += r->name == name && !r->destroyPending();
    return n;
}

TEST_F(Audio, SoundSwitchSilencesBothEffectPlayersAndIsStored) {
    // A level above 0 leaves `playerFlow` off, so the harness opens straight into play with no
    // splash or menu to pass.
    start({.level = 3});
    SoundsManager& s = sm();
    EXPECT_EQ(s.Sounds->volume(), 1.0f);
    s.SoundController();
    EXPECT_EQ(s.Sounds->volume(), 0.0f);
    EXPECT_EQ(s.SoundsComplete->volume(), 0.0f);
    EXPECT_EQ(s.SoundImage->sprite, s.Off);
    EXPECT_EQ(s.soundImageMain->sprite, s.Off);
    EXPECT_EQ(h->store().getInt("Sound"), 0);
    // After a reload the effects stay silent, the match sound's player included.
    ASSERT_TRUE(click("Canvas/GamePlayPanel/Image/Pause"));
    // Retry reloads the scene, so from here the manager is looked up afresh through `sm()`; the
    // reference `s` belongs to the scene before the reload.
    ASSERT_TRUE(click("Canvas/pausepanel/Image/Retry"));
    EXPECT_EQ(sm().Sounds->volume(), 0.0f);
    EXPECT_EQ(sm().SoundsComplete->volume(), 0.0f);
    EXPECT_FALSE(sm().Soundbool);
    sm().SoundController();
    EXPECT_EQ(sm().Sounds->volume(), 1.0f);
    EXPECT_EQ(h->store().getInt("Sound"), 1);
}

// The fades are counted in frames, which gives exact numbers because the harness runs at a fixed
// frame time. The stored switch and the sprite change at once, while the volume follows over the
// next frames.
TEST_F(Audio, MusicFadesOutIn21FramesAndInIn16AndIgnoresTapsMeanwhile) {
    start({.level = 3});
    h->advance(1.1);  // the music has started
    SoundsManager& s = sm();
    AudioSource& bg = *s.BG;
    auto& fader = *bg.gameObject().getComponent<SingletonScriptMusic>();
    ASSERT_FLOAT_EQ(bg.volume(), 0.2f);

    s.MusicController();
    EXPECT_EQ(h->store().getInt("Music"), 0);
    EXPECT_EQ(s.MusicImage->sprite, s.Off);
    int frames = 0;
    // The fader clears its flag when it is done. The cap of 100 turns a fade that never ends into
    // a failed count instead of a hang.
    while (fader.volumedown && frames < 100) {
        h->frames(1);
        ++frames;
        if (frames == 5) {
            s.MusicController();  // during its own fade: ignored
            EXPECT_FALSE(s.Musicbool);
            EXPECT_EQ(h->store().getInt("Music"), 0);
            EXPECT_EQ(s.MusicImageMain->sprite, s.Off);
        }
    }
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(bg.volume(), 0.0f);
    EXPECT_TRUE(bg.isPlaying());  // silent, not stopped
    // Taken while the track runs silently, so the comparison after the fade-in shows whether
    // `play` was called again.
    const int plays = bg.playCount();

    s.MusicController();
    EXPECT_EQ(h->store().getInt("Music"), 1);
    frames = 0;
    while (fader.volumeup && frames < 100) {
        h->frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 16);
    // The fade-in ends just past the normal level of 0.2 rather than exactly on it, hence a range
    // instead of an equality.
    EXPECT_GT(bg.volume(), 0.2f);
    EXPECT_LT(bg.volume(), 0.22f);
    EXPECT_EQ(bg.playCount(), plays);  // the same track, not restarted
}

TEST_F(Audio, TwoSceneLoadsLeaveOneMusicAndOneEffectsPlayer) {
    start({.level = 3});
    h->frames(1);
    // These references are taken before any reload. They serve twice: to compare the players found
    // after each load with the first ones, and at the end to show that those objects are still
    // alive.
    ObjectRef music(&SingletonScriptMusic::instance()->gameObject());
    ObjectRef effects(&SingletonScriptSound::instance()->gameObject());
    // Each round goes from play to the menu by Home, which reloads the scene, and back into play
    // by Play, so the next round finds the Pause button again.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(click("Canvas/GamePlayPanel/Image/Pause"));
        ASSERT_TRUE(click("Canvas/pausepanel/Image/Home"));
        // In the reload's first frame the look-up already gave the kept players.
        EXPECT_EQ(sm().BG.get(), music->getComponent<AudioSource>());
        EXPECT_EQ(sm().Sounds.get(), effects->getComponent<AudioSource>());
        h->frames(2);
        ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Play"));
    }
    EXPECT_EQ(countRoots(h->world(), "BGMusic"), 1);
    EXPECT_EQ(countRoots(h->world(), "Sounds"), 1);
    EXPECT_TRUE(music);
    EXPECT_TRUE(effects);
    EXPECT_EQ(sm().BG->lastPlayed(), sm().GameBG);  // Play switched the kept player
}

TEST_F(Audio, TheSilentAudioOfALongRunCountsPlaysInsteadOfKeepingThem) {
    // A thousand levels in one process play clips a few hundred thousand times; what
    // the headless audio keeps must not grow with them.
    start({.level = 3});
    NullAudio& audio = h->backend().nullAudio();
    const std::string& name = sm().ButtonClick->name;
    // The count is kept by clip name for the whole run, so the test compares against a starting
    // value instead of assuming 0.
    const long before = audio.playCount(name);
    sm().Sounds->clip = sm().ButtonClick;
    for (int i = 0; i < 200000; ++i) sm().Sounds->play();
    EXPECT_EQ(audio.playCount(name), before + 200000);
    // The total grows by 200000 while the list of recent plays stays at its fixed size, with the
    // newest play at the back.
    EXPECT_EQ(audio.recentPlays().size(), NullAudio::kRecentPlays);
    EXPECT_EQ(audio.recentPlays().back(), name);
}

TEST_F(Audio, EveryButtonClicks) {
    // The preset marks the first run as done, so no privacy notice lies over the menu buttons.
    start(returning());
    toMenu();
    // Read only once the menu is up, so that sounds played on the way there don't count. The three
    // clicks below must add exactly three plays.
    const int before = sm().Sounds->playCount();
    ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Settings"));
    ASSERT_TRUE(click("Canvas/SettingPanel/Image/Close"));
    ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Share"));
    EXPECT_EQ(sm().Sounds->playCount(), before + 3);
    EXPECT_EQ(sm().Sounds->lastPlayed(), sm().ButtonClick);
    EXPECT_EQ(h->logCount("Share"), 1);
}

TEST_F(Audio, FirstRunWritesItsValuesShowsThePrivacyNoticeAndRefreshesTheLabels) {
    // With no level given, `start` switches to the player's flow, so `throughBoot` has a splash to
    // run through.
    start();
    h->throughBoot();
    for (const char* key :
         {"FirstTimeGame", "Undo", "Shuffle", "Hint", "Music", "Sound", "Level", "LvlCounter"})
        EXPECT_EQ(h->store().getInt(key), 1) << key;
    EXPECT_TRUE(shown(cm().privacypanel));
    EXPECT_FALSE(shown(cm().updatepanel));  // no version service is set
    EXPECT_EQ(cm().TotalCoins->text, "0");
    EXPECT_EQ(cm().LevelNumber->text, "Level\n1");
    EXPECT_FLOAT_EQ(sm().Sounds->volume(), 1.0f);
    EXPECT_FLOAT_EQ(sm().BG->volume(), 0.2f);
    EXPECT_FALSE(sm().BG->isPlaying());
    // The music starts about a second after the scene loads: it is still stopped right after the
    // boot and playing 1.05 s later.
    h->advance(1.05);
    EXPECT_TRUE(sm().BG->isPlaying());
    EXPECT_EQ(sm().BG->lastPlayed(), sm().MainMenu);

    // A second launch rewrites nothing and shows no notice.
    h.reset();
    // The new harness has its own temporary directory, so nothing carries over from the first run
    // and the preset stands in for it. Undo is 4 because a first run would write 1, which makes a
    // rewrite visible.
    start(returning({{"Undo", 4}}));
    h->throughBoot();
    EXPECT_EQ(h->store().getInt("Undo"), 4);
    EXPECT_EQ(h->store().getInt("Level"), 3);
    EXPECT_FALSE(shown(cm().privacypanel));
}

TEST_F(Audio, ResetClearsEveryKeyUntilTheNextLoadBringsTheFirstRunBack) {
    start({.level = 4});
    h->frames(1);
    // `Reset` works as a request: the next frame clears the store and sets the flag back to false.
    sm().Reset = true;
    h->frames(1);
    EXPECT_FALSE(sm().Reset);
    for (const char* key : {"FirstTimeGame", "Level", "Undo", "Music"})
        EXPECT_EQ(h->store().getInt(key), 0) << key;
    // Going Home reloads the scene. The load finds FirstTimeGame at 0 and writes the first-run
    // values again, so Level comes back as 1 and not as the 4 the test opened on.
    ASSERT_TRUE(click("Canvas/GamePlayPanel/Image/Pause"));
    ASSERT_TRUE(click("Canvas/pausepanel/Image/Home"));
    EXPECT_EQ(h->store().getInt("FirstTimeGame"), 1);
    EXPECT_EQ(h->store().getInt("Level"), 1);
    EXPECT_TRUE(shown(cm().privacypanel));
}

}  // namespace
}  // namespace shell_test
