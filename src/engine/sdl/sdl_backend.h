// The SDL2 platform backend: a window with its renderer, audio and input, and an
// offscreen renderer for runs without a display. No SDL header leaks out of here.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/types.h"
#include "engine/window_size.h"

union SDL_Event;

namespace eng::sdl {

// Which renderer draws the window. Auto takes the accelerated one unless its GL is a
// software rasteriser (llvmpipe, softpipe, swrast): SDL's own software renderer draws
// the same frames for a fraction of the CPU there.
enum class RendererChoice { Auto, Software, Accelerated };
// "auto", "software" or "accelerated"; null for anything else.
std::optional<RendererChoice> ParseRendererChoice(const std::string& name);
// True for a GL_RENDERER string naming a rasteriser that runs on the CPU.
bool IsSoftwareRasteriser(const std::string& glRenderer);
// What the GL found depends on (the video driver, the display, the graphics devices),
// as kept with it in renderer.json.
std::string GlMachineKey();

struct WindowOptions {
    std::string title = "Tile Trio";
    // Screen coordinates; drawing happens at the drawable size. 0: the largest
    // portrait window the display's usable area holds (see ChooseWindowRect).
    int width = 0, height = 0;
    std::optional<WindowSize> remembered;  // the size of the last run, fitted to this display
    bool fullscreen = false;               // opens covering the screen (its window size as above)
    std::string iconPath;                  // picture the desktop shows for the window; empty: none
    std::string fontPath;                  // TrueType font for every text; empty: text is skipped
    bool vsync = true;                     // false: present as fast as possible
    bool audio = true;                     // false: a silent audio device
    RendererChoice renderer = RendererChoice::Auto;
    // > 0: every frame covers this many seconds of a clock of its own and the next one
    // starts as soon as it is presented (a long windowed run played as fast as it draws).
    double fixedStep = 0;
    // Where Auto keeps the GL it found (renderer.json), so a machine whose GL draws on
    // the CPU starts without loading it again: checked anew each week, and whenever
    // the display or the graphics devices differ. Empty: checked every start.
    std::string dataDir;
    // Picture files (full paths, as the sprites hold them) the first frame draws whose
    // decoding takes long: decoded on worker threads while the window opens.
    std::vector<std::string> decodeAhead;
};

// A resizable, high-DPI aware window with an accelerated renderer (software when
// none is available) and the mixer audio device (silent when audio cannot open).
// Null with `error` set when no window can be made.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options, std::string& error);

// The usable area of the display the window opens on (the primary one): the
// desktop less taskbars and docks, in screen coordinates. Starts SDL's video
// if needed. Null when there is no display.
std::optional<ScreenRect> queryUsableDisplay(std::string& error);

// The window's size in screen coordinates (while full screen, the size it goes back
// to) and whether it covers the screen, for a backend made by makeWindowBackend; null
// for any other.
std::optional<WindowSize> windowSizeOf(Backend& backend);

// Lets the web client decode downloaded pictures in full (SDL_image); every SDL
// renderer installs it.
void installImageDecoder();

// Game pads through SDL's game-controller layer, opened as they are plugged in and
// closed as they go (a desktop's; the page has none). What they do arrives as the
// keyboard's events: the D-pad and the left stick (past a dead zone) are the arrows,
// repeating while held; A is Enter, B the back key (on its release); X, Y, the
// shoulders and Start are keys of their own (Key::PadX ...).
class GamePads {
public:
    // Starts SDL's game-controller layer; without one (its reason logged) it does nothing.
    GamePads();
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;
    // Takes an SDL event a backend polled when it is a pad's (true), adding what it
    // means to `out`. `now`: seconds on the backend's clock.
    bool handle(const SDL_Event& e, double now, std::vector<InputEvent>& out);
    // A held direction's repeats due by `now`.
    void repeats(double now, std::vector<InputEvent>& out);
    // Seconds until the next repeat is due (an hour when nothing is held): a backend
    // waiting for input wakes for it.
    double nextRepeatIn(double now) const;
    // For a run whose backend does not poll SDL (a headless one): pumps SDL's events
    // and takes the pads' off the queue, with the repeats due.
    std::vector<InputEvent> poll(double now);
    size_t connected() const { return pads_.size(); }

    static constexpr double kRepeatDelay = 0.4, kRepeatEvery = 0.12;

private:
    struct Pad {
        int instance;
        void* controller;  // SDL_GameController
        int stickX = 0, stickY = 0;
        Key stick = Key::None;  // where the stick points, past the dead zone
        Key held = Key::None;   // the direction that repeats
        double nextRepeat = 0;
    };
    Pad* find(int instance);
    void hold(Pad& pad, Key dir, bool on, double now, std::vector<InputEvent>& out);
    std::vector<Pad> pads_;
    bool started_ = false;
};

// A renderer drawing into memory: needs no display, works with SDL_VIDEODRIVER=dummy.
std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height, const std::string& fontPath,
                                                std::string& error);

// SDL_mixer, one mixer channel per voice. The device opens in the background; the first
// sound waits for it. A device that cannot open logs why and plays nothing.
std::unique_ptr<AudioDevice> startMixerAudio();
#if defined(__linux__) && !defined(__ANDROID__)
// The mixer library the Linux desktop opens with its first device.
inline constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
// Opens `library` instead with the next device (the tests' missing library).
void useMixerLibrary(const std::string& library);
#endif
// Voices that play nothing and are never playing.
std::unique_ptr<AudioDevice> makeSilentAudio();

// The pixels of a renderer's last finished frame, row by row from the top.
struct FramePixels {
    int width = 0, height = 0;
    std::vector<Color> pixels;
    bool empty() const { return pixels.empty(); }
    Color at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

#if defined(__ANDROID__)
// The Android share sheet for a text, through SDL's JNI bridge (sdl_android_share.cpp).
bool androidShareText(const std::string& subject, const std::string& text, const std::string& chooserTitle);
#endif

// Reads back the last finished frame of a renderer made here (tests, tools).
// Empty, with an error logged, for any other renderer or when reading fails.
FramePixels readFrame(Renderer& renderer);
// How many pictures a renderer made here keeps scaled to the size they are drawn at.
size_t scaledCopies(Renderer& renderer);
// Bytes of decoded pictures a renderer made here keeps.
size_t pictureBytes(Renderer& renderer);
// Pixels the last frame drew (a window drawn in software draws only where the picture
// changed); 0 for a renderer not made here.
long drawnPixels(Renderer& renderer);
// The next frame is drawn whole, as if nothing of the last one were known (benchmarks).
void drawWholeNextFrame(Renderer& renderer);

}  // namespace eng::sdl
