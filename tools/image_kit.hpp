// Small image toolkit shared by the build-time art tools: a premultiplied
// float RGBA image, a filtered resampler, emoji rasterising and PNG output.
// Header-only so every tool stays a single translation unit.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kit {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

// Straight-alpha colour from 0xRRGGBB plus alpha, premultiplied on the way in.
inline Rgba rgb(uint32_t hex, float alpha = 1.0f) {
    const float r = float((hex >> 16) & 0xFF) / 255.0f;
    const float g = float((hex >> 8) & 0xFF) / 255.0f;
    const float b = float(hex & 0xFF) / 255.0f;
    return {r * alpha, g * alpha, b * alpha, alpha};
}

inline Rgba mix(const Rgba& a, const Rgba& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline Rgba scaled(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px;

    Image() = default;
    Image(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height)) {}

    Rgba& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    const Rgba& at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Source-over of a premultiplied colour onto a premultiplied pixel.
inline void blendOver(Rgba& dst, const Rgba& src) {
    const float k = 1.0f - src.a;
    dst.r = src.r + dst.r * k;
    dst.g = src.g + dst.g * k;
    dst.b = src.b + dst.b * k;
    dst.a = src.a + dst.a * k;
}

inline Image fromSurface(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) throw std::runtime_error(std::string("cannot convert surface: ") + SDL_GetError());
    Image img(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            const float a = row[x * 4 + 3] / 255.0f;
            img.at(x, y) = {row[x * 4] / 255.0f * a, row[x * 4 + 1] / 255.0f * a, row[x * 4 + 2] / 255.0f * a,
                            a};
        }
    }
    SDL_FreeSurface(rgba);
    return img;
}

// Bounding box of pixels whose alpha exceeds the threshold; w == 0 when empty.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

inline Box opaqueBounds(const Image& img, float threshold = 1.0f / 255.0f) {
    int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.at(x, y).a > threshold) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

inline Image crop(const Image& img, const Box& b) {
    Image out(b.w, b.h);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) out.at(x, y) = img.at(b.x + x, b.y + y);
    return out;
}

// One axis of a separable resample. Cubic (Catmull-Rom) weights, widened when
// shrinking so every source pixel contributes: stays crisp up close and does
// not alias when it shrinks. Works on premultiplied data so edges keep no fringe.
inline Image resampleAxis(const Image& src, int newLen, bool horizontal) {
    const int srcLen = horizontal ? src.w : src.h;
    const int other = horizontal ? src.h : src.w;
    Image out = horizontal ? Image(newLen, other) : Image(other, newLen);
    const double scale = double(newLen) / double(srcLen);
    const double support = scale < 1.0 ? 2.0 / scale : 2.0;
    const double stretch = scale < 1.0 ? scale : 1.0;
    auto cubic = [](double t) {
        t = std::fabs(t);
        if (t < 1.0) return 1.5 * t * t * t - 2.5 * t * t + 1.0;
        if (t < 2.0) return -0.5 * t * t * t + 2.5 * t * t - 4.0 * t + 2.0;
        return 0.0;
    };
    for (int i = 0; i < newLen; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = int(std::floor(centre - support));
        const int hi = int(std::ceil(centre + support));
        std::vector<std::pair<int, double>> taps;
        double total = 0.0;
        for (int s = lo; s <= hi; ++s) {
            const double wgt = cubic((s - centre) * stretch);
            if (wgt == 0.0) continue;
            taps.emplace_back(std::clamp(s, 0, srcLen - 1), wgt);
            total += wgt;
        }
        for (int o = 0; o < other; ++o) {
            double r = 0, g = 0, b = 0, a = 0;
            for (const auto& [s, wgt] : taps) {
                const Rgba& p = horizontal ? src.at(s, o) : src.at(o, s);
                r += p.r * wgt;
                g += p.g * wgt;
                b += p.b * wgt;
                a += p.a * wgt;
            }
            // Cubic lobes overshoot; clamp back into a valid premultiplied pixel.
            float fa = float(std::clamp(a / total, 0.0, 1.0));
            Rgba px{float(std::clamp(r / total, 0.0, double(fa))),
                    float(std::clamp(g / total, 0.0, double(fa))),
                    float(std::clamp(b / total, 0.0, double(fa))), fa};
            (horizontal ? out.at(i, o) : out.at(o, i)) = px;
        }
    }
    return out;
}

inline Image resample(const Image& src, int newW, int newH) {
    return resampleAxis(resampleAxis(src, newW, true), newH, false);
}

// Box-filter shrink by an integer factor: the supersampling resolve.
inline Image shrinkBy(const Image& src, int factor) {
    Image out(src.w / factor, src.h / factor);
    const float inv = 1.0f / float(factor * factor);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            Rgba sum;
            for (int sy = 0; sy < factor; ++sy)
                for (int sx = 0; sx < factor; ++sx) {
                    const Rgba& p = src.at(x * factor + sx, y * factor + sy);
                    sum.r += p.r;
                    sum.g += p.g;
                    sum.b += p.b;
                    sum.a += p.a;
                }
            out.at(x, y) = scaled(sum, inv);
        }
    return out;
}

// Places an image, scaled to fit inside (boxW x boxH) keeping its aspect,
// centred on a transparent canvas of (w x h).
inline Image fitCentred(const Image& src, int w, int h, int boxW, int boxH) {
    const double k = std::min(double(boxW) / src.w, double(boxH) / src.h);
    const int nw = std::max(1, int(std::lround(src.w * k)));
    const int nh = std::max(1, int(std::lround(src.h * k)));
    Image scaledImg = resample(src, nw, nh);
    Image out(w, h);
    const int ox = (w - nw) / 2;
    const int oy = (h - nh) / 2;
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x)
            if (ox + x >= 0 && ox + x < w && oy + y >= 0 && oy + y < h)
                out.at(ox + x, oy + y) = scaledImg.at(x, y);
    return out;
}

inline Image loadPng(const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) throw std::runtime_error("cannot read " + file.string() + ": " + IMG_GetError());
    Image img = fromSurface(s);
    SDL_FreeSurface(s);
    return img;
}

inline void savePng(const Image& img, const std::filesystem::path& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(std::string("cannot create surface: ") + SDL_GetError());
    for (int y = 0; y < img.h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < img.w; ++x) {
            const Rgba& p = img.at(x, y);
            const float a = std::clamp(p.a, 0.0f, 1.0f);
            auto chan = [a](float v) {
                const float straight = a > 0.0f ? v / a : 0.0f;
                return uint8_t(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255.0f));
            };
            row[x * 4 + 0] = chan(p.r);
            row[x * 4 + 1] = chan(p.g);
            row[x * 4 + 2] = chan(p.b);
            row[x * 4 + 3] = uint8_t(std::lround(a * 255.0f));
        }
    }
    std::filesystem::create_directories(path.parent_path());
    const int rc = IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("cannot write " + path.string() + ": " + IMG_GetError());
}

inline std::string utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

// Opens the colour emoji font at its only bitmap strike.
inline TTF_Font* openEmojiFont(const std::string& path) {
    if (!std::filesystem::exists(path))
        throw std::runtime_error("emoji font not found: " + path + " (install fonts-noto-color-emoji)");
    TTF_Font* font = TTF_OpenFont(path.c_str(), 109);
    if (!font) throw std::runtime_error("cannot open emoji font " + path + ": " + TTF_GetError());
    return font;
}

// Rasterises one emoji code point and crops it to its visible pixels.
// Refuses code points the font lacks and glyphs that come out blank, so a
// font without the glyph can never slip a tofu box into the game.
inline Image renderEmoji(TTF_Font* font, char32_t cp, const std::string& what) {
    if (!TTF_GlyphIsProvided32(font, Uint32(cp)))
        throw std::runtime_error("emoji font has no glyph for '" + what + "'");
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8(cp).c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) throw std::runtime_error("cannot render '" + what + "': " + TTF_GetError());
    Image img = fromSurface(s);
    SDL_FreeSurface(s);
    const Box b = opaqueBounds(img, 8.0f / 255.0f);
    if (b.w == 0) throw std::runtime_error("glyph for '" + what + "' rendered empty");
    return crop(img, b);
}

// A glyph the font draws as its fallback box looks identical to the fallback
// for a code point no font maps; used to catch tofu that still has pixels.
inline bool sameImage(const Image& a, const Image& b) {
    if (a.w != b.w || a.h != b.h) return false;
    for (size_t i = 0; i < a.px.size(); ++i)
        if (std::fabs(a.px[i].a - b.px[i].a) > 0.02f || std::fabs(a.px[i].r - b.px[i].r) > 0.02f)
            return false;
    return true;
}

// Colour spread of an image: tofu boxes are flat single-colour outlines,
// real colour emoji are not.
inline bool isColourful(const Image& img) {
    float minR = 1, maxR = 0, minG = 1, maxG = 0, minB = 1, maxB = 0;
    for (const Rgba& p : img.px) {
        if (p.a < 0.5f) continue;
        const float r = p.r / p.a, g = p.g / p.a, b = p.b / p.a;
        minR = std::min(minR, r), maxR = std::max(maxR, r);
        minG = std::min(minG, g), maxG = std::max(maxG, g);
        minB = std::min(minB, b), maxB = std::max(maxB, b);
    }
    return (maxR - minR) + (maxG - minG) + (maxB - minB) > 0.15f;
}

// Keeps SDL away from any display: the tools run on build machines.
struct SdlSession {
    SdlSession() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init failed: ") + TTF_GetError());
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
            throw std::runtime_error(std::string("IMG_Init failed: ") + IMG_GetError());
    }
    ~SdlSession() {
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

}  // namespace kit
