/*
 * Plays clips through one device voice per AudioSource, made in Awake; until then voice_ is -1 and
 * no sound starts. A loop whose file is missing sets waiting_, and Update starts it once the file
 * arrives, unless stop() or a changed clip ends the wait first.
 */
#include "engine/audio.h"

#include "engine/resources.h"
#include "engine/world.h"

namespace eng {

void AudioSource::Awake() { voice_ = world().audio().createVoice(); }

AudioSource::~AudioSource() {
    // The world may be gone before its players, so it is asked for in the form that can give null.
    if (voice_ >= 0)
        if (World* w = World::currentOrNull()) w->audio().destroyVoice(voice_);
}

void AudioSource::setVolume(float v) {
    volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (voice_ >= 0) world().audio().setVolume(voice_, volume_);
}

void AudioSource::play() {
    ++plays_;
    lastPlayed_ = clip;
    waiting_ = false;
    if (voice_ < 0 || !clip) return;
    if (!Resources::arrived(clip->path)) {
        world().audio().stop(voice_);
        waiting_ = loop;
        return;
    }
    world().audio().play(voice_, *clip, volume_, loop);
}

void AudioSource::Update() {
    if (!waiting_) return;
    if (!clip || clip != lastPlayed_) {
        waiting_ = false;
        return;
    }
    if (!Resources::arrived(clip->path)) return;
    waiting_ = false;
    if (voice_ >= 0) world().audio().play(voice_, *clip, volume_, loop);
}

void AudioSource::stop() {
    waiting_ = false;
    if (voice_ >= 0) world().audio().stop(voice_);
}

bool AudioSource::isPlaying() const { return voice_ >= 0 && world().audio().isPlaying(voice_); }

}  // namespace eng
