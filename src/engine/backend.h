// What a platform backend gives the engine: a renderer, audio voices, input and a clock.
// Engine headers never include SDL; the SDL backend and the headless twin implement these.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform_result.h"
#include "engine/types.h"

namespace eng {

// How a text lays out in its box: the pixel size its lines are drawn at once shrunk to
// the box's width, the pixels they cover, and the characters no font has.
struct TextFit {
    float pixelSize = 0;
    float width = 0, height = 0;
    std::u32string missing;
};

// Draws in output pixels (origin top-left, y down). The engine maps the canvas to pixels.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual Vec2 outputSize() const = 0;
    virtual void beginFrame(Color clear) = 0;
    // Draws `sprite` (or a flat rectangle when null) into `dst`. `fill` crops the
    // picture from the right, keeping the left `fill` fraction (0..1).
    virtual void drawImage(const Sprite* sprite, const Rect& dst, Color tint, float fill) = 0;
    // Text centred vertically in `box`, aligned horizontally as the style says.
    // `pixelSize` is the font height in pixels.
    virtual void drawText(const std::string& utf8, const Rect& box, const TextStyle& style,
                          float pixelSize) = 0;
    // How drawText would lay the text out. A renderer that draws no text fits nothing.
    virtual TextFit fitText(const std::string& utf8, const Rect& box, const TextStyle& style,
                            float pixelSize) {
        return {pixelSize, 0, 0, {}};
    }
    // The language the texts are in ("ja", "zh_CN"): picks which face draws what the
    // main font lacks, where faces differ by language (one character, two shapes).
    virtual void setTextLanguage(const std::string& language) {}
    // Restricts drawing to `clip` (pixels); null removes the restriction.
    virtual void setClip(const Rect* clip) = 0;
    virtual void endFrame() = 0;
    // Draws again only the parts of a frame that changed (else the whole frame).
    virtual bool drawsOnlyChanges() const { return false; }
    // The next finished frame is to be read back (a screenshot): a renderer that
    // presents to a window keeps a copy of it before presenting.
    virtual void keepNextFrame() {}
    // Writes the last finished frame to a PNG file; false with a logged error on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;
};

// One voice per audio player; a new play on a voice cuts off what it was playing.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int createVoice() = 0;
    virtual void destroyVoice(int voice) = 0;
    virtual void play(int voice, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual bool isPlaying(int voice) const = 0;
};

enum class InputType {
    PointerDown,
    PointerUp,
    PointerMove,
    Wheel,
    BackKeyUp,
    KeyDown,
    // Typed text (UTF-8), as the platform's keyboard layout and input method made it.
    TextInput,
    // Text the platform pasted by itself (a page's paste event), put in as a paste is.
    TextPasted,
    FocusGained,
    FocusLost,
    Quit
};

// A key by what it means, not by a platform's code: letters and digits by their
// lower-case character ('a', '7'), the others by name.
// F11 is the desktop's full-screen key (the window backend sends Alt+Enter as F11 too).
// Paste is the platform's paste chord (Ctrl+V, Cmd+V, Shift+Insert).
enum class Key : uint16_t {
    None = 0,
    Enter = 256,
    Escape,
    Space,
    Tab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    F11,
    Delete,
    Home,
    End,
    Paste,
    // A game pad's buttons that are no keyboard key (the arrows, Enter and the back
    // key stand for its D-pad, A and B).
    PadX,
    PadY,
    PadLeftShoulder,
    PadRightShoulder,
    PadStart
};
// 'a'..'z' (either case) and '0'..'9'; Key::None for anything else.
constexpr Key keyOfChar(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? static_cast<Key>(c) : Key::None;
}
// Names as scripts write them: "enter", "escape", "space", "tab", "backspace", "up",
// "down", "left", "right", "f11", "delete", "home", "end", "paste", or one letter or digit. Key::None for an
// unknown name.
// (A script writes Shift+Tab as "shift+tab": see dev::Session::key.)
Key keyNamed(const std::string& name);

struct InputEvent {
    InputType type;
    float x = 0, y = 0;   // pixels, for pointer events
    float wheel = 0;      // positive: away from the user (scroll up)
    Key key = Key::None;  // KeyDown
    bool repeat = false;  // KeyDown: the platform's repeat of a key held down
    std::string text;     // TextInput, TextPasted
    bool shift = false;   // KeyDown: Shift was held
};

class Backend {
public:
    virtual ~Backend() = default;
    // May be null: a headless run that renders nothing.
    virtual Renderer* renderer() = 0;
    virtual AudioDevice& audio() = 0;
    // Events since the last call, in arrival order.
    virtual std::vector<InputEvent> pollEvents() = 0;
    // Puts text on the system clipboard. The result may settle in a later frame; never
    // null. Where there is no clipboard: Unavailable.
    virtual PlatformResultPtr copyText(const std::string& text) {
        return PlatformResult::settledAs(PlatformResult::Status::Unavailable, "there is no clipboard here");
    }
    // Reads the text on the system clipboard: Done with it in the result's text(), Failed
    // when the platform refused (a browser's permission), Unavailable where there is no
    // clipboard. May settle in a later frame; never null.
    virtual PlatformResultPtr readText() {
        return PlatformResult::settledAs(PlatformResult::Status::Unavailable, "there is no clipboard here");
    }
    // Hands the player a file to keep (the browser's download of `content` as `name`):
    // Done once offered, Unavailable where the platform has no such thing (the desktop
    // game writes its files itself and says where). Never null.
    virtual PlatformResultPtr offerFile(const std::string& name, const std::string& content) {
        return PlatformResult::settledAs(PlatformResult::Status::Unavailable, "no downloads here");
    }
    // Asks the player for a file (the browser's file picker) of at most `maxBytes`: Done
    // with its bytes in text(), Cancelled when the player chose none, Failed for a larger
    // or unreadable one (`why` says which), Unavailable where there is no picker (the
    // desktop game asks for a path instead). May settle much later, or never; never null.
    virtual PlatformResultPtr pickFile(size_t maxBytes) {
        return PlatformResult::settledAs(PlatformResult::Status::Unavailable, "no file picker here");
    }
    // A text field has the keyboard (true) or none has (false): where the platform has an
    // on-screen keyboard or an input method, it is shown only then.
    virtual void setTextInput(bool on) {}
    // Opens the platform's share sheet for a text (Android, the browser's Web Share).
    // Done once the sheet took it, Cancelled when the player closed it, Unavailable
    // where there is none (the caller may copy the text instead). Never null.
    virtual PlatformResultPtr shareText(const std::string& subject, const std::string& text,
                                        const std::string& chooserTitle) {
        return PlatformResult::settledAs(PlatformResult::Status::Unavailable, "there is no share sheet here");
    }
    // Whether the window covers the whole screen; never where there is no window.
    virtual bool fullscreen() const { return false; }
    // Makes the window cover the screen, or a window again; false where the platform
    // refuses (its reason logged) or there is no window.
    virtual bool setFullscreen(bool on) { return false; }
    // Seconds the frame that is about to run covers. Headless: the fixed step.
    virtual double frameDelta() = 0;
    // Seconds since the backend started (real time; headless: simulated).
    virtual double realTime() const = 0;
    virtual bool hasFocus() const = 0;
    // True once after the platform lost the picture on screen (a window uncovered,
    // resized or restored): the next frame must be drawn even if nothing changed.
    virtual bool takeRedrawRequest() { return false; }
    // Sleeps until input arrives or `seconds` have passed (real time). The time spent
    // here counts fully toward the next frame's delta. Headless: returns at once.
    virtual void waitForInput(double seconds) {}
    // Where the platform paces the frames and no wait may block (the browser's
    // animation frames), waitForInput only notes the time: false until it has run out
    // or input came, and the frame is skipped. Everywhere else: always true.
    virtual bool frameDue() { return true; }
    // Every frame covers the same simulated time (headless): background work is
    // waited for in the frame it is taken, so such a run plays out the same each time.
    virtual bool fixedFrameTime() const { return false; }
};

}  // namespace eng
