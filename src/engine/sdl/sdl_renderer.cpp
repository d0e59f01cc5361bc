#include "engine/sdl/sdl_renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include "engine/http.h"
#include "engine/log.h"
#include "engine/sdl/sdl_backend.h"

namespace eng::sdl {
namespace {

// The engine letterboxes a 1080 x 1920 canvas; nine-slice borders are authored for it.
constexpr float kCanvasWidth = 1080.0f, kCanvasHeight = 1920.0f;
// A picture that could not be loaded still shows where it belongs.
constexpr Color kPlaceholder{128, 128, 128, 255};

SDL_Rect toPixels(const Rect& r) {
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void fillRect(SDL_Renderer* r, const SDL_FRect& dst, Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r, &dst);
}

}  // namespace

SdlRenderer::TtfUse::TtfUse() {
    ok = TTF_Init() == 0;
    if (!ok) Log::error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

SdlRenderer::TtfUse::~TtfUse() {
    if (ok) TTF_Quit();
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, Target target,
                         const std::string& fontPath)
    : surface_(surface), renderer_(renderer), target_(target), sprites_(renderer), text_(renderer, fontPath) {
    const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    const int got = IMG_Init(wanted);
    if ((got & IMG_INIT_PNG) == 0) Log::error(std::string("cannot start PNG decoding: ") + IMG_GetError());
    installImageDecoder();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    partial_ = software_ && target_ == Target::Window && SDL_RenderGetWindow(renderer) != nullptr;
    Vec2 size = outputSize();
    canvasScale_ = std::min(size.x / kCanvasWidth, size.y / kCanvasHeight);
}

SdlRenderer::~SdlRenderer() {
    Http::setImageDecoder(nullptr);  // it was this renderer's
    for (auto& [key, e] : scaled_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

Vec2 SdlRenderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::beginFrame(Color clear) {
    SDL_Renderer* r = renderer_.get();
    clip_.reset();
    clipEmpty_ = false;
    SDL_RenderSetClipRect(r, nullptr);
    Vec2 size = outputSize();
    canvasScale_ = std::min(size.x / kCanvasWidth, size.y / kCanvasHeight);
    inFrame_ = true;
    // Texts drawn with other faces than last frame's look the same to the comparison.
    if (text_.takeChanged()) lastValid_ = false;
    if (partial_) {
        frame_.clear();
        clear_ = clear;
        return;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    drawnPixels_ = static_cast<long>(size.x) * static_cast<long>(size.y);
}

void SdlRenderer::drawImage(const Sprite* sprite, const Rect& dst, Color tint, float fill) {
    // Written so that NaN sizes or fills draw nothing.
    if (clipEmpty_ || !(fill > 0.0f) || !(dst.w > 0.0f) || !(dst.h > 0.0f)) return;
    if (partial_ && !redrawing_) {
        Command c;
        c.sprite = sprite;
        if (sprite) {
            c.serial = sprites_.get(*sprite, static_cast<int>(dst.w), static_cast<int>(dst.h)).serial;
            c.released = sprite->texture && sprite->texture->released();
        }
        c.dst = dst;
        c.tint = tint;
        c.fill = std::min(fill, 1.0f);
        record(std::move(c), dst);
        return;
    }
    drawNow(sprite, dst, tint, fill);
}

void SdlRenderer::drawNow(const Sprite* sprite, const Rect& dst, Color tint, float fill) {
    const SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    if (fill >= 1.0f) {
        drawWhole(sprite, d, tint);
        return;
    }
    // Cropping by clip keeps nine-slice borders intact and matches a cropped source
    // exactly for stretched pictures.
    const Rect part{dst.x, dst.y, dst.w * fill, dst.h};
    if (applyClip(clip_ ? clip_->intersect(part) : part)) drawWhole(sprite, d, tint);
    applyClip(clip_);
}

void SdlRenderer::drawWhole(const Sprite* sprite, const SDL_FRect& dst, Color tint) {
    SDL_Renderer* r = renderer_.get();
    if (!sprite) {
        fillRect(r, dst, tint);
        return;
    }
    const SpriteCache::Texture& t = sprites_.get(*sprite, static_cast<int>(dst.w), static_cast<int>(dst.h));
    if (sprite->texture && sprite->texture->released()) return;  // its owner let it go
    if (!t.texture) {
        Color c = kPlaceholder;
        c.a = tint.a;
        fillRect(r, dst, c);
        return;
    }
    const bool opaque = t.opaque && tint.a == 255;
    // The software renderer scales on the CPU every time: a picture drawn at a steady
    // size is scaled once instead. It places a copy at whole pixels, truncating the
    // position and size as given, so the copy lands on exactly the pixels a scaled
    // draw covers. A GPU scales for free and keeps sub-pixel positions.
    int x0 = static_cast<int>(dst.x), y0 = static_cast<int>(dst.y);
    int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if (sprite->sliceBorder > 0) {
        // Nine slices meet at rounded edges: the copy spans the rounded outer edges.
        x0 = static_cast<int>(std::round(dst.x));
        y0 = static_cast<int>(std::round(dst.y));
        w = static_cast<int>(std::round(dst.x + dst.w)) - x0;
        h = static_cast<int>(std::round(dst.y + dst.h)) - y0;
    }
    // A sprite cut from a texture draws its own rectangle (y down in the picture).
    const bool cut = sprite->texture && sprite->rect.w > 0 && sprite->rect.h > 0;
    const SDL_Rect src = cut ? SDL_Rect{static_cast<int>(sprite->rect.x), static_cast<int>(sprite->rect.y),
                                        static_cast<int>(sprite->rect.w), static_cast<int>(sprite->rect.h)}
                             : SDL_Rect{0, 0, t.width, t.height};
    if (software_ && w > 0 && h > 0 && (w != src.w || h != src.h || sprite->sliceBorder > 0)) {
        bool later = false;
        SDL_Texture* copy = scaledCopy(*sprite, t, src, dst, SDL_Point{x0, y0}, w, h, later);
        if (later && drawing_) drawing_->provisional = true;
        if (copy) {
            SDL_SetTextureColorMod(copy, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(copy, tint.a);
            SDL_SetTextureBlendMode(copy, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            const SDL_Rect at{x0, y0, w, h};
            SDL_RenderCopy(r, copy, nullptr, &at);
            return;
        }
    }
    SDL_SetTextureColorMod(t.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t.texture, tint.a);
    SDL_SetTextureBlendMode(t.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (sprite->sliceBorder > 0)
        drawNineSlice(t.texture, t.width, t.height, sprite->sliceBorder, dst);
    else if (cut)
        SDL_RenderCopyF(r, t.texture, &src, &dst);
    else
        SDL_RenderCopyF(r, t.texture, nullptr, &dst);
}

SDL_Texture* SdlRenderer::scaledCopy(const Sprite& sprite, const SpriteCache::Texture& t, const SDL_Rect& src,
                                     const SDL_FRect& box, SDL_Point origin, int w, int h, bool& later) {
    // A size that changes every frame (an animation) is drawn scaled as it goes.
    constexpr int kMaxSide = 4096;
    if (w > kMaxSide || h > kMaxSide) return nullptr;
    // Only nine slices depend on where the box starts inside its first pixel.
    int fx = 0, fy = 0;
    if (sprite.sliceBorder > 0) {
        fx = static_cast<int>(std::lround((box.x - origin.x) * 64));
        fy = static_cast<int>(std::lround((box.y - origin.y) * 64));
    }
    Scaled& e = scaled_[ScaledKey{&sprite, w, h, canvasScale_, fx, fy}];
    if (e.texture && e.source != t.serial) {  // the sprite's picture was made again
        SDL_DestroyTexture(e.texture);
        scaledBytes_ -= pixelBytes(w, h);
        e = Scaled{};
    }
    if (e.lastUsed == 0) e.firstSeen = frameNumber_ + 1;
    e.lastUsed = frameNumber_ + 1;
    if (e.texture || e.failed) return e.texture;
    if (e.firstSeen > frameNumber_) {  // first seen this frame
        later = true;
        return nullptr;
    }
    SDL_Renderer* r = renderer_.get();
    SDL_Texture* copy = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    // Switching targets resets the clip: the caller's (a fill's crop included) comes back.
    const bool clipped = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
    SDL_Rect clip{};
    SDL_RenderGetClipRect(r, &clip);
    if (!copy || SDL_SetRenderTarget(r, copy) != 0) {
        if (copy) SDL_DestroyTexture(copy);
        e.failed = true;  // no render targets here: keep scaling at draw
        return nullptr;
    }
    // Scaled with the same sampling a direct draw uses; colour and alpha are applied
    // when the copy is drawn.
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, 255);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    const SDL_FRect all{0, 0, static_cast<float>(w), static_cast<float>(h)};
    if (sprite.sliceBorder > 0)
        drawNineSlice(t.texture, t.width, t.height, sprite.sliceBorder, box, origin);
    else
        SDL_RenderCopyF(r, t.texture, &src, &all);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, previous);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
    e.texture = copy;
    e.source = t.serial;
    scaledBytes_ += pixelBytes(w, h);
    return copy;
}

void SdlRenderer::sweepScaled() {
    // Sizes not drawn for a while (a finished animation, a resized window) go.
    constexpr uint64_t kIdleFrames = 120;
    // A window drawn in part still shows what it did not draw again: those copies stay,
    // at the sizes shown (a copy is placed at truncated or rounded pixels), while the
    // sizes a picture passed through on its way (a tile flying and scaling) go.
    std::vector<std::tuple<const Sprite*, int, int>> shown;
    for (const Command& c : last_) {
        if (!c.sprite) continue;
        shown.emplace_back(c.sprite, static_cast<int>(c.dst.w), static_cast<int>(c.dst.h));
        shown.emplace_back(
            c.sprite, static_cast<int>(std::round(c.dst.x + c.dst.w)) - static_cast<int>(std::round(c.dst.x)),
            static_cast<int>(std::round(c.dst.y + c.dst.h)) - static_cast<int>(std::round(c.dst.y)));
    }
    std::sort(shown.begin(), shown.end());
    // Copies neither shown nor drawn on the last frame are idle. A panel sliding or
    // scaling in leaves a copy at each size and sub-pixel start it held for two frames,
    // several screens' worth: idle copies are kept only up to a budget, the most
    // recently drawn first, so such a moment costs no more than the screen it ends on.
    std::vector<std::map<ScaledKey, Scaled>::iterator> idle;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        const auto key = std::make_tuple(it->first.sprite, it->first.w, it->first.h);
        const uint64_t unused = frameNumber_ - it->second.lastUsed;
        if (unused == 0 || std::binary_search(shown.begin(), shown.end(), key)) {
            ++it;
        } else if (unused > kIdleFrames) {
            it = dropScaled(it);
        } else {
            if (it->second.texture) idle.push_back(it);
            ++it;
        }
    }
    using It = std::map<ScaledKey, Scaled>::iterator;
    keepRecentWithin(
        idle, idleScaledBudget(), [](It it) { return pixelBytes(it->first.w, it->first.h); },
        [this](It it) { dropScaled(it); });
    sweptBytes_ = scaledBytes_;
}

std::map<SdlRenderer::ScaledKey, SdlRenderer::Scaled>::iterator SdlRenderer::dropScaled(
    std::map<ScaledKey, Scaled>::iterator it) {
    if (it->second.texture) {
        SDL_DestroyTexture(it->second.texture);
        scaledBytes_ -= pixelBytes(it->first.w, it->first.h);
    }
    return scaled_.erase(it);
}

size_t SdlRenderer::idleScaledBudget() const {
    // Two screens' worth, whatever the window's size.
    const Vec2 size = outputSize();
    return pixelBytes(static_cast<int>(size.x), static_cast<int>(size.y)) * 2;
}

void SdlRenderer::drawNineSlice(SDL_Texture* texture, int texW, int texH, int border, const SDL_FRect& dst,
                                SDL_Point origin) {
    // Corners keep their authored size on the canvas and shrink only when the box is
    // too small to hold two of them.
    const int bx = std::min(border, texW / 2), by = std::min(border, texH / 2);
    const float dx = std::min(bx * canvasScale_, dst.w / 2.0f);
    const float dy = std::min(by * canvasScale_, dst.h / 2.0f);
    const int sx[4] = {0, bx, texW - bx, texW};
    const int sy[4] = {0, by, texH - by, texH};
    // Edges snapped to whole pixels so neighbouring slices meet without a seam.
    // `origin` is subtracted after rounding: a copy made at the box's size matches the screen.
    const float ox = static_cast<float>(origin.x), oy = static_cast<float>(origin.y);
    const float px[4] = {std::round(dst.x) - ox, std::round(dst.x + dx) - ox,
                         std::round(dst.x + dst.w - dx) - ox, std::round(dst.x + dst.w) - ox};
    const float py[4] = {std::round(dst.y) - oy, std::round(dst.y + dy) - oy,
                         std::round(dst.y + dst.h - dy) - oy, std::round(dst.y + dst.h) - oy};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const SDL_FRect out{px[i], py[j], px[i + 1] - px[i], py[j + 1] - py[j]};
            if (src.w <= 0 || src.h <= 0 || out.w <= 0.0f || out.h <= 0.0f) continue;
            SDL_RenderCopyF(renderer_.get(), texture, &src, &out);
        }
    }
}

void SdlRenderer::drawText(const std::string& utf8, const Rect& box, const TextStyle& style,
                           float pixelSize) {
    if (clipEmpty_) return;
    if (partial_ && !redrawing_) {
        if (utf8.empty() || !(pixelSize >= 1.0f)) return;
        Command c;
        c.text = true;
        c.utf8 = utf8;
        c.dst = box;
        c.style = style;
        c.pixelSize = pixelSize;
        // Lines shrink to the box's width but not its height: a taller text overflows it,
        // centred; a box of no width does not bound the text at all.
        const float lines = 1.0f + static_cast<float>(std::count(utf8.begin(), utf8.end(), '\n'));
        const float h = std::max(box.h, lines * pixelSize * 1.5f);
        Rect reach{box.x, box.y + box.h / 2 - h / 2, box.w, h};
        if (!(box.w > 0.0f)) reach = {-1e6f, reach.y, 2e6f, reach.h};
        record(std::move(c), reach);
        return;
    }
    text_.draw(utf8, box, style, pixelSize);
}

TextFit SdlRenderer::fitText(const std::string& utf8, const Rect& box, const TextStyle& style,
                             float pixelSize) {
    return text_.fit(utf8, box, style, pixelSize);
}

void SdlRenderer::setTextLanguage(const std::string& language) { text_.setLanguage(language); }

bool SdlRenderer::applyClip(const std::optional<Rect>& clip) {
    if (partial_ && !redrawing_) return !clip || (clip->w > 0.0f && clip->h > 0.0f);  // recorded, not drawn
    if (!clip && !redrawing_) {
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
        return true;
    }
    SDL_Rect rect = clip ? toPixels(*clip) : *redrawing_;
    if (clip && redrawing_ && !SDL_IntersectRect(&rect, &*redrawing_, &rect)) return false;
    if (rect.w <= 0 || rect.h <= 0) {
        // SDL treats an empty clip differently per driver; draw nothing at all instead.
        return false;
    }
    SDL_RenderSetClipRect(renderer_.get(), &rect);
    return true;
}

void SdlRenderer::setClip(const Rect* clip) {
    clip_ = clip ? std::optional<Rect>(*clip) : std::nullopt;
    clipEmpty_ = !applyClip(clip_);
}

void SdlRenderer::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    SDL_Renderer* r = renderer_.get();
    clip_.reset();
    clipEmpty_ = false;
    SDL_RenderSetClipRect(r, nullptr);
    if (partial_) {
        presentChanges();
        if (keepNext_) {
            keepNext_ = false;
            if (!readTarget(SDL_PIXELFORMAT_RGBA32, 4, kept_, keptW_, keptH_)) kept_.clear();
        }
    } else if (target_ == Target::Window) {
        // The back buffer is undefined once presented: a frame to be read back is
        // copied aside first. Only screenshots pay for that.
        if (keepNext_) {
            keepNext_ = false;
            if (!readTarget(SDL_PIXELFORMAT_RGBA32, 4, kept_, keptW_, keptH_)) kept_.clear();
        }
        SDL_RenderPresent(r);
    } else {
        SDL_RenderFlush(r);
    }
    sprites_.endFrame();
    ++frameNumber_;
    // Swept every second, and at once when copies made since the last sweep would
    // overrun the idle budget.
    if (frameNumber_ % 60 == 0 || scaledBytes_ > sweptBytes_ + idleScaledBudget()) sweepScaled();
    anyFrameFinished_ = true;
}

bool SdlRenderer::readTarget(Uint32 format, int bytesPerPixel, std::vector<uint8_t>& out, int& w, int& h) {
    SDL_Renderer* r = renderer_.get();
    w = 0;
    h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    out.assign(static_cast<size_t>(w) * h * bytesPerPixel, 0);
    const SDL_Rect all{0, 0, w, h};
    const int rc = w > 0 && h > 0 ? SDL_RenderReadPixels(r, &all, format, out.data(), w * bytesPerPixel) : -1;
    if (rc != 0) {
        Log::error(std::string("cannot read the frame back: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRenderer::readRaw(Uint32 format, int bytesPerPixel, std::vector<uint8_t>& out, int& w, int& h) {
    if (!anyFrameFinished_ && !inFrame_) {
        Log::error("cannot read the frame back: nothing has been drawn yet");
        return false;
    }
    if (target_ == Target::Surface || inFrame_) return readTarget(format, bytesPerPixel, out, w, h);
    if (kept_.empty()) {
        Log::error("cannot read the frame back: no frame was kept for it");
        return false;
    }
    // Kept as RGBA32; converted to what the caller asks for.
    w = keptW_;
    h = keptH_;
    out.assign(static_cast<size_t>(w) * h * bytesPerPixel, 0);
    if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, kept_.data(), w * 4, format, out.data(),
                          w * bytesPerPixel) != 0) {
        Log::error(std::string("cannot read the frame back: ") + SDL_GetError());
        return false;
    }
    return true;
}

FramePixels SdlRenderer::readFrame() {
    FramePixels frame;
    std::vector<uint8_t> raw;
    if (!readRaw(SDL_PIXELFORMAT_RGBA32, 4, raw, frame.width, frame.height)) return {};
    frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
    for (size_t i = 0; i < frame.pixels.size(); ++i)
        frame.pixels[i] = Color{raw[i * 4], raw[i * 4 + 1], raw[i * 4 + 2], raw[i * 4 + 3]};
    return frame;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    std::vector<uint8_t> raw;
    int w = 0, h = 0;
    // The screen has no transparency; an opaque PNG says so.
    if (!readRaw(SDL_PIXELFORMAT_RGB24, 3, raw, w, h)) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(raw.data(), w, h, 24, w * 3, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        Log::error(std::string("cannot save the screenshot: ") + SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::error("cannot write the screenshot '" + path + "': " + IMG_GetError());
        return false;
    }
    return true;
}

namespace {
uint64_t mixHash(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; }
uint64_t floatBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
bool sameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
long area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}
}  // namespace

bool SdlRenderer::Command::same(const Command& o) const {
    auto sameClip = [](const std::optional<Rect>& a, const std::optional<Rect>& b) {
        return a.has_value() == b.has_value() && (!a || sameRect(*a, *b));
    };
    return text == o.text && sprite == o.sprite && serial == o.serial && released == o.released &&
           sameRect(dst, o.dst) && tint == o.tint && fill == o.fill && utf8 == o.utf8 &&
           style.size == o.style.size && style.color == o.style.color && style.align == o.style.align &&
           style.bold == o.style.bold && style.heightFloor == o.style.heightFloor &&
           pixelSize == o.pixelSize && sameClip(clip, o.clip);
}

void SdlRenderer::record(Command c, const Rect& reach) {
    // Sampling and rounding reach a pixel beyond the rectangle given.
    Rect r{reach.x - 1, reach.y - 1, reach.w + 2, reach.h + 2};
    if (clip_) r = r.intersect(*clip_);
    const Vec2 size = outputSize();
    const int x0 = std::max(0, static_cast<int>(std::floor(r.x))),
              y0 = std::max(0, static_cast<int>(std::floor(r.y)));
    const int x1 = std::min(static_cast<int>(size.x), static_cast<int>(std::ceil(r.x + r.w)));
    const int y1 = std::min(static_cast<int>(size.y), static_cast<int>(std::ceil(r.y + r.h)));
    if (x1 <= x0 || y1 <= y0) return;  // nothing of it shows
    c.bounds = {x0, y0, x1 - x0, y1 - y0};
    c.clip = clip_;
    uint64_t h = mixHash(1469598103934665603ull, reinterpret_cast<uintptr_t>(c.sprite));
    for (float f : {c.dst.x, c.dst.y, c.dst.w, c.dst.h, c.fill, c.pixelSize}) h = mixHash(h, floatBits(f));
    h = mixHash(h, std::hash<std::string>{}(c.utf8));
    h = mixHash(
        h, (uint64_t{c.tint.r} << 24) | (uint64_t{c.tint.g} << 16) | (uint64_t{c.tint.b} << 8) | c.tint.a);
    c.hash = h;
    frame_.push_back(std::move(c));
}

std::vector<SDL_Rect> SdlRenderer::damage() const {
    // The two frames' commands are paired in order; a pixel no unpaired command touches
    // is made by the same commands in the same order, so it is as it was.
    std::unordered_map<uint64_t, std::vector<int>> before;
    for (int i = 0; i < static_cast<int>(last_.size()); ++i) before[last_[i].hash].push_back(i);
    std::vector<char> paired(last_.size(), 0);
    std::vector<SDL_Rect> out;
    int lastPaired = -1;
    for (const Command& c : frame_) {
        bool found = false;
        if (auto it = before.find(c.hash); it != before.end()) {
            const std::vector<int>& v = it->second;
            for (auto k = std::upper_bound(v.begin(), v.end(), lastPaired); k != v.end(); ++k) {
                if (paired[*k] || last_[*k].provisional || !last_[*k].same(c)) continue;
                paired[*k] = 1;
                lastPaired = *k;
                found = true;
                break;
            }
        }
        if (!found) out.push_back(c.bounds);
    }
    for (size_t i = 0; i < last_.size(); ++i)
        if (!paired[i]) out.push_back(last_[i].bounds);
    // Few rectangles: those that overlap or nearly fill their union become one.
    for (bool merged = true; merged && out.size() > 1;) {
        merged = false;
        for (size_t i = 0; i < out.size() && !merged; ++i)
            for (size_t j = i + 1; j < out.size() && !merged; ++j) {
                const SDL_Rect u = unite(out[i], out[j]);
                if (SDL_HasIntersection(&out[i], &out[j]) ||
                    area(u) <= (area(out[i]) + area(out[j])) * 3 / 2) {
                    out[i] = u;
                    out.erase(out.begin() + static_cast<long>(j));
                    merged = true;
                }
            }
        if (out.size() > 16) {
            for (size_t i = 1; i < out.size(); ++i) out[0] = unite(out[0], out[i]);
            out.resize(1);
        }
    }
    return out;
}

void SdlRenderer::redraw(const SDL_Rect& area) {
    SDL_Renderer* r = renderer_.get();
    redrawing_ = area;
    SDL_RenderSetClipRect(r, &area);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderFillRect(r, &area);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (Command& c : frame_) {
        if (!SDL_HasIntersection(&c.bounds, &area)) continue;
        drawing_ = &c;
        clip_ = c.clip;
        clipEmpty_ = !applyClip(clip_);
        if (clipEmpty_) continue;
        if (c.text)
            text_.draw(c.utf8, c.dst, c.style, c.pixelSize);
        else
            drawNow(c.sprite, c.dst, c.tint, c.fill);
    }
    drawing_ = nullptr;
    redrawing_.reset();
    clip_.reset();
    clipEmpty_ = false;
}

void SdlRenderer::presentChanges() {
    SDL_Renderer* r = renderer_.get();
    SDL_Window* window = SDL_RenderGetWindow(r);
    const Vec2 size = outputSize();
    const SDL_Rect all{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    std::vector<SDL_Rect> areas;
    const bool whole =
        !lastValid_ || size.x != lastSize_.x || size.y != lastSize_.y || !(clear_ == lastClear_);
    if (!whole) {
        areas = damage();
        long changed = 0;
        for (const SDL_Rect& a : areas) changed += area(a);
        if (changed * 2 > area(all))
            areas.clear();  // most of it: drawn whole
        else if (areas.empty())
            areas.push_back(SDL_Rect{0, 0, 0, 0});  // nothing new: shown again as it is
    }
    if (areas.empty()) areas.push_back(all);
    drawnPixels_ = 0;
    for (const SDL_Rect& a : areas)
        if (a.w > 0 && a.h > 0) {
            redraw(a);
            drawnPixels_ += area(a);
        }
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderFlush(r);
    // Asked to draw a picture that has not changed: the window lost it (uncovered).
    if (areas.size() == 1 && areas[0].w == 0)
        SDL_UpdateWindowSurface(window);
    else
        SDL_UpdateWindowSurfaceRects(window, areas.data(), static_cast<int>(areas.size()));
    last_.swap(frame_);
    lastClear_ = clear_;
    lastSize_ = size;
    lastValid_ = true;
}

void SdlRenderer::onDeviceReset() {
    lastValid_ = false;
    for (auto& [key, e] : scaled_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    scaled_.clear();
    scaledBytes_ = sweptBytes_ = 0;
    sprites_.clear();
    text_.clearTextures();
}

FramePixels readFrame(Renderer& renderer) {
    if (auto* sdl = dynamic_cast<SdlRenderer*>(&renderer)) return sdl->readFrame();
    Log::error("readFrame: this renderer was not made by the SDL backend");
    return {};
}

long drawnPixels(Renderer& renderer) {
    auto* sdl = dynamic_cast<SdlRenderer*>(&renderer);
    return sdl ? sdl->drawnPixels() : 0;
}

void drawWholeNextFrame(Renderer& renderer) {
    if (auto* sdl = dynamic_cast<SdlRenderer*>(&renderer)) sdl->drawWholeNextFrame();
}

size_t scaledCopies(Renderer& renderer) {
    auto* sdl = dynamic_cast<SdlRenderer*>(&renderer);
    return sdl ? sdl->scaledCopies() : 0;
}

size_t pictureBytes(Renderer& renderer) {
    auto* sdl = dynamic_cast<SdlRenderer*>(&renderer);
    return sdl ? sdl->pictureBytes() : 0;
}

std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height, const std::string& fontPath,
                                                std::string& error) {
    constexpr int kMaxSide = 16384;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        error = "offscreen size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return nullptr;
    }
    // No subsystem is needed to draw into memory, so this works without any display.
    if (SDL_Init(0) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = std::string("cannot make the offscreen surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("cannot make the offscreen renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(renderer, surface, SdlRenderer::Target::Surface, fontPath);
}

}  // namespace eng::sdl
