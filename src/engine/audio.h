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
    ClipRef clip;
    bool loop = false;
    float volume() const { return volume_; }
    void setVolume(float v);
    // A new play cuts off what this player was playing.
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
    ClipRef lastPlayed_;
};

}  // namespace eng
