// The SDL implementation of eng::Renderer, shared by the window and offscreen targets.
#pragma once
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/backend.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_sprite_cache.h"
#include "engine/sdl/sdl_text.h"

namespace eng::sdl {

class SdlRenderer final : public Renderer {
public:
    enum class Target {
        // Frames are drawn into the window's back buffer and presented; a frame asked
        // for by keepNextFrame is copied aside first, to be read back after presenting.
        Window,
        // Frames are drawn straight into the surface the renderer was made for.
        Surface,
    };

    // Takes ownership of `renderer`, and of `surface` when given (the software renderer
    // made over it). Starts SDL_ttf and SDL_image for its own use.
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, Target target, const std::string& fontPath);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Vec2 outputSize() const override;
    void beginFrame(Color clear) override;
    void drawImage(const Sprite* sprite, const Rect& dst, Color tint, float fill) override;
    void drawText(const std::string& utf8, const Rect& box, const TextStyle& style, float pixelSize) override;
    void setClip(const Rect* clip) override;
    void endFrame() override;
    void keepNextFrame() override { keepNext_ = true; }
    bool saveScreenshot(const std::string& path) override;

    // Reads the last finished frame; called between beginFrame and endFrame it reads
    // the frame drawn so far.
    FramePixels readFrame();
    // The GPU lost its textures: drop them all; they are made again on next use.
    void onDeviceReset();
    SDL_Renderer* sdl() const { return renderer_.get(); }

private:
    // SDL_ttf counts its users; the last one shuts it down.
    struct TtfUse {
        TtfUse();
        ~TtfUse();
        bool ok = false;
    };
    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    struct RendererFree {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };

    void drawWhole(const Sprite* sprite, const SDL_FRect& dst, Color tint);
    void drawNineSlice(SDL_Texture* texture, int texW, int texH, int border, const SDL_FRect& dst);
    // Sets the SDL clip; false when it leaves nothing to draw into.
    bool applyClip(const std::optional<Rect>& clip);
    bool readRaw(Uint32 format, int bytesPerPixel, std::vector<uint8_t>& out, int& w, int& h);
    bool readTarget(Uint32 format, int bytesPerPixel, std::vector<uint8_t>& out, int& w, int& h);

    // Declared in destruction order's reverse: SDL_ttf outlives the fonts, the surface
    // outlives the renderer, the renderer outlives every texture cached below.
    TtfUse ttf_;
    std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
    std::unique_ptr<SDL_Renderer, RendererFree> renderer_;
    Target target_;
    SpriteCache sprites_;
    TextCache text_;
    // Window: the last frame kept for reading back (RGBA32), and its size.
    std::vector<uint8_t> kept_;
    int keptW_ = 0, keptH_ = 0;
    bool keepNext_ = false;
    bool inFrame_ = false;
    bool anyFrameFinished_ = false;
    std::optional<Rect> clip_;         // the caller's clip, in pixels
    bool clipEmpty_ = false;
    float canvasScale_ = 1.0f;
};

}  // namespace eng::sdl
