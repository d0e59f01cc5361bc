/*
 * Ties a component to one voice of the world's audio device: Awake takes the voice, the destructor
 * gives it back, and before Awake voice_ is -1, so no call reaches the device.
 */
#include "engine/audio.h"

#include "engine/world.h"

namespace eng {

void AudioSource::Awake() { voice_ = world().audio().createVoice(); }

AudioSource::~AudioSource() {
    if (voice_ >= 0)
        if (World* w = World::currentOrNull()) w->audio().destroyVoice(voice_);
}

void AudioSource::setVolume(float v) {
    volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (voice_ >= 0) world().audio().setVolume(voice_, volume_);
}

void AudioSource::play() {
    // Counted even without a voice or clip.
    ++plays_;
    lastPlayed_ = clip;
    if (voice_ >= 0 && clip) world().audio().play(voice_, *clip, volume_, loop);
}

void AudioSource::stop() {
    if (voice_ >= 0) world().audio().stop(voice_);
}

bool AudioSource::isPlaying() const { return voice_ >= 0 && world().audio().isPlaying(voice_); }

}  // namespace eng
