// The audio object: first-run set-up, the stored switches, music start and the switches.
#include "game/shell/sounds_manager.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/common/prefs.h"
#include "game/online/version_manager.h"
#include "game/shell/audio_singletons.h"
#include "game/shell/canvas_manager.h"

using namespace eng;

void PlayOn(const Handle<AudioSource>& player, const ClipRef& clip) {
    if (AudioSource* p = player.get()) {
        p->clip = clip;
        p->play();
    }
}

void WriteFirstRunValues() {
    prefs::SetInt(keys::FirstTimeGame, 1);
    prefs::SetInt(keys::Undo, 1);
    prefs::SetInt(keys::Shuffle, 1);
    prefs::SetInt(keys::Hint, 1);
    prefs::SetInt(keys::Music, 1);
    prefs::SetInt(keys::Sound, 1);
    prefs::SetInt(keys::Level, 1);
    prefs::SetInt(keys::LvlCounter, 1);
}

void RunFirstRunSetup(SoundsManager& audio) {
    if (prefs::GetInt(keys::FirstTimeGame) != 0) {
        // Levels count from 1; a stored level below that (never written by play) plays level 1.
        if (int level = prefs::GetInt(keys::Level); level < 1) {
            Log::error("Stored level " + std::to_string(level) + " is below 1; playing level 1");
            prefs::SetInt(keys::Level, 1);
        }
        // A first run left at its privacy notice (the window closed, the game killed):
        // nothing was accepted, so the start-up asks again and holds the ads till then.
        if (prefs::GetInt(keys::PrivacyPending) == 1 && !CanvasManager::StartedDone() && audio.privacypanel) {
            audio.privacypanel->setActive(true);
            audio.updateNoticeDue = true;
        }
        return;
    }
    WriteFirstRunValues();
    if (audio.privacypanel) {
        audio.privacypanel->setActive(true);
        prefs::SetInt(keys::PrivacyPending, 1);
    }
    if (auto* cm = audio.world().findComponent<CanvasManager>(true)) cm->constructor();
    VersionManager::Instance();  // asking from now on, if the boot scene has not
    audio.updateNoticeDue = true;
    ShowUpdateNoticeWhenDue(audio);
}

void ShowUpdateNoticeWhenDue(SoundsManager& audio) {
    if (!audio.updateNoticeDue || IsShown(audio.privacypanel)) return;
    audio.updateNoticeDue = false;
    // An answer that came while the player read the privacy notice counts too.
    VersionManager& versions = VersionManager::Instance();
    if (versions.HasReliableInfo() && versions.UpdateAvailable() && audio.Updatepanel)
        audio.Updatepanel->setActive(true);
}

namespace {
void setSwitch(const Handle<Image>& a, const Handle<Image>& b, const SpriteRef& s) {
    if (a) a->sprite = s;
    if (b) b->sprite = s;
}
void setVolume(const Handle<AudioSource>& p, float v) {
    if (p) p->setVolume(v);
}
// The kept player of that name: the registered keep-one instance, not the copy
// the new scene brought, which goes away at the end of this frame.
template <class Keeper>
AudioSource* keptPlayer(World& w, const std::string& name) {
    if (Keeper* k = Keeper::instance().get())
        if (auto* a = k->gameObject().template getComponent<AudioSource>()) return a;
    GameObject* o = w.find(name);
    return o ? o->getComponent<AudioSource>() : nullptr;
}
}  // namespace

void SoundsManager::Contructor() {
    RunFirstRunSetup(*this);
    // The switches act on the players the scene referenced; only then are the
    // players re-pointed at the kept ones.
    const int sound = prefs::GetInt(keys::Sound);
    if (sound == 1) {
        Soundbool = true;
        setSwitch(SoundImage, soundImageMain, On);
        setVolume(Sounds, 1);
        setVolume(SoundsComplete, 1);
    } else if (sound == 0) {
        Soundbool = false;
        setSwitch(SoundImage, soundImageMain, Off);
        setVolume(Sounds, 0);
        setVolume(SoundsComplete, 0);
    }
    const int music = prefs::GetInt(keys::Music);
    if (music == 1) {
        Musicbool = true;
        setSwitch(MusicImage, MusicImageMain, On);
        setVolume(BG, 0.2f);
    } else if (music == 0) {
        Musicbool = false;
        setSwitch(MusicImage, MusicImageMain, Off);
        setVolume(BG, 0);
    }
    if (AudioSource* bg = keptPlayer<SingletonScriptMusic>(world(), "BGMusic")) BG = Handle<AudioSource>(bg);
    if (AudioSource* fx = keptPlayer<SingletonScriptSound>(world(), "Sounds"))
        Sounds = Handle<AudioSource>(fx);
    Invoke(
        "PlayMusic", [this] { PlayMusic(); }, 1.0f);
}

void SoundsManager::Update() {
    ShowUpdateNoticeWhenDue(*this);
    if (Reset) {
        prefs::DeleteAll();
        Reset = false;
    }
}

void SoundsManager::PlayMusic() {
    if (AudioSource* bg = BG.get(); bg && !bg->isPlaying()) bg->play();
}

void SoundsManager::ButtonClickSound() { PlayOn(Sounds, ButtonClick); }

void SoundsManager::SoundController() {
    Soundbool = !Soundbool;
    setSwitch(SoundImage, soundImageMain, Soundbool ? On : Off);
    setVolume(Sounds, Soundbool ? 1.0f : 0.0f);
    setVolume(SoundsComplete, Soundbool ? 1.0f : 0.0f);
    prefs::SetInt(keys::Sound, Soundbool ? 1 : 0);
}

void SoundsManager::MusicController() {
    AudioSource* bg = BG.get();
    SingletonScriptMusic* fader = bg ? bg->gameObject().getComponent<SingletonScriptMusic>() : nullptr;
    if (!fader) return;
    // A tap while the switch's own fade runs is ignored.
    if (Musicbool) {
        if (fader->volumeup) return;
        Musicbool = false;
        setSwitch(MusicImage, MusicImageMain, Off);
        fader->volumedown = true;
        prefs::SetInt(keys::Music, 0);
    } else {
        if (fader->volumedown) return;
        Musicbool = true;
        setSwitch(MusicImage, MusicImageMain, On);
        fader->volumeup = true;
        prefs::SetInt(keys::Music, 1);
    }
}

bool SoundsManager::ToggleMute() {
    const bool mute = Musicbool || Soundbool;
    if (Soundbool == mute) SoundController();
    if (Musicbool == mute) {
        AudioSource* bg = BG.get();
        if (SingletonScriptMusic* fader =
                bg ? bg->gameObject().getComponent<SingletonScriptMusic>() : nullptr) {
            // A key pressed during the switch's own fade still means what it says.
            fader->volumeup = false;
            fader->volumedown = false;
            MusicController();
        }
    }
    return mute;
}
