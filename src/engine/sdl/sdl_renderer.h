// The SDL implementation of eng::Renderer, shared by the window and offscreen targets.
#pragma once
#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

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
    // Scaled copies made and kept now.
    size_t scaledCopies() const {
        size_t n = 0;
        for (auto& [key, e] : scaled_) n += e.texture != nullptr;
        return n;
    }
    size_t pictureBytes() const { return sprites_.bytes(); }
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Vec2 outputSize() const override;
    void beginFrame(Color clear) override;
    void drawImage(const Sprite* sprite, const Rect& dst, Color tint, float fill) override;
    void drawText(const std::string& utf8, const Rect& box, const TextStyle& style, float pixelSize) override;
    TextFit fitText(const std::string& utf8, const Rect& box, const TextStyle& style,
                    float pixelSize) override;
    void setTextLanguage(const std::string& language) override;
    void setClip(const Rect* clip) override;
    void endFrame() override;
    bool drawsOnlyChanges() const override { return partial_; }
    void keepNextFrame() override { keepNext_ = true; }
    bool saveScreenshot(const std::string& path) override;

    // Reads the last finished frame; called between beginFrame and endFrame it reads
    // the frame drawn so far.
    FramePixels readFrame();
    // The GPU lost its textures: drop them all; they are made again on next use.
    void onDeviceReset();
    SDL_Renderer* sdl() const { return renderer_.get(); }
    long drawnPixels() const { return drawnPixels_; }
    void drawWholeNextFrame() { lastValid_ = false; }
    // Pictures decoded ahead on worker threads, taken instead of decoding them again.
    void useDecodedAhead(std::unique_ptr<DecodeAhead> ahead) { sprites_.useDecodedAhead(std::move(ahead)); }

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

    void drawNow(const Sprite* sprite, const Rect& dst, Color tint, float fill);
    void drawWhole(const Sprite* sprite, const SDL_FRect& dst, Color tint);
    // A window drawn in software keeps its picture between frames: a frame is recorded,
    // compared with the one before, and only where they differ drawn again and handed
    // to the window.
    struct Command {
        bool text = false;
        const Sprite* sprite = nullptr;
        uint64_t serial = 0;  // the decoded picture: an address can come back
        bool released = false;
        Rect dst;
        Color tint;
        float fill = 1;
        std::string utf8;
        TextStyle style;
        float pixelSize = 0;
        std::optional<Rect> clip;
        SDL_Rect bounds{};  // the pixels it may touch
        uint64_t hash = 0;
        // Drawn scaled while its scaled copy was not made yet: drawn again next frame,
        // with the copy, as a frame drawn whole would be.
        bool provisional = false;
        bool same(const Command& o) const;
    };
    void record(Command c, const Rect& reach);
    std::vector<SDL_Rect> damage() const;
    void redraw(const SDL_Rect& area);
    void presentChanges();
    void drawNineSlice(SDL_Texture* texture, int texW, int texH, int border, const SDL_FRect& dst,
                       SDL_Point origin = {0, 0});
    // The sprite already scaled to `w` x `h` pixels, once it has been drawn at that size
    // on two frames running; null until then (or when it cannot be made).
    // `src` is the part of the texture shown, `box` where it is drawn, `origin` the
    // whole pixel the copy is placed at.
    SDL_Texture* scaledCopy(const Sprite& sprite, const SpriteCache::Texture& t, const SDL_Rect& src,
                            const SDL_FRect& box, SDL_Point origin, int w, int h, bool& later);
    void sweepScaled();
    size_t idleScaledBudget() const;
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
    // Pictures scaled once to the size they are drawn at, so a resting frame is made of
    // plain copies. Keyed by sprite, size and canvas scale (nine-slice corners follow it).
    struct ScaledKey {
        const Sprite* sprite;
        int w, h;
        float canvasScale;
        int fracX, fracY;  // nine slices: sub-pixel start, in 64ths
        bool operator<(const ScaledKey& o) const {
            return std::tie(sprite, w, h, canvasScale, fracX, fracY) <
                   std::tie(o.sprite, o.w, o.h, o.canvasScale, o.fracX, o.fracY);
        }
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        uint64_t source = 0;  // serial of the sprite texture it was made from
        uint64_t firstSeen = 0, lastUsed = 0;
        bool failed = false;
    };
    std::map<ScaledKey, Scaled> scaled_;
    std::map<ScaledKey, Scaled>::iterator dropScaled(std::map<ScaledKey, Scaled>::iterator it);
    size_t scaledBytes_ = 0;  // of every copy made and kept
    size_t sweptBytes_ = 0;   // as the last sweep left it
    bool software_ = false;
    uint64_t frameNumber_ = 0;
    // Window: the last frame kept for reading back (RGBA32), and its size.
    std::vector<uint8_t> kept_;
    int keptW_ = 0, keptH_ = 0;
    bool keepNext_ = false;
    bool inFrame_ = false;
    bool anyFrameFinished_ = false;
    std::optional<Rect> clip_;  // the caller's clip, in pixels
    bool clipEmpty_ = false;
    float canvasScale_ = 1.0f;
    bool partial_ = false;  // a software window: see Command
    long drawnPixels_ = 0;
    std::vector<Command> frame_, last_;
    Color clear_, lastClear_;
    Vec2 lastSize_;
    bool lastValid_ = false;
    std::optional<SDL_Rect> redrawing_;  // the area being drawn again, which bounds every clip
    Command* drawing_ = nullptr;         // the command being drawn again
};

}  // namespace eng::sdl
