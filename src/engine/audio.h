// Audio players: clip, play, is-playing, volume, loop.
#pragma once
#include "engine/object.h"
#include "engine/types.h"

namespace eng {

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;
    void Awake() override;
    // Starts a looping clip whose file arrived after play() asked for it.
    void Update() override;
    ClipRef clip;
    bool loop = false;
    float volume() const { return volume_; }
    void setVolume(float v);
    // A new play cuts off what this player was playing. A looping clip whose file is
    // still on its way (Resources::arrived) starts when it arrives; a one-off sound
    // that is not here is skipped, as it would come too late.
    void play();
    void stop();
    bool isPlaying() const;
    // How many times play() has run (tests read it).
    int playCount() const { return plays_; }
    const ClipRef& lastPlayed() const { return lastPlayed_; }

private:
    int voice_ = -1;
    float volume_ = 1.0f;
    int plays_ = 0;
    bool waiting_ = false;  // a looping clip asked for before its file arrived
    ClipRef lastPlayed_;
};

}  // namespace eng
