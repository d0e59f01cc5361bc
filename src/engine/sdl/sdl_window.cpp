// The desktop/mobile backend: one window, its renderer, mixer audio, input and clock.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_renderer.h"

#ifdef __EMSCRIPTEN__
#include "engine/web/web.h"
#endif

namespace eng::sdl {
namespace {

// A stall (a dragged window, a breakpoint, a slow disk) must not teleport the game;
// time spent waiting for input on purpose is not a stall and counts in full.
constexpr double kMaxFrameDelta = 0.1;
// No finger is down.
constexpr SDL_FingerID kNoFinger = -1;

// The keys the engine passes on, by meaning; the keypad's Enter counts as Enter.
Key keyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        default:
            break;
    }
    // SDL's key codes of letters and digits are their lower-case characters.
    return sym >= 0 && sym < 128 ? keyOfChar(static_cast<char>(sym)) : Key::None;
}

// Ctrl+V (Cmd+V on a Mac) and Shift+Insert. In the browser the page's own paste event
// brings the text instead (it needs no permission), so the chord is left to it there.
bool pasteChord(const SDL_Keysym& k) {
#ifdef __EMSCRIPTEN__
    return false;
#else
    const bool chord = (k.mod & (KMOD_CTRL | KMOD_GUI)) && !(k.mod & KMOD_ALT);
    return (k.sym == SDLK_v && chord) || (k.sym == SDLK_INSERT && (k.mod & KMOD_SHIFT));
#endif
}

class WindowBackend final : public Backend {
public:
    WindowBackend(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer,
                  std::unique_ptr<AudioDevice> audio, double fixedStep)
        : window_(window), renderer_(std::move(renderer)), audio_(std::move(audio)), fixedStep_(fixedStep) {
        frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
        start_ = SDL_GetPerformanceCounter();
        lastDelta_ = start_;
    }

    // The size the window has when not full screen, and whether it is.
    WindowSize size() const {
        if (fullscreen_) return {windowed_.w, windowed_.h, true};
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {w, h, false};
    }

    bool fullscreen() const override { return fullscreen_; }
    bool setFullscreen(bool on) override {
        if (on == fullscreen_) return true;
        const WindowSize before = size();
        // The desktop's own mode: no mode switch, and the canvas letterboxes as in a window.
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::error(std::string("the window cannot ") + (on ? "go full screen: " : "leave full screen: ") +
                       SDL_GetError());
            return false;
        }
        if (on) windowed_ = before;
        // Back at the size it had: not every desktop (nor a bare X server) restores it.
        if (!on && windowed_.w > 0 && windowed_.h > 0) SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        fullscreen_ = on;
        redraw_ = true;
        return true;
    }

    ~WindowBackend() override {
#ifndef __EMSCRIPTEN__
        pads_.reset();
#endif
        audio_.reset();
        renderer_.reset();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Renderer* renderer() override { return renderer_.get(); }
    AudioDevice& audio() override { return *audio_; }
    bool hasFocus() const override { return focus_; }
    PlatformResultPtr copyText(const std::string& text) override {
#ifdef __EMSCRIPTEN__
        // SDL's web video driver keeps the text to itself; the page's clipboard answers later.
        return web::copyToClipboard(text);
#else
        if (SDL_SetClipboardText(text.c_str()) != 0) {
            const std::string why = SDL_GetError();
            Log::error("Could not copy to the clipboard: " + why);
            return PlatformResult::settledAs(PlatformResult::Status::Failed, why);
        }
        // SDL can answer 0 without an owner for the selection (no clipboard manager on
        // a bare X server takes it at once, a dummy video driver has none): read it back.
        bool held = false;
        if (char* back = SDL_GetClipboardText()) {
            held = text == back;
            SDL_free(back);
        }
        if (!held) {
            Log::error("Could not copy to the clipboard: the text did not stay on it");
            return PlatformResult::settledAs(PlatformResult::Status::Failed, "the text did not stay on it");
        }
        return PlatformResult::settledAs(PlatformResult::Status::Done);
#endif
    }
    PlatformResultPtr readText() override {
#ifdef __EMSCRIPTEN__
        return web::readClipboard();
#else
        // SDL answers an empty text both for an empty clipboard and for a failure, which
        // it tells only through its error.
        SDL_ClearError();
        char* text = SDL_GetClipboardText();
        std::string got = text ? text : "";
        if (text) SDL_free(text);
        const std::string why = SDL_GetError();
        if (got.empty() && !why.empty()) {
            Log::error("Could not read the clipboard: " + why);
            return PlatformResult::settledAs(PlatformResult::Status::Failed, why);
        }
        auto r = PlatformResult::pending();
        r->settleWithText(std::move(got));
        return r;
#endif
    }
#ifdef __EMSCRIPTEN__
    PlatformResultPtr offerFile(const std::string& name, const std::string& content) override {
        return web::offerDownload(name, content);
    }
    PlatformResultPtr pickFile(size_t maxBytes) override { return web::pickFile(maxBytes); }
#endif
    void setTextInput(bool on) override {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
#if defined(__ANDROID__)
    PlatformResultPtr shareText(const std::string& subject, const std::string& text,
                                const std::string& chooserTitle) override {
        if (androidShareText(subject, text, chooserTitle))
            return PlatformResult::settledAs(PlatformResult::Status::Done);
        return PlatformResult::settledAs(PlatformResult::Status::Failed,
                                         "the share sheet could not be started");
    }
#elif defined(__EMSCRIPTEN__)
    PlatformResultPtr shareText(const std::string& subject, const std::string& text,
                                const std::string& chooserTitle) override {
        return web::shareText(subject, text, chooserTitle);
    }
#endif

    double realTime() const override {
        if (fixedStep_ > 0) return stepped_;
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_;
    }

    double frameDelta() override {
        if (fixedStep_ > 0) {
            stepped_ += fixedStep_;
            return fixedStep_;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double delta = static_cast<double>(now - lastDelta_) / frequency_;
        lastDelta_ = now;
        const double waited = std::clamp(waited_, 0.0, std::max(delta, 0.0));
        waited_ = 0;
        return waited + std::clamp(delta - waited, 0.0, kMaxFrameDelta);
    }

    bool fixedFrameTime() const override { return fixedStep_ > 0; }

    bool takeRedrawRequest() override {
        const bool r = redraw_;
        redraw_ = false;
        return r;
    }

#ifdef __EMSCRIPTEN__
    // The page's animation frames pace the loop and nothing may block it: a wait only
    // notes until when frames are skipped.
    void waitForInput(double seconds) override {
        idleFrom_ = SDL_GetPerformanceCounter();
        idleFor_ = std::min(seconds, 3600.0);
        // A rest of a few frames or more asks for no animation frames meanwhile.
        if (idleFor_ >= kRestAtLeast && fixedStep_ <= 0) web::restFor(idleFor_);
    }

    bool frameDue() override {
        if (!(idleFor_ > 0)) return true;
        const Uint64 now = SDL_GetPerformanceCounter();
        const double idle = static_cast<double>(now - idleFrom_) / frequency_;
        SDL_PumpEvents();
        if (idle < idleFor_ && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
            return false;
        waited_ += idle;
        idleFor_ = 0;
        return true;
    }
#else
    void waitForInput(double seconds) override {
        if (fixedStep_ > 0) return;  // the next frame starts at once
        // A direction held on a pad repeats without any event to wake for.
        if (pads_) seconds = std::min(seconds, pads_->nextRepeatIn(realTime()));
        // Whole milliseconds: SDL's wait takes no finer timeout.
        const double ms = std::floor(std::min(seconds, 3600.0) * 1000.0);
        if (!(ms >= 1.0)) return;
        const Uint64 t0 = SDL_GetPerformanceCounter();
        SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
        waited_ += static_cast<double>(SDL_GetPerformanceCounter() - t0) / frequency_;
    }
#endif

    std::vector<InputEvent> pollEvents() override {
        // Window coordinates to output pixels; differs from 1 on high-DPI screens.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        output_ = renderer_->outputSize();
        scaleX_ = ww > 0 ? output_.x / ww : 1.0f;
        scaleY_ = wh > 0 ? output_.y / wh : 1.0f;

        std::vector<InputEvent> out;
#ifndef __EMSCRIPTEN__
        // The pads open once the first frame is up: their start is no part of the window's.
        if (!pads_ && ++polls_ > 1) pads_ = std::make_unique<GamePads>();
        const double now = realTime();
#endif
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
#ifndef __EMSCRIPTEN__
            if (pads_ && pads_->handle(e, now, out)) continue;
#endif
            if (std::optional<InputEvent> ev = translate(e)) out.push_back(*ev);
        }
#ifndef __EMSCRIPTEN__
        if (pads_) pads_->repeats(now, out);
#endif
#ifdef __EMSCRIPTEN__
        for (std::string& text : web::takePastes()) {
            InputEvent ev{InputType::TextPasted};
            ev.text = std::move(text);
            out.push_back(std::move(ev));
        }
#endif
        return out;
    }

private:
    InputEvent pointer(InputType type, float windowX, float windowY) const {
        return InputEvent{type, windowX * scaleX_, windowY * scaleY_, 0};
    }

    std::optional<InputEvent> focus(bool gained) {
        // A finger lifted while away is never reported; don't let it block the next touch.
        if (!gained) finger_ = kNoFinger;
        if (focus_ == gained) return std::nullopt;
        focus_ = gained;
        return InputEvent{gained ? InputType::FocusGained : InputType::FocusLost};
    }

    std::optional<InputEvent> translate(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                return InputEvent{InputType::Quit};

            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; SDL's mouse copies of them would tap twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    return std::nullopt;
                return pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputType::PointerDown : InputType::PointerUp,
                               static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
                return pointer(InputType::PointerMove, static_cast<float>(e.motion.x),
                               static_cast<float>(e.motion.y));

            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Likewise the finger copies of mouse clicks, where the platform makes them.
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
                // One finger is the pointer; a second finger meanwhile is ignored, so every
                // press gets exactly one matching release.
                if (e.type == SDL_FINGERDOWN) {
                    if (finger_ != kNoFinger) return std::nullopt;
                    finger_ = e.tfinger.fingerId;
                } else if (e.tfinger.fingerId != finger_) {
                    return std::nullopt;
                }
                InputType type = e.type == SDL_FINGERDOWN ? InputType::PointerDown
                                 : e.type == SDL_FINGERUP ? InputType::PointerUp
                                                          : InputType::PointerMove;
                if (e.type == SDL_FINGERUP) finger_ = kNoFinger;
                return InputEvent{type, e.tfinger.x * output_.x, e.tfinger.y * output_.y, 0};
            }

            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
#if SDL_VERSION_ATLEAST(2, 0, 18)
                float amount = e.wheel.preciseY;
#else
                float amount = static_cast<float>(e.wheel.y);
#endif
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
                if (amount == 0.0f) return std::nullopt;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                InputEvent ev = pointer(InputType::Wheel, static_cast<float>(mx), static_cast<float>(my));
                ev.wheel = amount;
                return ev;
            }

            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    return InputEvent{InputType::BackKeyUp};
                return std::nullopt;
            case SDL_KEYDOWN: {
                // Alt+Enter is the other full-screen key; Enter alone still taps.
                const SDL_Keycode sym = e.key.keysym.sym;
                const bool altEnter =
                    (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
                const Key key = sym == SDLK_F11 || altEnter ? Key::F11
                                : pasteChord(e.key.keysym)  ? Key::Paste
                                                            : keyOf(sym);
                if (key == Key::None) return std::nullopt;
                InputEvent ev{InputType::KeyDown};
                ev.key = key;
                ev.repeat = e.key.repeat != 0;
                return ev;
            }

            case SDL_TEXTINPUT: {
                InputEvent ev{InputType::TextInput};
                ev.text = e.text.text;
                return ev;
            }

            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return focus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return focus(false);
                // The picture on screen may be gone: draw it again even if nothing changed.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    redraw_ = true;
                return std::nullopt;
            // Mobile apps are sent to the background without always losing window focus first.
            case SDL_APP_DIDENTERFOREGROUND:
                return focus(true);
            case SDL_APP_WILLENTERBACKGROUND:
                return focus(false);

            case SDL_RENDER_DEVICE_RESET:
                renderer_->onDeviceReset();
                redraw_ = true;
                return std::nullopt;
            case SDL_RENDER_TARGETS_RESET:
                redraw_ = true;
                return std::nullopt;
            default:
                return std::nullopt;
        }
    }

    SDL_Window* window_;
    bool fullscreen_ = false;
    WindowSize windowed_;  // while full screen: the size to go back to
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<AudioDevice> audio_;
    bool focus_ = true;  // a new window is taken as focused until told otherwise
    SDL_FingerID finger_ = kNoFinger;
#ifndef __EMSCRIPTEN__
    std::unique_ptr<GamePads> pads_;
    int polls_ = 0;
#endif
    Vec2 output_;
    float scaleX_ = 1, scaleY_ = 1;
    bool redraw_ = true;
    double frequency_ = 1;
    double waited_ = 0;  // seconds spent in waitForInput since the last frame delta
    Uint64 start_ = 0, lastDelta_ = 0;
    double fixedStep_ = 0;  // > 0: every frame covers this much time, on a clock of its own
    double stepped_ = 0;
#ifdef __EMSCRIPTEN__
    static constexpr double kRestAtLeast = 0.05;
    Uint64 idleFrom_ = 0;
    double idleFor_ = 0;  // seconds from idleFrom_ during which frames are skipped
#endif
};

#if defined(_WIN32)
#define TT_GLAPI __stdcall
#else
#define TT_GLAPI
#endif

// The GL_RENDERER string of a GL renderer's context (current once the renderer is
// made); empty for a renderer that is not GL.
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string(info.name).rfind("opengl", 0) != 0)
        return "";
    using GetString = const unsigned char*(TT_GLAPI*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// SDL's software renderer over the window's own framebuffer: with framebuffer
// acceleration on, SDL would hand the finished frame to a GL texture again.
SDL_Renderer* makeSoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The GL found on an earlier start, kept beside the progress.
constexpr const char* kGlNoteFile = "/renderer.json";
constexpr long long kGlNoteSeconds = 7 * 24 * 3600;

}  // namespace

std::string GlMachineKey() {
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "";
    std::string key = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = SDL_getenv(name)) key += std::string("|") + name + "=" + v;
    std::vector<std::string> devices;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/dev/dri", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        devices.push_back(it->path().filename().string());
    std::sort(devices.begin(), devices.end());
    for (const std::string& d : devices) key += "|" + d;
    return key;
}

namespace {

// What is in the note: nothing (Missing), a note (Ok, `j` filled) or something else
// (Refused, `why` says what).
platform::ReadStatus readGlNote(const std::string& path, nlohmann::json& j, std::string& why) {
    std::string text;
    const platform::ReadStatus status =
        platform::readSmallFile(path, 4096, text, why, {.followLinks = false});
    if (status != platform::ReadStatus::Ok) return status;
    j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.value("machine", nlohmann::json()).is_string() ||
        !j.value("gl", nlohmann::json()).is_string() ||
        !j.value("checked", nlohmann::json()).is_number_integer()) {
        why = "is not a note of the GL found";
        return platform::ReadStatus::Refused;
    }
    return platform::ReadStatus::Ok;
}

// The GL noted for this machine within the week; empty when there is none.
std::string notedGl(const std::string& dataDir) {
    if (dataDir.empty()) return "";
    const std::string path = dataDir + kGlNoteFile;
    nlohmann::json j;
    std::string why;
    switch (readGlNote(path, j, why)) {
        case platform::ReadStatus::Missing:
            return "";
        case platform::ReadStatus::Refused: {
            // Kept aside as the store is, so the note written after the check replaces nothing.
            std::string aside, moveError;
            if (platform::keepAside(path, aside, moveError))
                Log::error(path + " " + why + "; it was kept as " + aside + " and the GL is checked again");
            else
                Log::error(path + " " + why + " and could not be moved aside (" + moveError +
                           "); it is left as it is and the GL is checked again at every start");
            return "";
        }
        case platform::ReadStatus::Ok:
            break;
    }
    const long long age = static_cast<long long>(std::time(nullptr)) - j["checked"].get<long long>();
    if (j["machine"].get<std::string>() != GlMachineKey() || age < 0 || age > kGlNoteSeconds) return "";
    return j["gl"].get<std::string>();
}

void noteGl(const std::string& dataDir, const std::string& gl) {
    if (dataDir.empty() || gl.empty()) return;
    const std::string path = dataDir + kGlNoteFile;
    // A file that could not be moved aside at the start stays as it is (said then).
    nlohmann::json old;
    std::string why;
    if (readGlNote(path, old, why) == platform::ReadStatus::Refused) return;
    const nlohmann::json j = {
        {"machine", GlMachineKey()}, {"gl", gl}, {"checked", static_cast<long long>(std::time(nullptr))}};
    std::string error;
    if (!platform::writeFileAtomic(path, j.dump() + "\n", error))
        Log::info("cannot keep the GL found for the next start: " + error);
}

// True where GL can only draw on the CPU, known without loading it: on desktop Linux
// a GL that reaches a graphics card opens a DRM node (/dev/dri) or NVIDIA's own
// (/dev/nvidiactl); with neither, Mesa's GL is a software rasteriser. Loading GL to
// learn that doubled a new player's first start (70 MB and 45 ms). Anything uncertain
// (a node there, an error reading /dev) says false and GL is asked.
bool noGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    for (const char* node : {"/dev/dri", "/dev/nvidiactl", "/dev/nvidia0"}) {
        std::error_code ec;
        const bool there = std::filesystem::exists(node, ec);
        if (there || ec) return false;
    }
    return true;
#else
    return false;
#endif
}

// The renderer the options and this machine call for; `why` says how it was chosen.
SDL_Renderer* makeRenderer(SDL_Window* window, const WindowOptions& options, std::string& why) {
    if (options.renderer == RendererChoice::Software) {
        why = "asked for";
        return makeSoftwareRenderer(window);
    }
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool automatic = options.renderer == RendererChoice::Auto && !(asked && *asked);
    if (automatic) {
        const std::string noted = notedGl(options.dataDir);
        if (IsSoftwareRasteriser(noted)) {
            why = "GL here is " + noted +
                  ", which draws on the CPU (noted on an earlier start); --renderer accelerated "
                  "uses it";
            if (SDL_Renderer* r = makeSoftwareRenderer(window)) return r;
        }
        if (noted.empty() && noGraphicsDevice()) {
            why =
                "no graphics device here (/dev/dri, /dev/nvidiactl), so GL would draw on the CPU; "
                "--renderer accelerated uses it";
            if (SDL_Renderer* r = makeSoftwareRenderer(window)) return r;
        }
    }
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) {
        why = std::string("no accelerated renderer: ") + SDL_GetError();
        return makeSoftwareRenderer(window);
    }
    const std::string gl = glRendererName(renderer);
    const char* driver = asked;
    if (automatic) noteGl(options.dataDir, gl);
    if (options.renderer == RendererChoice::Accelerated) {
        why = "asked for" + (gl.empty() ? "" : "; GL is " + gl);
    } else if (driver && *driver) {
        why = std::string("SDL_RENDER_DRIVER asks for ") + driver;
    } else if (IsSoftwareRasteriser(gl)) {
        SDL_DestroyRenderer(renderer);
        why = "GL is " + gl + ", which draws on the CPU; --renderer accelerated uses it";
        renderer = makeSoftwareRenderer(window);
    } else {
        why = gl.empty() ? "accelerated" : "GL is " + gl;
    }
    return renderer;
}

}  // namespace

std::optional<RendererChoice> ParseRendererChoice(const std::string& name) {
    if (name == "auto") return RendererChoice::Auto;
    if (name == "software") return RendererChoice::Software;
    if (name == "accelerated") return RendererChoice::Accelerated;
    return std::nullopt;
}

bool IsSoftwareRasteriser(const std::string& glRenderer) {
    std::string lower = glRenderer;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

std::optional<ScreenRect> queryUsableDisplay(std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return std::nullopt;
    }
    SDL_Rect r{};
    if (SDL_GetNumVideoDisplays() < 1 || SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) {
        error = std::string("no display bounds: ") + SDL_GetError();
        return std::nullopt;
    }
    return ScreenRect{r.x, r.y, r.w, r.h};
}

// The title bar's and the task bar's picture of the game. A missing picture costs
// only the icon.
static void setWindowIcon(SDL_Window* window, const std::string& path) {
    if (path.empty()) return;
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        Log::error("the window has no icon: cannot read " + path + ": " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

std::optional<WindowSize> windowSizeOf(Backend& backend) {
    auto* wb = dynamic_cast<WindowBackend*>(&backend);
    if (!wb) return std::nullopt;
    return wb->size();
}

std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options, std::string& error) {
    // The Android back button must reach the game as a key, not close the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Clicking an unfocused window should also press what is under the pointer.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
#ifdef SDL_HINT_WINDOWS_DPI_AWARENESS
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#endif
    // Before video starts: the background's decoding takes longer than the window's opening.
    auto ahead = options.decodeAhead.empty() ? nullptr : std::make_unique<DecodeAhead>(options.decodeAhead);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    // A driver that shows nothing would leave a window nobody can see, running forever.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
        !(asked && std::string(asked) == driver)) {
        error = std::string("no display found (SDL picked the \"") + driver + "\" video driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Opens beside the window and renderer, which take most of the start-up.
    std::unique_ptr<AudioDevice> audio;
    if (options.audio) audio = startMixerAudio();
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = options.width, h = options.height;
    if (w <= 0 || h <= 0) {
        std::string why;
        const std::optional<ScreenRect> usable = queryUsableDisplay(why);
        const ScreenRect r = ChooseWindowRect(usable.value_or(ScreenRect{}), options.remembered);
        w = r.w;
        h = r.h;
        if (usable) {
            x = r.x;
            y = r.y;
        } else {
            Log::info("display size unknown (" + why + "); the window opens at " + std::to_string(w) + " x " +
                      std::to_string(h));
        }
    }
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        audio.reset();  // its opener finishes before video goes
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The smallest size a start restores is also the smallest a drag leaves: below it
    // no caption reads (a window opened smaller on a tiny display keeps its own size).
    SDL_SetWindowMinimumSize(window, std::min(kSmallestWindowSize.w, w), std::min(kSmallestWindowSize.h, h));
    setWindowIcon(window, options.iconPath);
    std::string why;
    SDL_Renderer* renderer = makeRenderer(window, options, why);
    if (!renderer) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        audio.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // The software renderer reports vsync but never waits for the display.
    const bool vsynced =
        (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    Log::info(std::string("renderer: ") + (info.name ? info.name : "?") +
              (vsynced ? ", vsync" : ", no vsync") + " (" + why + ")");
    auto sdlRenderer =
        std::make_unique<SdlRenderer>(renderer, nullptr, SdlRenderer::Target::Window, options.fontPath);
    if (ahead) sdlRenderer->useDecodedAhead(std::move(ahead));

    if (!audio) audio = makeSilentAudio();

    // Frames are paced by the run loop's wait for input, vsync or not.
    auto backend =
        std::make_unique<WindowBackend>(window, std::move(sdlRenderer), std::move(audio), options.fixedStep);
    if (options.fullscreen) backend->setFullscreen(true);
    return backend;
}

}  // namespace eng::sdl
