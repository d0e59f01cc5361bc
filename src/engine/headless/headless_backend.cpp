#include "engine/headless/headless_backend.h"

namespace eng {

int NullAudio::createVoice() {
    voices_[next_] = {};
    return next_++;
}
void NullAudio::destroyVoice(int voice) { voices_.erase(voice); }
void NullAudio::play(int voice, const AudioClip& clip, float volume, bool loop) {
    played_.push_back(clip.name);
    auto& v = voices_[voice];
    // Only loops keep "playing": there is no clock for one-shot clips here.
    v.playing = loop;
    v.volume = volume;
}
void NullAudio::stop(int voice) { voices_[voice].playing = false; }
void NullAudio::setVolume(int voice, float volume) { voices_[voice].volume = volume; }
bool NullAudio::isPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing;
}

HeadlessBackend::HeadlessBackend(double frameTime, std::unique_ptr<Renderer> renderer)
    : frameTime_(frameTime), renderer_(std::move(renderer)) {}

double HeadlessBackend::frameDelta() {
    now_ += frameTime_;
    return frameTime_;
}

}  // namespace eng
