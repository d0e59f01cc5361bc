// Small value types shared by the whole engine.
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// The running world's "screen changed" flag, pointed there by that world (null while
// none runs). Inline: every write of a shown value marks it.
inline bool* currentScreenChanged = nullptr;
inline void markCurrentScreenChanged() {
    if (currentScreenChanged) *currentScreenChanged = true;
}

struct Vec2 {
    float x = 0, y = 0;
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Moves `from` toward `to` by at most `maxStep`, landing exactly on `to` when closer.
inline Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float len = d.length();
    if (len <= maxStep || len == 0.0f) return to;
    return from + d * (maxStep / len);
}

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color&) const = default;
};

// The colour a fraction t (0..1) of the way from a to b.
constexpr Color mix(Color a, Color b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Axis-aligned rectangle; x,y is the lower-left corner in canvas units (y up),
// or the upper-left corner in pixels (y down) where a backend says so.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
    bool overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    Rect intersect(const Rect& o) const {
        float nx = std::max(x, o.x), ny = std::max(y, o.y);
        float nr = std::min(x + w, o.x + o.w), nt = std::min(y + h, o.y + o.h);
        return {nx, ny, std::max(0.0f, nr - nx), std::max(0.0f, nt - ny)};
    }
};

// A picture made at run time (a downloaded image, say): its encoded PNG or JPEG bytes
// and its size in pixels. Sprites cut from it share it. Its owner may release it at
// once; from then on it holds nothing and no renderer shows it again.
class Texture {
public:
    using Pixels = std::shared_ptr<const std::vector<uint8_t>>;
    Texture(std::string name, int width, int height, std::vector<uint8_t> encoded)
        : name_(std::move(name)), width_(width), height_(height), encoded_(std::move(encoded)) {}
    // Already decoded: `pixels` holds width x height RGBA pixels, four bytes each,
    // row after row, shared with whoever else keeps the same picture. A renderer
    // uploads them as they are, with no decoding on the frame.
    Texture(std::string name, int width, int height, Pixels pixels)
        : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)) {}
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& encoded() const { return encoded_; }
    // Null unless made from decoded pixels (and not released).
    const Pixels& pixels() const { return pixels_; }
    bool released() const { return released_; }
    void release() {
        if (!released_) markCurrentScreenChanged();  // what showed it now shows nothing
        released_ = true;
        std::vector<uint8_t>().swap(encoded_);
        pixels_.reset();
    }

private:
    std::string name_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> encoded_;
    Pixels pixels_;
    bool released_ = false;
};
using TextureRef = std::shared_ptr<Texture>;

// A picture. Identity matters: two images show "the same sprite" only when they
// hold the very same Sprite object. Pixels are decoded by the renderer on first use.
struct Sprite {
    std::string name;
    std::string path;              // file on disk, or empty when `encoded` holds the bytes
    std::vector<uint8_t> encoded;  // PNG/JPEG bytes for sprites made at run time
    int sliceBorder = 0;           // nine-slice border in source pixels (0: stretch)

    // A sprite cut from a run-time texture: `rect` in the texture's pixels, `pivot` as
    // a fraction of the rectangle, and its size in world units is rect / pixelsPerUnit.
    TextureRef texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    static std::shared_ptr<const Sprite> create(TextureRef texture, Rect rect, Vec2 pivot,
                                                float pixelsPerUnit) {
        auto s = std::make_shared<Sprite>();
        if (texture) s->name = texture->name();
        s->texture = std::move(texture);
        s->rect = rect;
        s->pivot = pivot;
        s->pixelsPerUnit = pixelsPerUnit;
        return s;
    }
    Vec2 sizeInUnits() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
    // The pivot in pixels from the rectangle's corner.
    Vec2 pivotPixels() const { return {rect.w * pivot.x, rect.h * pivot.y}; }
};
using SpriteRef = std::shared_ptr<const Sprite>;

struct AudioClip {
    std::string name;
    std::string path;
};
using ClipRef = std::shared_ptr<const AudioClip>;

enum class HAlign { Left, Center, Right };

struct TextStyle {
    float size = 48;  // canvas units
    Color color{40, 40, 40, 255};
    HAlign align = HAlign::Center;
    bool bold = true;
    // A text taller than its box shrinks to fit it, down to this share of the size asked
    // for; 1: never (the text may stand out of its box above and below).
    float heightFloor = 1.0f;
};

}  // namespace eng
