// Rendered frames of the game beside a plain-SDL floor that draws the very same picture
// (the same draw list, recorded from the game) with nothing but SDL calls, interleaved
// in one run so their ratio holds on any machine. Run with scripts/bench.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "draw_recorder.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_text.h"
#include "support/harness.h"

using testing_support::Harness;
using namespace eng;

namespace {

constexpr int kWidth = 540, kHeight = 960;
const std::string kFont = std::string(TT_ASSET_DIR) + "/fonts/ui.ttf";

using bench::DrawCall;

// Rounds the two edges and takes the size from their difference, so rectangles that share an edge
// still meet after rounding. With x 10.4 and w 5.3 the edges land on 10 and 16 and the width is 6,
// where rounding w alone would give 5.
SDL_Rect whole(const Rect& r) {
    const int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
    return {x0, y0, std::max(0, int(std::lround(r.x + r.w)) - x0),
            std::max(0, int(std::lround(r.y + r.h)) - y0)};
}

// The plain-SDL program: a software renderer over a 540 x 960 surface, textures loaded
// once, text through the same line cache any SDL_ttf program would keep. Baked: every
// picture is scaled once to the size it is drawn at, so a frame is only unscaled copies.
class PlainSdl {
public:
    PlainSdl(const std::vector<DrawCall>& calls, bool baked) : calls_(calls), baked_(baked) {
        TTF_Init();
        // SDL reads this hint when a texture is created, so it has to be set before the first one;
        // "1" asks for linear filtering.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        text_ = std::make_unique<sdl::TextCache>(renderer_, kFont);
        // A failed load is kept as a null entry, so count() stops a second try and draw() falls
        // back to a flat rectangle in the tint.
        for (const DrawCall& c : calls_)
            if (c.kind == DrawCall::Picture && c.sprite && !textures_.count(c.sprite))
                textures_[c.sprite] = load(*c.sprite);
        // Runs after the loads because bake() reads textures_. The key is the call's index, not
        // its sprite, since one sprite may be drawn at several sizes.
        if (baked_)
            for (size_t i = 0; i < calls_.size(); ++i)
                if (calls_[i].kind == DrawCall::Picture) bakedTex_[i] = bake(calls_[i]);
    }
    // Textures and the text cache were made with the renderer, so they go before it, and the
    // surface it draws into goes after it. TTF_Init counts its calls, so the quit here balances
    // this object's own.
    ~PlainSdl() {
        for (auto& [k, t] : bakedTex_)
            if (t) SDL_DestroyTexture(t);
        for (auto& [k, t] : textures_)
            if (t) SDL_DestroyTexture(t);
        text_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
    }
    bool ok() const { return renderer_ != nullptr; }

    // Replays the calls in their recorded order, which decides what covers what.
    void frame() {
        // The list may end with a clip still set, which would otherwise cut the calls at the start
        // of the next frame.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 30, 36, 48, 255);
        SDL_RenderClear(renderer_);
        // Kept beside SDL's own clip so that picture() can narrow it for a partly filled picture
        // and then put it back.
        std::optional<SDL_Rect> clip;
        for (size_t i = 0; i < calls_.size(); ++i) {
            const DrawCall& c = calls_[i];
            switch (c.kind) {
                case DrawCall::Clip:
                    clip = whole(c.dst);
                    SDL_RenderSetClipRect(renderer_, &*clip);
                    break;
                case DrawCall::NoClip:
                    clip.reset();
                    SDL_RenderSetClipRect(renderer_, nullptr);
                    break;
                case DrawCall::Words:
                    text_->draw(c.text, c.dst, c.style, c.pixelSize);
                    break;
                case DrawCall::Picture:
                    picture(i, c, clip);
                    break;
            }
        }
        // SDL may queue draw commands; the flush makes the drawing happen inside the time measured
        // around frame().
        SDL_RenderFlush(renderer_);
    }

private:
    // Encoded bytes win over the path. The 1 passed to IMG_Load_RW makes it close the stream
    // itself, on failure too.
    SDL_Texture* load(const Sprite& s) {
        SDL_Surface* img = nullptr;
        if (!s.encoded.empty())
            img = IMG_Load_RW(SDL_RWFromConstMem(s.encoded.data(), int(s.encoded.size())), 1);
        else
            img = IMG_Load(s.path.c_str());
        if (!img) return nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, img);
        SDL_FreeSurface(img);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }

    // Without a texture it fills a flat rectangle, without a slice border it stretches the whole
    // picture, and otherwise it draws nine slices whose corners keep their size while the middle
    // stretches.
    void draw(const DrawCall& c, const SDL_FRect& d) {
        SDL_Texture* t = c.sprite ? textures_[c.sprite] : nullptr;
        if (!t) {
            SDL_SetRenderDrawColor(renderer_, c.tint.r, c.tint.g, c.tint.b, c.tint.a);
            SDL_RenderFillRectF(renderer_, &d);
            return;
        }
        SDL_SetTextureColorMod(t, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(t, c.tint.a);
        if (c.sprite->sliceBorder <= 0) {
            SDL_RenderCopyF(renderer_, t, nullptr, &d);
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        // Slice borders are in units of a 1080 x 1920 layout; at 540 x 960 the scale is 0.5, so a
        // border of 24 is drawn 12 pixels wide.
        const float scale = std::min(kWidth / 1080.0f, kHeight / 1920.0f);
        // Borders stop at half the texture, and below at half the target, so opposite slices can
        // meet but never cross.
        const int bx = std::min(c.sprite->sliceBorder, tw / 2), by = std::min(c.sprite->sliceBorder, th / 2);
        const float dx = std::min(bx * scale, d.w / 2), dy = std::min(by * scale, d.h / 2);
        const int sx[4] = {0, bx, tw - bx, tw}, sy[4] = {0, by, th - by, th};
        // Neighbouring slices share these rounded edges, so no seam opens between them. For d.x
        // 10, d.w 100 and dx 12 they are 10, 22, 98 and 110.
        const float px[4] = {std::round(d.x), std::round(d.x + dx), std::round(d.x + d.w - dx),
                             std::round(d.x + d.w)};
        const float py[4] = {std::round(d.y), std::round(d.y + dy), std::round(d.y + d.h - dy),
                             std::round(d.y + d.h)};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
                const SDL_FRect out{px[i], py[j], px[i + 1] - px[i], py[j + 1] - py[j]};
                // The middle strip is empty when the borders meet, as with a border of 20 on a
                // texture 40 wide.
                if (src.w > 0 && src.h > 0 && out.w > 0 && out.h > 0)
                    SDL_RenderCopyF(renderer_, t, &src, &out);
            }
    }

    // The picture at its drawn size, made once (tint applied when drawn).
    SDL_Texture* bake(const DrawCall& c) {
        // The same rounding as in picture(), so the later copy is one to one. A null result sends
        // picture() back to draw().
        const SDL_Rect at = whole(c.dst);
        if (!c.sprite || !textures_[c.sprite] || at.w <= 0 || at.h <= 0) return nullptr;
        SDL_Texture* t =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, at.w, at.h);
        SDL_SetRenderTarget(renderer_, t);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_Texture* src = textures_[c.sprite];
        // Copies colour and alpha unchanged. Blending onto the transparent target would multiply
        // colour by alpha here and again at drawing: 200 at half alpha would add about 50 instead
        // of 100.
        SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
        DrawCall plain = c;
        // White leaves the colours alone; picture() applies the real tint, which would otherwise
        // count twice.
        plain.tint = {255, 255, 255, 255};
        draw(plain, SDL_FRect{0, 0, float(at.w), float(at.h)});
        // The source texture is shared with other calls that draw it blended, so its mode is
        // restored.
        SDL_SetTextureBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }

    void picture(size_t i, const DrawCall& c, const std::optional<SDL_Rect>& clip) {
        // Written as negated comparisons so that NaN is rejected along with zero and negative
        // values.
        if (!(c.fill > 0) || !(c.dst.w > 0) || !(c.dst.h > 0)) return;
        if (c.fill < 1) {
            // A partial fill cuts the picture instead of squeezing it: fill 0.25 on a width of 200
            // shows the left 50 pixels. The cut stays within the current clip.
            SDL_Rect part = whole({c.dst.x, c.dst.y, c.dst.w * c.fill, c.dst.h});
            if (clip) SDL_IntersectRect(&part, &*clip, &part);
            SDL_RenderSetClipRect(renderer_, &part);
        }
        if (baked_ && bakedTex_[i]) {
            SDL_Texture* t = bakedTex_[i];
            SDL_SetTextureColorMod(t, c.tint.r, c.tint.g, c.tint.b);
            SDL_SetTextureAlphaMod(t, c.tint.a);
            const SDL_Rect at = whole(c.dst);
            SDL_RenderCopy(renderer_, t, nullptr, &at);
        } else {
            draw(c, SDL_FRect{c.dst.x, c.dst.y, c.dst.w, c.dst.h});
        }
        // Gives the following calls the clip they were recorded under.
        if (c.fill < 1) SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
    }

    std::vector<DrawCall> calls_;
    bool baked_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::TextCache> text_;
    std::map<const Sprite*, SDL_Texture*> textures_;
    std::map<size_t, SDL_Texture*> bakedTex_;
};

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One rendered frame of a resting level into the offscreen 540 x 960 software surface,
// and the plain-SDL floor drawing the same picture, baked and scaled at draw, one after
// the other in every iteration.
void BM_RenderFrameVsPlainSdl(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Harness h({.level = level, .memoryStore = true});
    h.advance(1.5);
    auto rec = std::make_unique<bench::Recorder>(kWidth, kHeight);
    // Taken before the move below empties rec; the list is then copied out before another renderer
    // takes the recorder's place.
    bench::Recorder* recorder = rec.get();
    h.backend().setRenderer(std::move(rec));
    h.world().render();
    const std::vector<DrawCall> calls = recorder->calls;
    std::string err;
    auto r = sdl::makeOffscreenRenderer(kWidth, kHeight, kFont, err);
    if (!r) {
        state.SkipWithError(err.c_str());
        return;
    }
    h.backend().setRenderer(std::move(r));
    PlainSdl baked(calls, true), scaled(calls, false);
    // Warm every cache on both sides.
    for (int i = 0; i < 3; ++i) {
        h.world().render();
        baked.frame();
        scaled.frame();
    }
    // The benchmark's own time covers all three draws together, so each one is summed separately
    // and reported as a counter.
    double game = 0, floorBaked = 0, floorScaled = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        h.world().render();
        game += msSince(t0);
        t0 = std::chrono::steady_clock::now();
        baked.frame();
        floorBaked += msSince(t0);
        t0 = std::chrono::steady_clock::now();
        scaled.frame();
        floorScaled += msSince(t0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_ms"] = game / n;
    state.counters["sdl_baked_ms"] = floorBaked / n;
    state.counters["sdl_scaled_ms"] = floorScaled / n;
    // Above 1 the game is slower than the baked floor: 6 ms against 4 ms gives 1.5.
    state.counters["game_per_baked"] = floorBaked > 0 ? game / floorBaked : 0;
    // Counts every recorded call, clip changes included.
    state.counters["draws"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_RenderFrameVsPlainSdl)->Arg(6)->Arg(449)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
