// The audio object: clips, players and the two switches.
#pragma once
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/ui.h"

class SoundsManager : public eng::Component {
public:
    eng::SpriteRef On;
    eng::SpriteRef Off;
    eng::Handle<eng::AudioSource> BG;
    eng::Handle<eng::AudioSource> Sounds;
    eng::Handle<eng::AudioSource> SoundsComplete;
    eng::ClipRef ButtonClick;
    eng::ClipRef ItemClick;
    eng::ClipRef ItemDestroy;
    eng::ClipRef Animate;
    eng::ClipRef CoinGain;
    eng::ClipRef WinSound;
    eng::ClipRef FailSound;
    eng::ClipRef MainMenu;
    eng::ClipRef GameBG;
    eng::ClipRef PurchaseSound;
    bool Musicbool = false;
    bool Soundbool = false;
    eng::Handle<eng::Image> SoundImage;
    eng::Handle<eng::Image> MusicImage;
    eng::Handle<eng::Image> soundImageMain;
    eng::Handle<eng::Image> MusicImageMain;
    eng::ObjectRef privacypanel;
    eng::ObjectRef Updatepanel;
    bool Reset = false;
    // A first run's update notice follows the privacy notice, never over it.
    bool updateNoticeDue = false;

    void Awake() override { Contructor(); }
    void Update() override;
    void Contructor();
    void PlayMusic();
    void ButtonClickSound();
    void SoundController();
    void MusicController();
    // The mute key: both switches off when either is on, else both on; the music
    // fades as its switch's would (a fade under way turns round). Returns whether
    // everything is now off.
    bool ToggleMute();
};

// Writes the first-run values while "FirstTimeGame" reads 0, shows the privacy notice
// and makes the update notice due (runs inside Contructor).
void RunFirstRunSetup(SoundsManager& audio);
// Just the stored first-run values (also used by the developer option --level).
void WriteFirstRunValues();
// Once the privacy notice is closed: the update notice, when the version check has
// found a newer version by then. Asked every frame while it is due.
void ShowUpdateNoticeWhenDue(SoundsManager& audio);

// Plays `clip` on `player` (sets the clip, then starts it).
void PlayOn(const eng::Handle<eng::AudioSource>& player, const eng::ClipRef& clip);
