// Values that show on screen. Writing a different value to one marks the running
// world's screen changed, so a frame in which none was written is neither walked nor
// drawn. They read like the plain values they hold (a Drawn<float> is a float, a
// DrawnVec3 has x, y and z). A copy is a value of its own: writing to it marks the
// screen changed too, so take the plain value (Vec3 p = o.localPosition) to work on.
// They are made from a value only explicitly, so `c ? value : drawn` is the value.
#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "engine/types.h"

namespace eng {

// Writes go through the assignment from `const T&`, which compares first and marks the screen only
// on a difference. Construction marks nothing. Reads hand out const references, so the held value
// is not changed past that check.
template <class T>
class Drawn {
public:
    constexpr Drawn() = default;
    constexpr explicit Drawn(T v) : v_(std::move(v)) {}
    Drawn(const Drawn&) = default;
    // The default copy assignment would overwrite v_ without the comparison. No move is declared,
    // so moving from another Drawn ends up here too.
    Drawn& operator=(const Drawn& o) { return *this = o.v_; }
    Drawn& operator=(const T& v) {
        // T needs only ==. A NaN differs from itself, so writing one marks the screen each time,
        // while 0 over -0 counts as equal and leaves the old value.
        if (!(v_ == v)) {
            v_ = v;
            markCurrentScreenChanged();
        }
        return *this;
    }
    operator const T&() const { return v_; }
    const T& value() const { return v_; }
    template <class U>
    Drawn& operator+=(const U& d) {
        // The sum is worked out in the type `v_ + d` has and only then narrowed: a Drawn<uint8_t>
        // at 250 plus 10 gives 260, stored as 4. A step that leaves the value equal marks nothing.
        return *this = static_cast<T>(v_ + d);
    }
    template <class U>
    Drawn& operator-=(const U& d) {
        return *this = static_cast<T>(v_ - d);
    }
    template <class U>
    Drawn& operator*=(const U& d) {
        return *this = static_cast<T>(v_ * d);
    }
    template <class U>
    Drawn& operator/=(const U& d) {
        return *this = static_cast<T>(v_ / d);
    }

private:
    T v_{};
};

// Each part marks the screen on its own, so writing x alone is noticed as well as a whole vector.
struct DrawnVec2 {
    Drawn<float> x, y;
    constexpr DrawnVec2() = default;
    constexpr explicit DrawnVec2(Vec2 v) : x(v.x), y(v.y) {}
    DrawnVec2(const DrawnVec2&) = default;
    // Goes through value() to reach the overload for a plain Vec2; assigning `o` itself would call
    // this operator again without end.
    DrawnVec2& operator=(const DrawnVec2& o) { return *this = o.value(); }
    DrawnVec2& operator=(Vec2 v) {
        x = v.x;
        y = v.y;
        return *this;
    }
    operator Vec2() const { return value(); }
    Vec2 value() const { return {x, y}; }
};

struct DrawnVec3 {
    Drawn<float> x, y, z;
    constexpr DrawnVec3() = default;
    constexpr explicit DrawnVec3(Vec3 v) : x(v.x), y(v.y), z(v.z) {}
    DrawnVec3(const DrawnVec3&) = default;
    DrawnVec3& operator=(const DrawnVec3& o) { return *this = o.value(); }
    DrawnVec3& operator=(Vec3 v) {
        x = v.x;
        y = v.y;
        z = v.z;
        return *this;
    }
    // From (1, 2, 3), adding (0, 5, 0) writes all three parts but only y differs, so the screen is
    // marked once.
    DrawnVec3& operator+=(Vec3 d) { return *this = value() + d; }
    DrawnVec3& operator-=(Vec3 d) { return *this = value() - d; }
    operator Vec3() const { return value(); }
    Vec3 value() const { return {x, y, z}; }
    Vec3 operator+(const Vec3& o) const { return value() + o; }
    Vec3 operator-(const Vec3& o) const { return value() - o; }
    Vec3 operator*(float s) const { return value() * s; }
    bool operator==(const Vec3& o) const { return value() == o; }
    bool operator==(const DrawnVec3& o) const { return value() == o.value(); }
    float length() const { return value().length(); }
};

// Starts as opaque white. The four channels are compared one by one, so a fade that changes just
// `a` is enough to mark the screen.
struct DrawnColor {
    Drawn<uint8_t> r{255}, g{255}, b{255}, a{255};
    constexpr DrawnColor() = default;
    constexpr explicit DrawnColor(Color c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
    DrawnColor(const DrawnColor&) = default;
    DrawnColor& operator=(const DrawnColor& o) { return *this = o.value(); }
    DrawnColor& operator=(Color c) {
        r = c.r;
        g = c.g;
        b = c.b;
        a = c.a;
        return *this;
    }
    operator Color() const { return value(); }
    Color value() const { return {r, g, b, a}; }
    bool operator==(const Color& o) const { return value() == o; }
    bool operator==(const DrawnColor& o) const { return value() == o.value(); }
};

// A style field has to appear in the constructor, the assignment and value() alike: left out of
// one, it would be lost on that path.
struct DrawnTextStyle {
    Drawn<float> size{48};
    DrawnColor color{Color{40, 40, 40, 255}};
    Drawn<HAlign> align{HAlign::Center};
    Drawn<bool> bold{true};
    constexpr DrawnTextStyle() = default;
    explicit DrawnTextStyle(const TextStyle& s)
        : size(s.size), color(s.color), align(s.align), bold(s.bold) {}
    DrawnTextStyle(const DrawnTextStyle&) = default;
    DrawnTextStyle& operator=(const DrawnTextStyle& o) { return *this = o.value(); }
    DrawnTextStyle& operator=(const TextStyle& s) {
        size = s.size;
        color = s.color;
        align = s.align;
        bold = s.bold;
        return *this;
    }
    operator TextStyle() const { return value(); }
    // C++ wants designated initialisers in the order TextStyle declares its members.
    TextStyle value() const { return {.size = size, .color = color, .align = align, .bold = bold}; }
};

// A shared picture: reads as the pointer it holds.
class DrawnSprite {
public:
    DrawnSprite() = default;
    DrawnSprite(SpriteRef s) : v_(std::move(s)) {}
    DrawnSprite(std::nullptr_t) {}
    DrawnSprite(const DrawnSprite&) = default;
    DrawnSprite& operator=(const DrawnSprite& o) { return *this = o.v_; }
    DrawnSprite& operator=(SpriteRef s) {
        // Compares the references, not the pictures: the same sprite set again marks nothing, and
        // a change inside the sprite is not seen here.
        if (v_ != s) {
            v_ = std::move(s);
            markCurrentScreenChanged();
        }
        return *this;
    }
    operator const SpriteRef&() const { return v_; }
    const SpriteRef& value() const { return v_; }
    const Sprite* get() const { return v_.get(); }
    const Sprite* operator->() const { return v_.get(); }
    explicit operator bool() const { return v_ != nullptr; }
    // Its own comparison, so comparing two of them is not ambiguous with the reversed one.
    bool operator==(const DrawnSprite& o) const { return v_ == o.v_; }
    bool operator==(const SpriteRef& o) const { return v_ == o; }
    bool operator==(std::nullptr_t) const { return v_ == nullptr; }

private:
    SpriteRef v_;
};

// A shown text: reads as the string it holds.
class DrawnString {
public:
    DrawnString() = default;
    DrawnString(std::string s) : v_(std::move(s)) {}
    // `s` must not be null, as std::string cannot be made from a null pointer.
    DrawnString(const char* s) : v_(s) {}
    DrawnString(const DrawnString&) = default;
    DrawnString& operator=(const DrawnString& o) { return *this = o.v_; }
    DrawnString& operator=(std::string s) {
        if (v_ != s) {
            v_ = std::move(s);
            markCurrentScreenChanged();
        }
        return *this;
    }
    // Needed for literals: a `const char*` converts equally well to std::string and DrawnString,
    // so without this overload the assignment would be ambiguous.
    DrawnString& operator=(const char* s) { return *this = std::string(s); }
    // Builds the whole new text and assigns it, so the comparison still applies: appending an
    // empty text marks nothing.
    DrawnString& operator+=(std::string_view s) { return *this = v_ + std::string(s); }
    operator const std::string&() const { return v_; }
    // The view points into v_, so it must not be kept across a write that changes the text.
    operator std::string_view() const { return v_; }
    const std::string& value() const { return v_; }
    const std::string* operator->() const { return &v_; }
    bool empty() const { return v_.empty(); }
    size_t size() const { return v_.size(); }
    const char* c_str() const { return v_.c_str(); }
    std::string::const_iterator begin() const { return v_.begin(); }
    std::string::const_iterator end() const { return v_.end(); }
    size_t find(std::string_view s, size_t pos = 0) const { return v_.find(s, pos); }
    size_t find(char c, size_t pos = 0) const { return v_.find(c, pos); }
    // Throws std::out_of_range when `pos` is past the end; `pos` equal to size() gives an empty
    // string.
    std::string substr(size_t pos, size_t n = std::string::npos) const { return v_.substr(pos, n); }
    friend bool operator==(const DrawnString& a, const DrawnString& b) { return a.v_ == b.v_; }
    friend bool operator==(const DrawnString& a, const std::string& b) { return a.v_ == b; }
    friend bool operator==(const DrawnString& a, const char* b) { return a.v_ == b; }
    friend std::string operator+(const DrawnString& a, std::string_view b) { return a.v_ + std::string(b); }
    friend std::string operator+(std::string_view a, const DrawnString& b) { return std::string(a) + b.v_; }

private:
    std::string v_;
};

}  // namespace eng
