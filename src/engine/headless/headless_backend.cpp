/*
 * Plays the part of sound and clock with plain bookkeeping: voices are map entries under rising
 * numbers, plays are tallied by clip name, and simulated time moves only when a frame asks for its
 * delta.
 */
#include "engine/headless/headless_backend.h"

namespace eng {

int NullAudio::createVoice() {
    voices_[next_] = {};
    return next_++;
}
void NullAudio::destroyVoice(int voice) { voices_.erase(voice); }
void NullAudio::play(int voice, const AudioClip& clip, float volume, bool loop) {
    ++counts_[clip.name];
    recent_.push_back(clip.name);
    // Trimmed after the push, so the 65th play drops the oldest name.
    if (recent_.size() > kRecentPlays) recent_.pop_front();
    auto& v = voices_[voice];
    // Only loops keep "playing": there is no clock for one-shot clips here.
    v.playing = loop;
    v.volume = volume;
}
long NullAudio::playCount(const std::string& name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}
// A voice already destroyed is left alone rather than made again.
void NullAudio::stop(int voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.playing = false;
}
void NullAudio::setVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}
bool NullAudio::isPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing;
}

HeadlessBackend::HeadlessBackend(double frameTime, std::unique_ptr<Renderer> renderer)
    : frameTime_(frameTime), renderer_(std::move(renderer)) {}

double HeadlessBackend::frameDelta() {
    // Asking moves the clock, so ask once per frame: 60 calls at 1/60 bring realTime() to about 1
    // second.
    now_ += frameTime_;
    return frameTime_;
}

}  // namespace eng
