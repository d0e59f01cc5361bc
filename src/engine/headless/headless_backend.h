// The headless twin of the window backend: a fixed frame time, no window, silent
// audio that remembers what it played, and an optional offscreen renderer.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"

namespace eng {

class NullAudio : public AudioDevice {
public:
    int createVoice() override;
    void destroyVoice(int voice) override;
    void play(int voice, const AudioClip& clip, float volume, bool loop) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    bool isPlaying(int voice) const override;
    // How many times a clip of that name has been played. Counts by name, not a list
    // of plays: a process that plays a thousand levels keeps a few dozen entries.
    long playCount(const std::string& name) const;
    // The latest plays, oldest first: at most kRecentPlays names.
    const std::deque<std::string>& recentPlays() const { return recent_; }
    static constexpr size_t kRecentPlays = 64;

private:
    struct Voice {
        bool playing = false;
        float volume = 1;
    };
    std::map<int, Voice> voices_;
    int next_ = 0;
    std::map<std::string, long> counts_;
    std::deque<std::string> recent_;
};

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double frameTime = 1.0 / 60.0, std::unique_ptr<Renderer> renderer = nullptr);
    Renderer* renderer() override { return renderer_.get(); }
    void setRenderer(std::unique_ptr<Renderer> r) { renderer_ = std::move(r); }
    AudioDevice& audio() override { return audio_; }
    NullAudio& nullAudio() { return audio_; }
    std::vector<InputEvent> pollEvents() override {
        return moreEvents ? moreEvents() : std::vector<InputEvent>{};
    }
    // Input from elsewhere, asked once a frame (a game pad's, in a test).
    std::function<std::vector<InputEvent>()> moreEvents;
    // A clipboard of its own, so runs without a desktop never touch the user's.
    PlatformResultPtr copyText(const std::string& text) override {
        if (refuseCopies_)
            return PlatformResult::settledAs(PlatformResult::Status::Failed, "refused by the test");
        clipboard_ = text;
        return PlatformResult::settledAs(PlatformResult::Status::Done);
    }
    void refuseCopies(bool refuse) { refuseCopies_ = refuse; }
    const std::string& clipboardText() const { return clipboard_; }
    // Reads its own clipboard; a test makes the read fail as a browser's refusal would.
    PlatformResultPtr readText() override {
        if (refuseReads_)
            return PlatformResult::settledAs(PlatformResult::Status::Failed, "refused by the test");
        auto r = PlatformResult::pending();
        r->settleWithText(clipboard_);
        return r;
    }
    void refuseClipboardReads(bool refuse) { refuseReads_ = refuse; }
    // The browser's download and file picker, where a test stands them in; without one,
    // none here (as on the desktop).
    std::function<PlatformResultPtr(const std::string& name, const std::string& content)> offeredFile;
    std::function<PlatformResultPtr(size_t maxBytes)> pickedFile;
    PlatformResultPtr offerFile(const std::string& name, const std::string& content) override {
        return offeredFile ? offeredFile(name, content) : Backend::offerFile(name, content);
    }
    PlatformResultPtr pickFile(size_t maxBytes) override {
        return pickedFile ? pickedFile(maxBytes) : Backend::pickFile(maxBytes);
    }
    // Whether a text field has the keyboard, as the backend was last told.
    void setTextInput(bool on) override { textInput_ = on; }
    bool textInput() const { return textInput_; }
    // A window state of its own, so the full-screen key plays out without a display.
    bool fullscreen() const override { return fullscreen_; }
    bool setFullscreen(bool on) override {
        fullscreen_ = on;
        return true;
    }
    double frameDelta() override;
    double realTime() const override { return now_; }
    bool hasFocus() const override { return focus_; }
    void setFocus(bool f) { focus_ = f; }
    double frameTime() const { return frameTime_; }
    bool fixedFrameTime() const override { return true; }

private:
    double frameTime_;
    double now_ = 0;
    bool focus_ = true;
    bool fullscreen_ = false;
    std::string clipboard_;
    bool refuseReads_ = false;
    bool refuseCopies_ = false;
    bool textInput_ = false;
    std::unique_ptr<Renderer> renderer_;
    NullAudio audio_;
};

}  // namespace eng
