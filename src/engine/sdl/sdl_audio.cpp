// Audio voices over SDL_mixer (one mixer channel each), and the silent stand-in.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/sdl/sdl_backend.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>

#include <mutex>
#define TT_QUIET_ALSA 1
#define TT_OPEN_MIXER 1
#endif

namespace eng::sdl {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkSamples = 1024;
// Channels are added in blocks when every voice is taken.
constexpr int kChannelBlock = 16;

#ifdef TT_QUIET_ALSA
// ALSA prints its own lines to standard error while SDL probes for a device: eight of
// them when there is none, before the game's one line that says so. While the device
// opens they are dropped (the open's outcome is reported in that line); later ones,
// trouble with a device that did open, go to the game's log.
std::atomic<bool> alsaOpening{false};

void alsaErrorLine(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    if (alsaOpening.load()) return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string where = std::string(file ? file : "?") + ":" + std::to_string(line) + " (" +
                        (function ? function : "?") + ")";
    Log::error("ALSA " + where + ": " + text + (err ? " (error " + std::to_string(err) + ")" : ""));
}

// The handler lives in the one libasound of the process, which SDL uses too. No
// libasound (or no such function in it): nothing of ALSA's to quiet.
void takeAlsaErrorLines() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static const bool taken = [] {
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
        return set && set(&alsaErrorLine) == 0;  // the library stays loaded: it keeps the handler
    }();
    (void)taken;
}

// Quiet while it lives.
struct AlsaOpening {
    AlsaOpening() {
        takeAlsaErrorLines();
        alsaOpening = true;
    }
    ~AlsaOpening() { alsaOpening = false; }
};
#else
struct AlsaOpening {
    AlsaOpening() {}  // a user-provided constructor: no unused-variable warning
};
#endif

// The mixer's calls. On the Linux desktop SDL_mixer is opened by the device's opener
// thread, not with the program: with its decoders and synthesiser it is a quarter of
// the libraries the program would load before its first frame. Elsewhere it is linked.
struct MixApi {
    decltype(&::Mix_OpenAudio) openAudio = nullptr;
    decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&::Mix_HaltChannel) haltChannel = nullptr;
    decltype(&::Mix_FreeChunk) freeChunk = nullptr;
    decltype(&::Mix_CloseAudio) closeAudio = nullptr;
    decltype(&::Mix_Volume) volume = nullptr;
    decltype(&::Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&::Mix_Playing) playing = nullptr;
    decltype(&::Mix_LoadWAV_RW) loadWav = nullptr;
};

#ifdef TT_OPEN_MIXER
std::mutex mixerMutex;
std::string mixerLibrary = kMixerLibrary;
MixApi mixApi;  // filled once, by the first opener that finds every call

// Empty when the calls are there; else why not. Safe from any thread.
std::string openMixer() {
    std::lock_guard<std::mutex> lock(mixerMutex);
    if (mixApi.openAudio) return {};
    void* lib = dlopen(mixerLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        return "cannot load " + mixerLibrary + " (" + (e ? e : "not found") + ")";
    }
    // Never closed: its audio thread runs until the process ends.
    MixApi a;
    std::string missing;
    auto find = [&](auto& slot, const char* name) {
        void* f = dlsym(lib, name);
        if (!f && missing.empty()) missing = mixerLibrary + " has no " + name;
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(f);
    };
    find(a.openAudio, "Mix_OpenAudio");
    find(a.allocateChannels, "Mix_AllocateChannels");
    find(a.haltChannel, "Mix_HaltChannel");
    find(a.freeChunk, "Mix_FreeChunk");
    find(a.closeAudio, "Mix_CloseAudio");
    find(a.volume, "Mix_Volume");
    find(a.playChannelTimed, "Mix_PlayChannelTimed");
    find(a.playing, "Mix_Playing");
    find(a.loadWav, "Mix_LoadWAV_RW");
    if (!missing.empty()) return missing;
    mixApi = a;
    return {};
}
#else
const MixApi mixApi{&::Mix_OpenAudio,        &::Mix_AllocateChannels, &::Mix_HaltChannel,
                    &::Mix_FreeChunk,        &::Mix_CloseAudio,       &::Mix_Volume,
                    &::Mix_PlayChannelTimed, &::Mix_Playing,          &::Mix_LoadWAV_RW};
std::string openMixer() { return {}; }
#endif

// Only once a device opened (after the opener is joined, or on its own thread).
const MixApi& mix() { return mixApi; }

int toMixerVolume(float volume) {
    if (!(volume > 0.0f)) return 0;  // also NaN
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

// Opening the audio device can take a tenth of a second or more (a sound server to
// reach, or a missing device whose probe sleeps), so it runs beside the window's own
// start-up. Nothing waits for it until the first sound plays; a voice never played is
// not playing, so the calls before that need no device.
//
// SDL's audio subsystem is started once and never quit: quitting it joins SDL's ALSA
// hot-plug thread, which sleeps a tenth of a second at a time, and a quit would wait
// for that sleep (60 to 100 ms of every start that found no device). The process's
// exit ends that thread.
class MixerAudio final : public AudioDevice {
public:
    MixerAudio() : opening_(std::make_shared<Opening>()) {
        used_.resize(kChannelBlock, false);
        // The page's Web Audio lives on its main thread (and a page has no threads):
        // there the device opens at the first sound, which a tap has let play.
#ifndef __EMSCRIPTEN__
        opener_ = std::thread([opening = opening_] { opening->open(); });
#endif
    }

    ~MixerAudio() override {
#ifdef __EMSCRIPTEN__
        if (!tried_) return;
#endif
        // A device still opening is left to finish on its own (it owns what it
        // writes): quitting never waits for a sound server or a missing device's probe.
        if (opener_.joinable() && !opening_->done.load()) {
            opening_->abandoned = true;
            opener_.detach();
            return;
        }
        if (!ready()) return;
        mix().haltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) mix().freeChunk(chunk);
        mix().closeAudio();
    }

    int createVoice() override {
        auto free = std::find(used_.begin(), used_.end(), false);
        if (free == used_.end()) {
            used_.resize(used_.size() + kChannelBlock, false);
            if (live_) mix().allocateChannels(static_cast<int>(used_.size()));
            free = std::find(used_.begin(), used_.end(), false);
        }
        *free = true;
        return static_cast<int>(free - used_.begin());
    }

    void destroyVoice(int voice) override {
        if (!valid(voice)) return;
        if (live_) {
            mix().haltChannel(voice);
            mix().volume(voice, MIX_MAX_VOLUME);
        }
        used_[voice] = false;
    }

    void play(int voice, const AudioClip& clip, float volume, bool loop) override {
        if (!valid(voice) || !ready()) return;
        mix().haltChannel(voice);
        Mix_Chunk* chunk = load(clip);
        if (!chunk) return;
        mix().volume(voice, toMixerVolume(volume));
        if (mix().playChannelTimed(voice, chunk, loop ? -1 : 0, -1) < 0)
            Log::error("cannot play '" + clip.path + "': " + SDL_GetError());
    }

    void stop(int voice) override {
        if (live_ && valid(voice)) mix().haltChannel(voice);
    }

    void setVolume(int voice, float volume) override {
        if (live_ && valid(voice)) mix().volume(voice, toMixerVolume(volume));
    }

    bool isPlaying(int voice) const override { return live_ && valid(voice) && mix().playing(voice) != 0; }

private:
    // What the opener writes; shared with it, so a quit need not wait for it.
    struct Opening {
        void open() {
            {
                AlsaOpening quiet;
                // Started once for the process (see above); a failed start left nothing.
                static const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
                if (!started) {
                    error = std::string("cannot start audio: ") + SDL_GetError();
                } else if (std::string why = openMixer(); !why.empty()) {
                    error = "cannot start audio: " + why;
                } else if (mix().openAudio(kFrequency, AUDIO_S16SYS, 2, kChunkSamples) != 0) {
                    error = std::string("cannot open the audio device: ") + SDL_GetError();
                } else {
                    opened = true;
                }
            }
            // Abandoned at a quit: the log may be going with the process.
            if (!opened && !abandoned) Log::error(error + "; the game goes on without sound");
            done = true;
        }
        bool opened = false;
        std::string error;
        std::atomic<bool> done{false}, abandoned{false};
    };

    bool valid(int voice) const {
        return voice >= 0 && voice < static_cast<int>(used_.size()) && used_[voice];
    }

    // Waits for the device once; true when it opened.
    bool ready() {
#ifdef __EMSCRIPTEN__
        if (!tried_) {
            tried_ = true;
            opening_->open();
            if (opening_->opened) {
                mix().allocateChannels(static_cast<int>(used_.size()));
                live_ = true;
            }
        }
#endif
        if (opener_.joinable()) {
            opener_.join();
            if (opening_->opened) {
                mix().allocateChannels(static_cast<int>(used_.size()));
                live_ = true;
            }
        }
        return live_;
    }

    // Cached by path, failures too, so a missing file is reported once.
    Mix_Chunk* load(const AudioClip& clip) {
        auto it = chunks_.find(clip.path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        if (clip.path.empty()) {
            Log::error("audio clip '" + clip.name + "' has no file");
        } else {
            // Read here so a missing file is reported as such, not as a decoder error, and
            // a FIFO or a device of that name is refused, not waited on.
            constexpr size_t kMaxClipFile = 32 << 20;
            std::string file, why;
            if (platform::readAssetFile(clip.path, kMaxClipFile, file, why)) {
                SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
                chunk = rw ? mix().loadWav(rw, 1) : nullptr;
                if (!chunk) why = SDL_GetError();
            }
            if (!chunk) Log::error("cannot load audio clip '" + clip.path + "': " + why);
        }
        chunks_.emplace(clip.path, chunk);
        return chunk;
    }

    // Written by the opener, read only after it is joined.
    std::shared_ptr<Opening> opening_;
    std::thread opener_;
    bool live_ = false;  // joined and open: mixer calls go through
#ifdef __EMSCRIPTEN__
    bool tried_ = false;  // the browser's one attempt to open the device
#endif
    std::vector<bool> used_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

class SilentAudio final : public AudioDevice {
public:
    int createVoice() override { return next_++; }
    void destroyVoice(int) override {}
    void play(int, const AudioClip&, float, bool) override {}
    void stop(int) override {}
    void setVolume(int, float) override {}
    bool isPlaying(int) const override { return false; }

private:
    int next_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> startMixerAudio() { return std::make_unique<MixerAudio>(); }

#ifdef TT_OPEN_MIXER
void useMixerLibrary(const std::string& library) {
    std::lock_guard<std::mutex> lock(mixerMutex);
    mixerLibrary = library;
    mixApi = {};
}
#endif

std::unique_ptr<AudioDevice> makeSilentAudio() { return std::make_unique<SilentAudio>(); }

}  // namespace eng::sdl
