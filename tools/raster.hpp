// A tiny supersampling vector rasteriser for the UI art: shapes are signed
// distance functions in output pixels, paints are per-point colour functions,
// and every image is drawn at 4x and box-filtered down. Large images are drawn
// in horizontal bands so memory stays small.
#pragma once

#include "image_kit.hpp"

#include <functional>
#include <numbers>
#include <utility>

namespace ras {

using kit::Image;
using kit::Rgba;

struct Vec {
    float x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float k) { return {a.x * k, a.y * k}; }
inline float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec a) { return std::sqrt(dot(a, a)); }

struct Bounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Bounds grown(float m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
    Bounds moved(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

// A shape: signed distance in output pixels (negative inside) plus bounds.
struct Shape {
    std::function<float(Vec)> sdf;
    Bounds box;
    float operator()(Vec p) const { return sdf(p); }
};

using Paint = std::function<Rgba(Vec)>;

// ---- shapes ---------------------------------------------------------------

inline Shape roundRect(float x0, float y0, float x1, float y1, float r) {
    const Vec c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    const Vec half{(x1 - x0) * 0.5f, (y1 - y0) * 0.5f};
    r = std::min({r, half.x, half.y});
    return {[=](Vec p) {
                const float qx = std::fabs(p.x - c.x) - half.x + r;
                const float qy = std::fabs(p.y - c.y) - half.y + r;
                const float outside = length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
                return outside + std::min(std::max(qx, qy), 0.0f) - r;
            },
            {x0, y0, x1, y1}};
}

inline Shape circle(float cx, float cy, float r) {
    return {[=](Vec p) { return length(p - Vec{cx, cy}) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

inline Shape ellipse(float cx, float cy, float rx, float ry, float angle = 0.0f) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float m = std::max(rx, ry);
    return {[=](Vec p) {
                const Vec d = p - Vec{cx, cy};
                const Vec q{d.x * c + d.y * s, -d.x * s + d.y * c};
                const float k = length({q.x / rx, q.y / ry});
                return (k - 1.0f) * std::min(rx, ry);
            },
            {cx - m, cy - m, cx + m, cy + m}};
}

inline Shape capsule(Vec a, Vec b, float r) {
    return {[=](Vec p) {
                const Vec pa = p - a, ba = b - a;
                const float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f), 0.0f, 1.0f);
                return length(pa - ba * h) - r;
            },
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

// Exact distance to a simple polygon (even-odd inside test).
inline Shape polygon(std::vector<Vec> v, float round = 0.0f) {
    Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec& p : v) {
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return {[v = std::move(v), round](Vec p) {
                float d = dot(p - v[0], p - v[0]);
                float sign = 1.0f;
                for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
                    const Vec e = v[j] - v[i], w = p - v[i];
                    const float h = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
                    const Vec q = w - e * h;
                    d = std::min(d, dot(q, q));
                    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
                }
                return sign * std::sqrt(d) - round;
            },
            b.grown(round)};
}

inline std::vector<Vec> starPoints(float cx, float cy, float outer, float inner, int points = 5) {
    std::vector<Vec> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = -std::numbers::pi_v<float> / 2 + float(i) * std::numbers::pi_v<float> / float(points);
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

// A round-capped arc of a ring: centre, radius, stroke width, angles in radians
// (screen angles, y down), from a0 sweeping to a1 with a0 < a1.
inline Shape arc(Vec c, float radius, float width, float a0, float a1) {
    const Vec e0 = c + Vec{std::cos(a0), std::sin(a0)} * radius;
    const Vec e1 = c + Vec{std::cos(a1), std::sin(a1)} * radius;
    const float hw = width * 0.5f;
    const float reach = radius + hw;
    return {[=](Vec p) {
                const Vec d = p - c;
                float a = std::atan2(d.y, d.x);
                while (a < a0) a += 2 * std::numbers::pi_v<float>;
                if (a <= a1) return std::fabs(length(d) - radius) - hw;
                return std::min(length(p - e0), length(p - e1)) - hw;
            },
            {c.x - reach, c.y - reach, c.x + reach, c.y + reach}};
}

inline Bounds unite(const Bounds& a, const Bounds& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

inline Shape operator|(const Shape& a, const Shape& b) {
    return {[a, b](Vec p) { return std::min(a(p), b(p)); }, unite(a.box, b.box)};
}
inline Shape operator&(const Shape& a, const Shape& b) {
    return {[a, b](Vec p) { return std::max(a(p), b(p)); }, a.box};
}
inline Shape operator-(const Shape& a, const Shape& b) {
    return {[a, b](Vec p) { return std::max(a(p), -b(p)); }, a.box};
}
inline Shape offset(const Shape& a, float dx, float dy) {
    return {[a, dx, dy](Vec p) { return a(p - Vec{dx, dy}); }, a.box.moved(dx, dy)};
}
// Grows (positive) or shrinks a shape; a ring when used with outline().
inline Shape inflate(const Shape& a, float by) {
    return {[a, by](Vec p) { return a(p) - by; }, a.box.grown(std::max(by, 0.0f))};
}
inline Shape outline(const Shape& a, float width) {
    return {[a, width](Vec p) { return std::fabs(a(p)) - width * 0.5f; }, a.box.grown(width)};
}
// Rotates a shape about a point.
inline Shape rotated(const Shape& a, Vec about, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const Bounds& b = a.box;
    const float r = std::max({length(Vec{b.x0, b.y0} - about), length(Vec{b.x1, b.y0} - about),
                              length(Vec{b.x0, b.y1} - about), length(Vec{b.x1, b.y1} - about)});
    return {[a, about, c, s](Vec p) {
                const Vec d = p - about;
                return a(about + Vec{d.x * c + d.y * s, -d.x * s + d.y * c});
            },
            {about.x - r, about.y - r, about.x + r, about.y + r}};
}

// ---- paints ---------------------------------------------------------------

inline Paint solid(Rgba c) {
    return [c](Vec) { return c; };
}

inline Paint vgrad(float y0, Rgba c0, float y1, Rgba c1) {
    return [=](Vec p) { return kit::mix(c0, c1, (p.y - y0) / (y1 - y0)); };
}

// Gradient through several stops along y.
inline Paint vstops(std::vector<std::pair<float, Rgba>> stops) {
    return [stops = std::move(stops)](Vec p) {
        if (p.y <= stops.front().first) return stops.front().second;
        for (size_t i = 1; i < stops.size(); ++i)
            if (p.y <= stops[i].first) {
                const float t = (p.y - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
                return kit::mix(stops[i - 1].second, stops[i].second, t);
            }
        return stops.back().second;
    };
}

inline Paint radial(Vec c, float r, Rgba inner, Rgba outer) {
    return [=](Vec p) { return kit::mix(inner, outer, length(p - c) / r); };
}

// ---- canvas ---------------------------------------------------------------

class Canvas {
public:
    Canvas(int width, int height, int factor, int bandTop, int bandRows)
        : w_(width), h_(height), ss_(factor), top_(bandTop), buf_(width * factor, bandRows * factor) {}

    int width() const { return w_; }
    int height() const { return h_; }
    int factor() const { return ss_; }

    // Hard-edged coverage of one sample from a distance in output pixels.
    float cover(float d) const { return std::clamp(0.5f - d * float(ss_), 0.0f, 1.0f); }

    // Blends fn(point) over every sample inside the bounds.
    void shade(const Bounds& b, const std::function<Rgba(Vec)>& fn) {
        const float f = float(ss_);
        const int sx0 = std::max(0, int(std::floor(b.x0 * f)));
        const int sx1 = std::min(buf_.w, int(std::ceil(b.x1 * f)));
        const int sy0 = std::max(0, int(std::floor(b.y0 * f)) - top_ * ss_);
        const int sy1 = std::min(buf_.h, int(std::ceil(b.y1 * f)) - top_ * ss_);
        for (int sy = sy0; sy < sy1; ++sy) {
            const float y = (float(sy + top_ * ss_) + 0.5f) / f;
            for (int sx = sx0; sx < sx1; ++sx) {
                const Rgba c = fn({(float(sx) + 0.5f) / f, y});
                if (c.a > 0.0f) kit::blendOver(buf_.at(sx, sy), c);
            }
        }
    }

    // Fills a shape with a paint, with an antialiased (or blurred) edge.
    void fill(const Shape& s, const Paint& paint, float alpha = 1.0f) {
        shade(s.box.grown(1.0f), [&](Vec p) {
            const float k = cover(s(p)) * alpha;
            return k > 0.0f ? kit::scaled(paint(p), k) : Rgba{};
        });
    }

    // A blurred fill: edge falls off like a Gaussian of the given sigma.
    void blur(const Shape& s, const Paint& paint, float sigma, float alpha = 1.0f) {
        shade(s.box.grown(sigma * 3.5f), [&](Vec p) {
            const float k = soft(s(p), sigma) * alpha;
            return k > 0.002f ? kit::scaled(paint(p), k) : Rgba{};
        });
    }

    // Paints where both `s` and `clip` cover: gloss, inner bevels.
    void fillClipped(const Shape& s, const Shape& clip, const Paint& paint, float alpha = 1.0f) {
        shade(s.box.grown(1.0f), [&](Vec p) {
            const float k = cover(s(p)) * cover(clip(p)) * alpha;
            return k > 0.0f ? kit::scaled(paint(p), k) : Rgba{};
        });
    }

    // Shadow cast inside a shape by its own edge, offset by (dx, dy).
    void innerShadow(const Shape& s, float dx, float dy, float sigma, Rgba colour) {
        shade(s.box.grown(1.0f), [&](Vec p) {
            const float in = cover(s(p));
            if (in <= 0.0f) return Rgba{};
            const float lit = soft(s(p - Vec{dx, dy}), sigma);
            return kit::scaled(colour, in * (1.0f - lit));
        });
    }

    // Draws a mask already at this canvas's sample resolution with its
    // top-left at (x, y) in output pixels; colour from the paint.
    void mask(const Image& m, float x, float y, const Paint& paint, float alpha = 1.0f) {
        const float f = float(ss_);
        const int ox = int(std::lround(x * f)), oy = int(std::lround(y * f));
        shade({x, y, x + float(m.w) / f + 1, y + float(m.h) / f + 1}, [&](Vec p) {
            const int mx = int(std::floor(p.x * f)) - ox;
            const int my = int(std::floor(p.y * f)) - oy;
            if (mx < 0 || my < 0 || mx >= m.w || my >= m.h) return Rgba{};
            const float k = m.at(mx, my).a * alpha;
            return k > 0.0f ? kit::scaled(paint(p), k) : Rgba{};
        });
    }

    // Draws a colour image already at sample resolution, top-left at (x, y).
    void image(const Image& img, float x, float y, float alpha = 1.0f) {
        const float f = float(ss_);
        const int ox = int(std::lround(x * f)), oy = int(std::lround(y * f));
        shade({x, y, x + float(img.w) / f + 1, y + float(img.h) / f + 1}, [&](Vec p) {
            const int mx = int(std::floor(p.x * f)) - ox;
            const int my = int(std::floor(p.y * f)) - oy;
            if (mx < 0 || my < 0 || mx >= img.w || my >= img.h) return Rgba{};
            return kit::scaled(img.at(mx, my), alpha);
        });
    }

    static float soft(float d, float sigma) {
        return 0.5f * std::erfc(d / (sigma * std::numbers::sqrt2_v<float>));
    }

    const Image& samples() const { return buf_; }

private:
    int w_, h_, ss_, top_;
    Image buf_;
};

// Renders an image of w x h by calling draw once per band of rows.
inline Image render(int w, int h, const std::function<void(Canvas&)>& draw, int factor = 4) {
    const size_t budget = size_t(4) << 20;  // samples per band (16 bytes each)
    const int rows = std::clamp(int(budget / (size_t(w) * size_t(factor * factor))), 1, h);
    Image out(w, h);
    for (int top = 0; top < h; top += rows) {
        const int n = std::min(rows, h - top);
        Canvas canvas(w, h, factor, top, n);
        draw(canvas);
        const Image band = kit::shrinkBy(canvas.samples(), factor);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < w; ++x) out.at(x, top + y) = band.at(x, y);
    }
    return out;
}

}  // namespace ras
