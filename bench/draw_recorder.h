// A renderer that keeps what the game asks it to draw, for the floors that draw the
// same picture with plain SDL.
#pragma once
#include <string>
#include <vector>

#include "engine/backend.h"

namespace bench {

// Each draw or clip request becomes one DrawCall appended to calls, in the order asked, with just
// the fields its kind uses set. beginFrame empties the list first, so after a render it holds the
// latest frame alone. The clear colour is kept beside the list, and a reader has to apply it
// before the calls.
struct DrawCall {
    enum Kind { Picture, Words, Clip, NoClip } kind;
    // Borrowed, not owned: the sprite must still be alive when the recorded list is read.
    const eng::Sprite* sprite = nullptr;
    eng::Rect dst;
    eng::Color tint;
    float fill = 1;
    std::string text;
    eng::TextStyle style;
    float pixelSize = 0;
};

class Recorder final : public eng::Renderer {
public:
    Recorder(int width, int height) : size_{static_cast<float>(width), static_cast<float>(height)} {}
    std::vector<DrawCall> calls;
    eng::Color clear;
    eng::Vec2 outputSize() const override { return size_; }
    void beginFrame(eng::Color c) override {
        calls.clear();
        clear = c;
    }
    void drawImage(const eng::Sprite* s, const eng::Rect& dst, eng::Color tint, float fill) override {
        calls.push_back({.kind = DrawCall::Picture, .sprite = s, .dst = dst, .tint = tint, .fill = fill});
    }
    void drawText(const std::string& t, const eng::Rect& box, const eng::TextStyle& style,
                  float px) override {
        calls.push_back({.kind = DrawCall::Words, .dst = box, .text = t, .style = style, .pixelSize = px});
    }
    void setClip(const eng::Rect* clip) override {
        // The rectangle is copied, so the caller's may go away after the call.
        if (clip)
            calls.push_back({.kind = DrawCall::Clip, .dst = *clip});
        else
            calls.push_back({.kind = DrawCall::NoClip});
    }
    void endFrame() override {}
    bool saveScreenshot(const std::string&) override { return false; }

private:
    eng::Vec2 size_;
};

}  // namespace bench
