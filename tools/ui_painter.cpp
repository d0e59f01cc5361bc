// Paints the game's UI sprites, its own ad creatives and the tutorial hand.
//
//   tt_ui_painter --out DIR --ui-font Comfortaa-Bold.ttf --emoji-font NotoColorEmoji.ttf
//                 --font-out FILE
//
// Writes DIR/<sprite>.png, DIR/slices.json (sprite -> nine-slice border in
// pixels, 0 when the sprite is not stretched) and copies the UI font to
// --font-out. All vector art is drawn 4x supersampled and box-filtered down.
#include "raster.hpp"
#include "tool_main.hpp"

#include <fstream>
#include <future>
#include <iostream>
#include <map>

namespace {

using namespace ras;
using kit::rgb;

// Half the width and height, each pixel the mean of the four it covers (the pixels
// are premultiplied, so edges keep their colour).
Image halved(const Image& img) {
    // The size is rounded up, so an odd last column or row still gets a pixel: 1080 x 168 gives
    // 540 x 84, while a width of 5 gives 3.
    Image out((img.w + 1) / 2, (img.h + 1) / 2);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            Rgba sum{0, 0, 0, 0};
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = 2 * x + dx, sy = 2 * y + dy;
                    // On an odd size the last pixel reaches past the source, and those samples are
                    // skipped. The sample at (2x, 2y) is inside whenever (x, y) is in the output,
                    // so n is at least 1.
                    if (sx >= img.w || sy >= img.h) continue;
                    const Rgba& p = img.at(sx, sy);
                    sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, sum.a + p.a};
                    ++n;
                }
            // Dividing by the samples found, not by a fixed four, keeps an odd edge from fading:
            // there n is 2, or 1 in the corner.
            out.at(x, y) = kit::scaled(sum, 1.0f / static_cast<float>(n));
        }
    return out;
}

// Samples along each side of an output pixel, so 16 per pixel. Fonts::make multiplies text sizes
// by it, drawText divides by it, and run() hands it to ras::render; the three must agree or the
// text comes out at the wrong scale.
constexpr int kSS = 4;

// ---- shared looks ---------------------------------------------------------

const Rgba kShadow = rgb(0x1E2B3C);

// The shadow is the shape itself moved down by dy and blurred. It has to be drawn before the shape
// is filled, or it would darken the face instead of showing round it.
void dropShadow(Canvas& c, const Shape& s, float dy, float sigma, float alpha) {
    c.blur(offset(s, 0, dy), solid(kShadow), sigma, alpha);
}

// Top gloss: a soft white band across the upper part of a face.
void gloss(Canvas& c, const Shape& band, const Shape& face, float y0, float y1, float strength) {
    // The band fades from full strength at y0 to 12% of it at y1: a strength of 0.3 ends at 0.036.
    // The clip to the face keeps a band wider than the face from spilling over its edge.
    c.fillClipped(band, face, vgrad(y0, rgb(0xFFFFFF, strength), y1, rgb(0xFFFFFF, strength * 0.12f)));
}

// Deterministic random numbers: the same art on every build machine.
struct Rng {
    // The state must not start at 0: shifts and exclusive-ors of 0 give 0 again, so next() would
    // return 0 for good.
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed) {}
    uint32_t next() {
        // A xorshift step. The numbers depend on how many were drawn before, so one more or one
        // fewer call changes everything painted after it from the same generator.
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Takes one of a million even steps from lo to just short of hi: with lo 24 and hi 150, a
    // remainder of 500000 gives 87.
    float uniform(float lo, float hi) { return lo + (hi - lo) * float(next() % 1000000u) / 1000000.0f; }
};

// ---- text -----------------------------------------------------------------

struct Text {
    // The rim is a second rendering of the same string with a fatter outline, to be laid under the
    // fill. It stays empty when no rim is asked for, so test rimPx before using it.
    Image fill, rim;     // masks at sample resolution
    int rimPx = 0;       // rim width in samples
    // The rim is not counted here: centring and left alignment go by the letters alone, and the
    // rim sticks out by rimPx / kSS on each side.
    float w = 0, h = 0;  // fill size in output pixels
};

// Turns strings into masks and owns the opened fonts, one per size, until it is destroyed. The
// fonts must be closed while SDL_ttf is still running, so an object of this class has to go before
// the SDL session does.
class Fonts {
public:
    explicit Fonts(std::string path) : path_(std::move(path)) {}
    ~Fonts() {
        for (auto& [k, f] : open_) TTF_CloseFont(f);
    }
    // A copy would hold the same font pointers, and both destructors would close them.
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Sizes come in as output pixels and are turned into samples: pt 128 opens the font at 512,
    // and a rim of 9 becomes 36 samples. It changes the font cache and the outline setting of a
    // shared font, so it must not run on several threads at once.
    Text make(float pt, const std::string& s, float rimPx) {
        Text t;
        TTF_Font* f = font(int(std::lround(pt * kSS)));
        t.fill = render(f, s, 0);
        t.w = float(t.fill.w) / kSS;
        t.h = float(t.fill.h) / kSS;
        if (rimPx > 0) {
            t.rimPx = int(std::lround(rimPx * kSS));
            t.rim = render(f, s, t.rimPx);
        }
        return t;
    }

private:
    // Opens a size on first use and hands out the same font afterwards. The pointer stays owned by
    // the map, so callers must not close it.
    TTF_Font* font(int px) {
        auto it = open_.find(px);
        if (it != open_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(path_.c_str(), px);
        // Throwing before the map is touched means a failed open leaves no null entry for a later
        // call or the destructor to find.
        if (!f) throw std::runtime_error("cannot open UI font " + path_ + ": " + TTF_GetError());
        open_[px] = f;
        return f;
    }
    static Image render(TTF_Font* f, const std::string& s, int outlinePx) {
        // The outline is a setting of the font, not of the call, and the font is shared through
        // the cache. It is therefore put back to 0 straight after rendering, ahead of the null
        // check, so that even a failure leaves the font plain.
        TTF_SetFontOutline(f, outlinePx);
        // The text is rendered in white because it serves as a mask; its colour comes from the
        // paint given to drawText.
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
        TTF_SetFontOutline(f, 0);
        if (!surf) throw std::runtime_error("cannot render text '" + s + "': " + TTF_GetError());
        Image img = kit::fromSurface(surf);
        SDL_FreeSurface(surf);
        return img;
    }

    std::string path_;
    // Keyed by the size in samples, which is the output size times kSS, so texts of equal size
    // share one font whatever their rims.
    std::map<int, TTF_Font*> open_;
};

// Draws text centred on (cx, cy): drop shadow, rim, then the fill.
void drawText(Canvas& c, const Text& t, float cx, float cy, const Paint& fill, Rgba rim, float shadowDy = 0,
              float shadowAlpha = 0.3f) {
    const float x = cx - t.w * 0.5f, y = cy - t.h * 0.5f;
    // The rim mask is larger than the fill by the outline on every side. Starting it r further up
    // and to the left puts its letters exactly under the fill's.
    const float r = float(t.rimPx) / kSS;
    // The shadow is cast by the widest mask there is: the rim if the text has one, otherwise the
    // fill. A shadowDy of 0 means no shadow in both cases.
    if (t.rimPx > 0) {
        if (shadowDy > 0) c.mask(t.rim, x - r, y - r + shadowDy, solid(kShadow), shadowAlpha);
        c.mask(t.rim, x - r, y - r, solid(rim));
    } else if (shadowDy > 0) {
        c.mask(t.fill, x, y + shadowDy, solid(kShadow), shadowAlpha);
    }
    // The fill goes on last, since the rim mask covers the letters' insides as well as their edge.
    c.mask(t.fill, x, y, fill);
}

// ---- UI pieces ------------------------------------------------------------

void paintTile(Canvas& c) {
    // The face ends at 150 and the body at 160, so the 10 pixels of body left showing below the
    // face read as the tile's thickness. The body must be filled first, because the face covers
    // the rest of it.
    const Shape face = roundRect(6, 4, 154, 150, 30);
    const Shape body = roundRect(6, 4, 154, 160, 30);
    // The shadow is 3 pixels narrower than the tile on each side and ends at 162 after its shift.
    // That leaves 6 pixels, two sigmas, to fade out before the canvas ends at 168.
    dropShadow(c, roundRect(9, 12, 151, 160, 30), 2, 3.0f, 0.38f);
    c.fill(body, vgrad(120, rgb(0xE6CDA4), 160, rgb(0xC9A071)));
    c.fill(outline(body, 1.5f), solid(rgb(0xB38A5B, 0.55f)));
    c.fill(face, vgrad(4, rgb(0xFFFFFF), 150, rgb(0xFCF2DF)));
    c.innerShadow(face, 0, -4, 4, rgb(0xE2CDA8, 0.75f));  // the face curves away at the bottom
    c.innerShadow(face, 0, 2.5f, 1.5f, rgb(0xFFFFFF, 0.9f));
    c.fill(outline(face, 1.2f), solid(rgb(0xDCC39B, 0.45f)));
}

void paintSlot(Canvas& c) {
    const Shape s = roundRect(8, 8, 152, 152, 28);
    // The shape moved down minus the shape itself leaves a thin crescent under the lower edge. Lit
    // like this, with the shadow inside the upper edge, the slot looks sunk into the tray.
    c.fill(offset(s, 0, 2.5f) - s, solid(rgb(0xFFFFFF, 0.35f)));
    c.fill(s, solid(rgb(0x3B2410, 0.26f)));
    // A positive y offset puts the inner shadow along the top edge, a negative one along the
    // bottom, as on the tile. That sign is what makes a shape look hollow or raised.
    c.innerShadow(s, 0, 6, 5, rgb(0x2A1606, 0.42f));
}

// The keyboard's highlight: a warm ring around a whole tile, clear inside.
void paintFocus(Canvas& c) {
    // Drawn on the same 160 x 168 canvas as the tile and a little larger than its body on all
    // sides, so the two line up when drawn at the same place and size.
    const Shape ring = roundRect(3, 2, 157, 165, 32);
    c.fill(outline(ring, 10), solid(rgb(0xFF8A00)));
    c.fill(outline(inflate(ring, -10), 3), solid(rgb(0xFFFFFF, 0.95f)));
}

// A tip's pointers: rounded triangles, down from the panel's lower edge (its tan
// body) and up from its upper edge (its cream face).
void paintTipTailDown(Canvas& c) { c.fill(polygon({{4, 2}, {60, 2}, {32, 44}}, 4), solid(rgb(0xD8AF74))); }

// This is the colour of paintPanel's face at its top, and the tail pointing down has the colour of
// the panel's body at its bottom. Change them together, or a seam shows where tail and panel meet.
void paintTipTailUp(Canvas& c) { c.fill(polygon({{4, 46}, {60, 46}, {32, 4}}, 4), solid(rgb(0xFFFCF5))); }

void paintTray(Canvas& c) {
    // The corners must lie wholly inside the nine-slice border given in the sprite list, or
    // stretching would bend them. Here they end at 8 + 44 = 52 from the left, within the border of
    // 64.
    const Shape outer = roundRect(8, 6, 248, 242, 44);
    const Shape inner = roundRect(19, 16, 237, 230, 35);
    dropShadow(c, outer, 6, 5, 0.35f);
    c.fill(outer, vgrad(6, rgb(0xB98251), 242, rgb(0x8E5A31)));
    c.innerShadow(outer, 0, 2.5f, 1.5f, rgb(0xFFE2BC, 0.55f));
    c.fill(inner, vgrad(16, rgb(0xE8B57A), 230, rgb(0xD39A5C)));
    c.innerShadow(inner, 0, 4, 3.5f, rgb(0x7A4622, 0.45f));
    // A light crescent just below the sunken part, the lower lip catching the light. It is drawn
    // after both fills so that neither hides it.
    c.fill(offset(inner, 0, 2) - inner, solid(rgb(0xFFE7C4, 0.45f)));
    c.fill(outline(outer, 2), solid(rgb(0x6E4021, 0.8f)));
}

void paintPanel(Canvas& c) {
    // The corners end at 12 + 52 = 64 from the left, inside the slice border of 80. Moving the
    // edges or raising the radius means checking that border again.
    const Shape face = roundRect(12, 8, 244, 232, 52);
    const Shape body = roundRect(12, 8, 244, 242, 52);
    dropShadow(c, body, 6, 6, 0.35f);
    c.fill(body, vgrad(200, rgb(0xEBCB98), 242, rgb(0xD8AF74)));
    c.fill(face, vgrad(8, rgb(0xFFFCF5), 232, rgb(0xFFF0D8)));
    c.innerShadow(face, 0, -3, 4, rgb(0xF0D9B2, 0.8f));
    c.innerShadow(face, 0, 3, 2, rgb(0xFFFFFF, 1.0f));
    // A negative inflate shrinks the shape, so this decorative line follows the face 9 pixels
    // inside its edge.
    const Shape rim = inflate(face, -9);
    c.fill(outline(rim, 2.5f), solid(rgb(0xF1DDBB, 0.9f)));
    c.fill(outline(body, 2.5f), solid(rgb(0xC49256, 0.75f)));
}

// Plain 0xRRGGBB values. The face runs from top to bottom, base colours the lip below it and
// shades the face's lower edge, and line is the outline; pillButton also uses line for the rim of
// its label.
struct ButtonColours {
    uint32_t top, bottom, base, line;
};

void paintButton(Canvas& c, const ButtonColours& k) {
    // The face stops 12 pixels above the body, which leaves the lip that makes the button look
    // raised. The corners reach 8 + 44 = 52 pixels in from either side, within the slice border of
    // 56.
    const Shape face = roundRect(8, 6, 312, 122, 44);
    const Shape body = roundRect(8, 6, 312, 134, 44);
    dropShadow(c, body, 4, 4, 0.35f);
    c.fill(body, solid(rgb(k.base)));
    c.fill(face, vgrad(6, rgb(k.top), 122, rgb(k.bottom)));
    c.innerShadow(face, 0, -5, 5, rgb(k.base, 0.35f));
    // A thin gloss along the top edge only: white labels need the face dark behind them.
    gloss(c, roundRect(22, 10, 298, 34, 12), face, 10, 34, 0.3f);
    c.fill(outline(body, 3), solid(rgb(k.line)));
}

void paintCircleButton(Canvas& c) {
    const Shape face = circle(80, 74, 70);
    // A capsule between two points 10 pixels apart is the disc swept downwards, so the lip follows
    // the round edge. It ends at 84 + 70 = 154, leaving room for the shadow on the 168 high
    // canvas.
    const Shape body = capsule({80, 74}, {80, 84}, 70);
    dropShadow(c, body, 3, 4, 0.35f);
    c.fill(body, solid(rgb(0x2462C8)));
    c.fill(face, vgrad(4, rgb(0x7CCBFF), 144, rgb(0x3A8EF0)));
    c.innerShadow(face, 0, -5, 5, rgb(0x2462C8, 0.35f));
    gloss(c, ellipse(80, 38, 50, 26), face, 12, 64, 0.55f);
    c.fill(outline(body, 3), solid(rgb(0x1A4FA8)));
}

void paintBadge(Canvas& c) {
    dropShadow(c, circle(32, 32, 28), 2, 2, 0.35f);
    c.fill(circle(32, 31, 28), solid(rgb(0xFFFFFF)));
    // Its radius is 5 less than the white disc's, which is what leaves the white ring.
    const Shape red = circle(32, 31, 23);
    // Dark enough behind the white count.
    c.fill(red, vgrad(8, rgb(0xC8343C), 54, rgb(0xA02830)));
    gloss(c, ellipse(32, 14, 13, 5), red, 9, 19, 0.3f);
}

// The badge stretched into a pill for a count of three digits or more: its ends are
// the badge's round ones at the size it is drawn (72 high), sliced between them.
void paintBadgeWide(Canvas& c) {
    // k scales the measures of paintBadge from its 64 pixel canvas to 72: the centre line moves
    // from 31 to 34.875 and the white radius from 28 to 31.5. The pill then spans 4.5 to 103.5 of
    // the 108 pixels.
    const float k = 72.0f / 64.0f, cy = 31 * k, x0 = 36, x1 = 108 - 36;
    // For any r the round ends are centred on x0 = 36 and x1 = 72, the very places where the slice
    // border of 36 cuts. The stretched middle therefore holds straight edges only.
    auto pill = [&](float y, float r) { return roundRect(x0 - r, y - r, x1 + r, y + r, r); };
    dropShadow(c, pill(36, 28 * k), 2 * k, 2 * k, 0.35f);
    c.fill(pill(cy, 28 * k), solid(rgb(0xFFFFFF)));
    const Shape red = pill(cy, 23 * k);
    c.fill(red, vgrad(8 * k, rgb(0xC8343C), 54 * k, rgb(0xA02830)));
    gloss(c, roundRect(x0 - 13 * k, 9 * k, x1 + 13 * k, 19 * k, 5 * k), red, 9 * k, 19 * k, 0.3f);
}

Shape starShape(float cx, float cy, float outer, float inner, float round) {
    return polygon(starPoints(cx, cy, outer, inner), round);
}

void paintStarFill(Canvas& c) {
    // The same star and the same 3.5 pixel rim as in paintStarEmpty, so a full star covers an
    // empty one exactly. Change the numbers in both.
    const Shape star = starShape(64, 68, 52, 26, 6);
    dropShadow(c, star, 4, 3.5f, 0.35f);
    c.fill(inflate(star, 3.5f), solid(rgb(0xD5790A)));
    c.fill(star, vgrad(14, rgb(0xFFEE6E), 118, rgb(0xFFAE17)));
    c.innerShadow(star, 0, -4, 4, rgb(0xE8860C, 0.55f));
    gloss(c, ellipse(58, 48, 36, 20), star, 28, 68, 0.6f);
}

void paintStarEmpty(Canvas& c) {
    // Must stay the same outline as in paintStarFill. The shading is turned round, with the shadow
    // at the top and the light crescent below, so that this one looks like a hole.
    const Shape star = starShape(64, 68, 52, 26, 6);
    c.fill(offset(inflate(star, 3.5f), 0, 2.5f) - inflate(star, 3.5f), solid(rgb(0xFFFFFF, 0.25f)));
    c.fill(inflate(star, 3.5f), solid(rgb(0x5F6685)));
    c.fill(star, vgrad(14, rgb(0x3A3F5C), 118, rgb(0x4A5070)));
    c.innerShadow(star, 0, 5, 4, rgb(0x1A1D30, 0.6f));
}

void paintBarBack(Canvas& c) {
    // The corners end at 4 + 22 = 26, exactly the slice border in the sprite list. A larger radius
    // or inset needs a larger border, and the 60 pixel height leaves only 8 to spare between two
    // borders of 26.
    const Shape s = roundRect(4, 4, 124, 56, 22);
    c.fill(offset(s, 0, 2) - s, solid(rgb(0xFFFFFF, 0.45f)));
    c.fill(s, solid(rgb(0x243553, 0.72f)));  // dark enough for the white coin count
    c.innerShadow(s, 0, 4, 3, rgb(0x0C1424, 0.45f));
}

// The order differs from ButtonColours: here the lip's colour comes first and the face's two after
// it, so the brace lists of the two types cannot be swapped.
struct BarColours {
    uint32_t body, top, bottom, line;
};

// The clock's fill: green while calm, orange as the last star is about to go, red once it has.
void paintBarFill(Canvas& c, const BarColours& k) {
    // The corners end at 2 + 20 = 22, the slice border of the fills. The face stops 5 pixels
    // higher and leaves the lip.
    const Shape body = roundRect(2, 2, 126, 50, 20);
    const Shape face = roundRect(2, 2, 126, 45, 18);
    c.fill(body, solid(rgb(k.body)));
    c.fill(face, vgrad(2, rgb(k.top), 45, rgb(k.bottom)));
    gloss(c, roundRect(10, 6, 118, 20, 7), face, 6, 20, 0.6f);
    c.fill(outline(body, 2), solid(rgb(k.line, 0.9f)));
}

void paintCoin(Canvas& c) {
    const Shape rim = circle(48, 47, 42);
    dropShadow(c, rim, 3, 3, 0.35f);
    c.fill(rim, vgrad(5, rgb(0xFFE066), 89, rgb(0xE39A12)));
    const Shape inner = circle(48, 47, 32);
    // This gradient runs from dark to light, against the rim's light to dark, so the middle looks
    // pressed into the coin.
    c.fill(inner, vgrad(15, rgb(0xF0A623), 79, rgb(0xFFD85A)));
    c.innerShadow(inner, 0, 3, 2, rgb(0xB06F08, 0.55f));
    const Shape star = starShape(48, 49, 19, 9, 2);
    // A darker copy of the star 2 pixels lower, drawn first, gives the star a hard lower edge, as
    // if it stood out from the coin.
    c.fill(offset(star, 0, 2), solid(rgb(0xB87408, 0.8f)));
    c.fill(star, vgrad(30, rgb(0xFFF3B0), 68, rgb(0xFFD04A)));
    gloss(c, ellipse(36, 24, 22, 11), rim, 13, 35, 0.55f);
    c.fill(outline(rim, 2.5f), solid(rgb(0xB06F08)));
}

void paintBackground(Canvas& c) {
    // The size is used for the shaded area and for scattering the dots, but the colour stops below
    // are fixed at up to 1920 pixels. A sprite of another height needs new stops.
    const float w = float(c.width()), h = float(c.height());
    c.shade({0, 0, w, h},
            vstops({{0, rgb(0x86CDEB)}, {760, rgb(0xAEE0EE)}, {1500, rgb(0xCDEBE4)}, {1920, rgb(0xDDF2DA)}}));
    c.blur(circle(250, 120, 380), solid(rgb(0xFFFFFF)), 150, 0.30f);  // soft light from the top left
    Rng rng(20240611u);
    for (int i = 0; i < 30; ++i) {
        // The five numbers are drawn in separate statements, so their order is fixed. Swapping two
        // of these lines, or adding a draw, moves all the dots that follow.
        const float r = rng.uniform(24, 150);
        // The range reaches 60 pixels past both sides, and the one for y 40 past top and bottom,
        // so that some dots are cut by the edge and the pattern does not look framed.
        const float x = rng.uniform(-60, w + 60);
        const float y = rng.uniform(-40, h + 40);
        const float a = rng.uniform(0.06f, 0.17f);
        const float edge = rng.uniform(1.5f, 9.0f);
        const Shape dot = circle(x, y, r);
        c.blur(dot, solid(rgb(0xFFFFFF)), edge, a);
        if (edge < 4.0f)  // the sharper ones get the faint bright rim of lens bokeh
            c.blur(outline(inflate(dot, -2), 2.5f), solid(rgb(0xFFFFFF)), 1.5f, a * 0.9f);
    }
}

void paintBoardBorder(Canvas& c) {
    // The corners end at 10 + 48 = 58, inside the slice border of 72. The frame is filled with
    // translucent white, so what lies behind the board still shows.
    const Shape frame = roundRect(10, 8, 246, 244, 48);
    dropShadow(c, frame, 4, 6, 0.18f);
    c.fill(frame, vgrad(8, rgb(0xFFFFFF, 0.42f), 244, rgb(0xFFFFFF, 0.30f)));
    c.innerShadow(frame, 0, 4, 5, rgb(0x4A7FA0, 0.18f));
    c.fill(outline(inflate(frame, -3), 5), solid(rgb(0xFFFFFF, 0.92f)));
    c.fill(outline(frame, 1.5f), solid(rgb(0x6BA6C4, 0.45f)));
}

void paintAdBadge(Canvas& c) {
    // The corners end at 4 + 18 = 22, within the slice border of 24; the canvas is 56 high, so two
    // borders leave 8 pixels between them.
    const Shape s = roundRect(4, 3, 92, 50, 18);
    dropShadow(c, s, 2, 2, 0.3f);
    c.fill(s, vgrad(3, rgb(0xFFE066), 50, rgb(0xFFB800)));
    gloss(c, roundRect(10, 6, 86, 24, 10), s, 6, 24, 0.55f);
    c.fill(outline(s, 2), solid(rgb(0xC98A00)));
}

// ---- icons (white glyphs that sit on the round buttons) -------------------

void iconGlyph(Canvas& c, const Shape& s, Rgba colour = rgb(0xFFFFFF), Rgba shade = rgb(0xCFDDF2, 0.9f)) {
    // Shadow, dark rim, fill and shade are each made from the whole glyph, so a glyph built from
    // several overlapping parts gets one silhouette and no inner seams. The rim reaches 2 pixels
    // beyond the glyph and sets the white off from a light background.
    dropShadow(c, s, 4, 3, 0.35f);
    c.fill(inflate(s, 2), solid(rgb(0x23477E, 0.35f)));
    c.fill(s, solid(colour));
    c.innerShadow(s, 0, -3, 2.5f, shade);
}

// A float, so that angles stay float throughout. With y growing downwards, -kPi / 2 points up and
// growing angles turn clockwise.
constexpr float kPi = std::numbers::pi_v<float>;

Shape undoShape() {
    // A hook arrow: head pointing left on top, curling round to the bottom.
    const Shape head = polygon({{20, 46}, {52, 22}, {52, 70}}, 3);
    const Shape top = capsule({48, 46}, {74, 46}, 8);
    // The half ring joins the two bars: its centre line runs at 72 - 26 = 46 at the top and 72 +
    // 26 = 98 at the bottom, where the bars lie, and its width of 16 is twice their radius of 8.
    const Shape bend = arc({74, 72}, 26, 16, -kPi / 2, kPi / 2);
    const Shape low = capsule({74, 98}, {46, 98}, 8);
    return head | top | bend | low;
}

Shape hintShape() {
    const Shape bulb = circle(64, 56, 28);
    const Shape neck = polygon({{44, 70}, {84, 70}, {76, 88}, {52, 88}}, 2);
    const Shape cap1 = capsule({52, 96}, {76, 96}, 5);
    const Shape cap2 = capsule({56, 108}, {72, 108}, 4.5f);
    Shape s = bulb | neck | cap1 | cap2;
    // Rays around the bulb.
    for (float a : {-kPi * 0.5f, -kPi * 0.15f, -kPi * 0.85f, kPi * 0.1f, kPi * 0.9f}) {
        // The five angles are straight up and two pairs mirrored left and right. None points down,
        // where the neck and the cap are.
        const Vec d{std::cos(a), std::sin(a)};
        // A ray runs from 38 to 48 pixels from the bulb's centre with a radius of 4, so it begins
        // 34 out and leaves a gap of 6 to the bulb's edge at 28.
        s = s | capsule(Vec{64, 56} + d * 38, Vec{64, 56} + d * 48, 4);
    }
    return s;
}

// A thick stroke along a cubic Bezier, as a chain of capsules.
Shape curveStroke(Vec p0, Vec p1, Vec p2, Vec p3, float r) {
    Shape s;
    Vec prev = p0;
    // Twenty straight pieces are enough to look smooth at icon size, and the capsules' round ends
    // hide the joints. The last step has t = 1, so the stroke ends exactly on p3.
    for (int i = 1; i <= 20; ++i) {
        const float t = float(i) / 20.0f, u = 1 - t;
        // The four weights add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, which puts the
        // first stroke of shuffleShape at (58.75, 64), the middle of the icon's height.
        const Vec p = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
        const Shape piece = capsule(prev, p, r);
        // A new Shape has no distance function yet, so the first piece is taken as it is; later
        // pieces are joined to what is there.
        s = s.sdf ? (s | piece) : piece;
        prev = p;
    }
    return s;
}

Shape shuffleShape() {
    // The two strokes are mirror images about y = 64 and cross there. Each arrowhead is centred on
    // the height where its stroke ends, 88 and 40.
    const Shape a = curveStroke({18, 40}, {58, 40}, {62, 88}, {92, 88}, 7);
    const Shape b = curveStroke({18, 88}, {58, 88}, {62, 40}, {92, 40}, 7);
    const Shape headA = polygon({{88, 72}, {112, 88}, {88, 104}}, 3);
    const Shape headB = polygon({{88, 24}, {112, 40}, {88, 56}}, 3);
    return a | b | headA | headB;
}

Shape pauseShape() { return roundRect(34, 28, 56, 100, 8) | roundRect(72, 28, 94, 100, 8); }

Shape gearShape() {
    const Vec c{64, 64};
    const Shape tooth = roundRect(54, 12, 74, 40, 5);
    Shape s = circle(64, 64, 38);
    // The tooth reaches from y 12 to 40 and the disc's top is at 26, so 14 pixels stand out and
    // the rest is sunk into the disc, leaving no gap at any of the eight 45 degree turns.
    for (int i = 0; i < 8; ++i) s = s | rotated(tooth, c, float(i) * kPi / 4);
    return s - circle(64, 64, 15);
}

Shape musicShape() {
    const Shape h1 = ellipse(40, 94, 16, 12, -0.45f);
    // The second note is the first one moved by 52 across and 10 up, head and stem alike, which is
    // why the beam slopes.
    const Shape h2 = ellipse(92, 84, 16, 12, -0.45f);
    const Shape s1 = capsule({53, 90}, {53, 34}, 5);
    const Shape s2 = capsule({105, 80}, {105, 24}, 5);
    const Shape beam = polygon({{48, 26}, {110, 14}, {110, 34}, {48, 46}}, 2);
    return h1 | h2 | s1 | s2 | beam;
}

Shape soundShape() {
    const Shape box = roundRect(18, 48, 42, 80, 5);
    const Shape cone = polygon({{38, 50}, {66, 26}, {66, 102}, {38, 78}}, 4);
    // Both waves are centred on the middle of the cone's mouth and open evenly about angle 0, to
    // the right. The outer one spreads a little wider, 56 degrees to each side instead of 45.
    const Shape w1 = arc({66, 64}, 20, 9, -kPi / 4, kPi / 4);
    const Shape w2 = arc({66, 64}, 38, 9, -kPi / 3.2f, kPi / 3.2f);
    return box | cone | w1 | w2;
}

void paintOff(Canvas& c) {
    // A "no" sign laid over another icon: red ring and slash, white edged.
    const Shape ring = outline(circle(64, 64, 46), 12);
    // The slash's round ends reach about 52 pixels from the centre, so it is cut to a circle of
    // 48, which ends it within the ring's band.
    const Shape slash = capsule({32, 32}, {96, 96}, 6.5f) & circle(64, 64, 48);
    const Shape sign = ring | slash;
    dropShadow(c, sign, 3, 2.5f, 0.35f);
    // The white edge is grown from ring and slash together; done one by one, the second white edge
    // would cut across the first red part.
    c.fill(inflate(sign, 4), solid(rgb(0xFFFFFF)));
    c.fill(sign, vgrad(16, rgb(0xFF6A5E), 112, rgb(0xE02F3A)));
}

// ---- shell icons: menus, panels and the store ----------------------------

Shape playShape() { return polygon({{44, 26}, {104, 64}, {44, 102}}, 8); }

Shape homeShape() {
    const Shape roof = polygon({{64, 16}, {114, 60}, {14, 60}}, 5);
    const Shape body = roundRect(30, 52, 98, 108, 7);
    const Shape door = roundRect(54, 74, 74, 108, 5);
    // An icon is painted in a single colour, so the door can only be shown as a hole. It reaches
    // down to 108, the wall's own lower edge, and so leaves no sill.
    return (roof | body) - door;
}

Shape retryShape() {
    // A clockwise ring with its arrowhead at the top.
    const Shape ring = arc({64, 68}, 36, 15, -kPi * 0.5f + 0.45f, kPi * 1.5f - 0.15f);
    const Shape head = polygon({{50, 10}, {86, 32}, {50, 54}}, 3);
    return ring | head;
}

Shape nextShape() {
    Shape s = capsule({30, 32}, {60, 64}, 9) | capsule({60, 64}, {30, 96}, 9);
    return s | capsule({66, 32}, {96, 64}, 9) | capsule({96, 64}, {66, 96}, 9);
}

// Four corners pointing out: the whole screen.
Shape fullscreenShape() {
    // This is the radius of the capsules, so the strokes are 20 pixels wide.
    const float t = 10;
    Shape s = capsule({22, 22}, {52, 22}, t) | capsule({22, 22}, {22, 52}, t);
    s = s | capsule({106, 22}, {76, 22}, t) | capsule({106, 22}, {106, 52}, t);
    s = s | capsule({22, 106}, {52, 106}, t) | capsule({22, 106}, {22, 76}, t);
    return s | capsule({106, 106}, {76, 106}, t) | capsule({106, 106}, {106, 76}, t);
}

// A large and a small letter A: the text size.
Shape textSizeShape() {
    Shape s =
        capsule({18, 106}, {48, 24}, 9) | capsule({48, 24}, {78, 106}, 9) | capsule({32, 78}, {64, 78}, 8);
    return s | capsule({84, 106}, {100, 60}, 7) | capsule({100, 60}, {116, 106}, 7) |
           capsule({90, 92}, {110, 92}, 6);
}

// A ball with its speed lines behind it: motion.
Shape motionShape() {
    Shape s = circle(86, 64, 26);
    return s | capsule({14, 44}, {46, 44}, 7) | capsule({8, 64}, {46, 64}, 7) |
           capsule({14, 84}, {46, 84}, 7);
}

Shape closeShape() { return capsule({36, 36}, {92, 92}, 11) | capsule({92, 36}, {36, 92}, 11); }

Shape cartShape() {
    const Shape basket = polygon({{26, 38}, {110, 38}, {98, 82}, {38, 82}}, 5);
    const Shape handle = capsule({10, 24}, {26, 28}, 6) | capsule({26, 28}, {38, 82}, 6);
    return basket | handle | circle(46, 102, 10) | circle(90, 102, 10);
}

Shape shareShape() {
    const Shape links = capsule({38, 64}, {92, 32}, 7) | capsule({38, 64}, {92, 96}, 7);
    return links | circle(92, 32, 17) | circle(36, 64, 17) | circle(92, 96, 17);
}

Shape rateShape() { return starShape(64, 68, 54, 25, 5); }

Shape gamesShape() {
    return roundRect(20, 20, 58, 58, 10) | roundRect(70, 20, 108, 58, 10) | roundRect(20, 70, 58, 108, 10) |
           circle(89, 89, 20);
}

Shape shieldShape() {
    const Shape shield = polygon({{64, 12}, {106, 28}, {102, 70}, {64, 114}, {26, 70}, {22, 28}}, 6);
    const Shape tick = capsule({44, 62}, {58, 78}, 7) | capsule({58, 78}, {86, 46}, 7);
    // The tick is cut out rather than drawn, because iconGlyph fills the whole shape with one
    // colour.
    return shield - tick;
}

Shape toolShape() {
    // A spanner for the developer's button.
    const Shape head = circle(40, 40, 28) - circle(30, 30, 14) - roundRect(26, 0, 44, 30, 0);
    return head | capsule({52, 52}, {104, 104}, 11);
}

// A switch: a pill with its knob to the right (on, green) or left (off, grey).
void paintToggle(Canvas& c, bool on) {
    // The pill is 88 high with a radius of 44, so its ends are half circles centred at x 50 and
    // 150. Those are the knob's two places, which gives it the same 8 pixel margin at either end.
    const Shape body = roundRect(6, 8, 194, 96, 44);
    dropShadow(c, body, 3, 3, 0.3f);
    c.fill(body,
           on ? vgrad(8, rgb(0x3F9C30), 96, rgb(0x23761C)) : vgrad(8, rgb(0x8E99AD), 96, rgb(0x6B768C)));
    c.innerShadow(body, 0, 4, 4, rgb(0x102030, 0.35f));
    const float kx = on ? 150 : 50;
    const Shape knob = circle(kx, 50, 36);
    dropShadow(c, knob, 3, 3, 0.35f);
    c.fill(knob, vgrad(14, rgb(0xFFFFFF), 86, rgb(0xE4E9F2)));
    c.fill(outline(knob, 1.5f), solid(rgb(0x9AA4B8, 0.6f)));
    c.fill(outline(body, 2.5f), solid(rgb(on ? 0x1B5F15 : 0x556074)));
}

// ---- ad creatives (house art for a made-up sister game) -------------------

struct Jelly {
    // In jellyBlock the face runs from top to bottom and rim gives the edge and the lower shade.
    // bubble() goes from top straight to rim and does not use bottom.
    uint32_t top, bottom, rim;
};
// The creatives pick from this list with next() % 5 and by fixed index, so a change in its length
// means changing those too.
constexpr Jelly kJellies[] = {
    {0xFF8A80, 0xF03A4F, 0xB81E38}, {0xFFD36A, 0xFFA21C, 0xC7700A}, {0x9CF07A, 0x3CC45A, 0x22853A},
    {0x86D8FF, 0x3A95F5, 0x2160C0}, {0xE2A4FF, 0xA65BF0, 0x6F2FB8},
};

void jellyBlock(Canvas& c, float x, float y, float size, const Jelly& j, int kind) {
    // All measures below are shares of size, so the same code serves the 50 pixel icon on the
    // banner and the 150 pixel piece beside the button.
    const float cx = x + size / 2, cy = y + size / 2;
    Shape s = roundRect(x, y, x + size, y + size, size * 0.28f);
    if (kind == 1)
        s = circle(cx, cy, size / 2);
    else if (kind == 2)
        s = starShape(cx, cy + size * 0.04f, size * 0.52f, size * 0.27f, size * 0.06f);
    dropShadow(c, s, size * 0.06f, size * 0.05f, 0.35f);
    // The rim reaches 3% of the size outwards. On the board in paintCreative1 a piece is 134 wide
    // in a cell of 150, so two rims of about 4 leave roughly 8 of the 16 pixels between
    // neighbours.
    c.fill(inflate(s, size * 0.03f), solid(rgb(j.rim)));
    c.fill(s, vgrad(y, rgb(j.top), y + size, rgb(j.bottom)));
    c.innerShadow(s, 0, -size * 0.06f, size * 0.05f, rgb(j.rim, 0.45f));
    gloss(c, ellipse(cx - size * 0.06f, y + size * 0.27f, size * 0.32f, size * 0.15f), s, y, y + size * 0.45f,
          0.7f);
}

void sunburst(Canvas& c, Vec centre, int rays, float reach, Rgba colour) {
    for (int i = 0; i < rays; ++i) {
        // A ray fills the first half of its sector: with 18 rays a sector is 20 degrees, 10 of ray
        // and 10 of gap. Because rays do not overlap, their faint white stays even.
        const float a0 = float(i) * 2 * kPi / float(rays), a1 = a0 + kPi / float(rays);
        c.fill(polygon({centre, centre + Vec{std::cos(a0), std::sin(a0)} * reach,
                        centre + Vec{std::cos(a1), std::sin(a1)} * reach}),
               solid(colour));
    }
}

void sparkle(Canvas& c, float x, float y, float r, float alpha) {
    c.fill(polygon({{x, y - r},
                    {x + r * 0.22f, y - r * 0.22f},
                    {x + r, y},
                    {x + r * 0.22f, y + r * 0.22f},
                    {x, y + r},
                    {x - r * 0.22f, y + r * 0.22f},
                    {x - r, y},
                    {x - r * 0.22f, y - r * 0.22f}}),
           solid(rgb(0xFFFFFF)), alpha);
}

void pillButton(Canvas& c, float x0, float y0, float x1, float y1, const ButtonColours& k,
                const Text& label) {
    // The last tenth of the height is the lip: the 180 high button in the creatives has a lip of
    // 18 pixels.
    const float h = y1 - y0, r = h * 0.5f;
    const Shape face = roundRect(x0, y0, x1, y1 - h * 0.1f, r);
    const Shape body = roundRect(x0, y0, x1, y1, r);
    dropShadow(c, body, h * 0.06f, h * 0.06f, 0.4f);
    c.fill(body, solid(rgb(k.base)));
    c.fill(face, vgrad(y0, rgb(k.top), y1, rgb(k.bottom)));
    gloss(c, roundRect(x0 + r * 0.5f, y0 + h * 0.06f, x1 - r * 0.5f, y0 + h * 0.42f, h * 0.18f), face, y0,
          y0 + h * 0.42f, 0.5f);
    c.fill(outline(body, h * 0.03f), solid(rgb(k.line)));
    // The label is centred on the face, not on the whole body: for a button from 1580 to 1760 that
    // is y 1661 instead of 1670.
    drawText(c, label, (x0 + x1) / 2, y0 + (h * 0.9f) / 2, solid(rgb(0xFFFFFF)), rgb(k.line), h * 0.04f,
             0.35f);
}

// All texts are rendered before drawing starts, since Fonts is not made for several threads. The
// creatives then only read these masks.
struct AdTexts {
    Text title1, tag1, play1;
    Text title2, tag2, play2;
    Text bannerTitle, bannerTag, bannerPlay;
};

void paintCreative1(Canvas& c, const AdTexts& t) {
    const float w = float(c.width()), h = float(c.height());
    c.shade({0, 0, w, h}, vstops({{0, rgb(0xFF9BCF)}, {820, rgb(0xB27CF2)}, {1920, rgb(0x5E4FD6)}}));
    // The rays start at the centre of the glow drawn next. The farthest corner is about 1225
    // pixels away, so a reach of 1500 covers the whole picture.
    sunburst(c, {540, 820}, 18, 1500, rgb(0xFFFFFF, 0.07f));
    c.blur(circle(540, 820, 380), solid(rgb(0xFFFFFF)), 120, 0.25f);

    drawText(c, t.title1, 540, 250, vgrad(190, rgb(0xFFFFFF), 320, rgb(0xFFE9A8)), rgb(0x7B2FB5), 10, 0.35f);
    drawText(c, t.tag1, 540, 390, solid(rgb(0xFFFFFF)), rgb(0x7B2FB5), 5, 0.25f);

    // A little board of jellies: the game being advertised.
    const Shape board = roundRect(150, 500, 930, 1280, 70);
    dropShadow(c, board, 14, 16, 0.35f);
    c.fill(board, vgrad(500, rgb(0xFFFFFF, 0.55f), 1280, rgb(0xFFFFFF, 0.35f)));
    c.fill(outline(inflate(board, -4), 7), solid(rgb(0xFFFFFF, 0.9f)));
    Rng rng(77u);
    const float cell = 150;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) {
            const Jelly& j = kJellies[rng.next() % 5];
            // The second number is drawn only when the first did not give a star, so a cell uses
            // two or three numbers in all. About 1 in 7 pieces is a star, 3 in 14 are round and
            // the rest square; changing a chance here reshuffles the rest of the board.
            const int kind = (rng.next() % 7 == 0) ? 2 : ((rng.next() % 4 == 0) ? 1 : 0);
            jellyBlock(c, 172 + float(col) * cell + 8, 522 + float(row) * cell + 8, cell - 16, j, kind);
        }

    for (auto [x, y, r] : {std::tuple{120.f, 560.f, 34.f},
                           {960.f, 470.f, 28.f},
                           {990.f, 1330.f, 40.f},
                           {90.f, 1380.f, 24.f},
                           {860.f, 1480.f, 18.f},
                           {220.f, 1500.f, 16.f}})
        sparkle(c, x, y, r, 0.9f);

    jellyBlock(c, 70, 1560, 150, kJellies[1], 2);
    jellyBlock(c, 880, 1600, 130, kJellies[3], 1);
    pillButton(c, 250, 1580, 830, 1760, {0x8BE35A, 0x3DB22F, 0x2A8A22, 0x22701B}, t.play1);
}

void bubble(Canvas& c, float cx, float cy, float r, const Jelly& j) {
    const Shape s = circle(cx, cy, r);
    dropShadow(c, s, r * 0.08f, r * 0.08f, 0.3f);
    // The gradient starts up and to the left, about 0.46 r from the middle. The far edge is then
    // 1.46 r away, so a radius of 1.5 r reaches the dark colour just at the opposite side.
    c.fill(s, radial({cx - r * 0.3f, cy - r * 0.35f}, r * 1.5f, rgb(j.top), rgb(j.rim)));
    c.fill(outline(inflate(s, -r * 0.05f), r * 0.06f), solid(rgb(0xFFFFFF, 0.35f)));
    c.fill(ellipse(cx - r * 0.35f, cy - r * 0.4f, r * 0.3f, r * 0.18f, -0.6f), solid(rgb(0xFFFFFF, 0.8f)));
    c.fill(circle(cx + r * 0.45f, cy + r * 0.35f, r * 0.08f), solid(rgb(0xFFFFFF, 0.5f)));
}

void paintCreative2(Canvas& c, const AdTexts& t) {
    const float w = float(c.width()), h = float(c.height());
    c.shade({0, 0, w, h}, vstops({{0, rgb(0x7FE6E8)}, {900, rgb(0x38B6DA)}, {1920, rgb(0x1F6FC0)}}));
    // Light shafts from the surface.
    for (int i = 0; i < 6; ++i) {
        // The shafts are 90 pixels wide at the top and 210 at the bottom, and lean to the left on
        // the way down.
        const float x = 80 + float(i) * 190;
        c.blur(polygon({{x, -10}, {x + 90, -10}, {x - 120, 1920}, {x - 330, 1920}}), solid(rgb(0xFFFFFF)), 30,
               0.08f);
    }
    // A hex-packed cluster of bubbles hanging from the top.
    Rng rng(4242u);
    // Half the spacing of 128. Odd rows hold one bubble fewer and are shifted by 64, and rows are
    // 111 apart, which is 128 times 0.866, so neighbours just touch; drawing them with r - 2
    // leaves a gap of 4.
    const float r = 64;
    for (int row = 0; row < 5; ++row) {
        const int n = (row % 2 == 0) ? 8 : 7;
        for (int i = 0; i < n; ++i) {
            const float cx = 92 + float(i) * 128 + ((row % 2) ? 64.0f : 0.0f);
            const float cy = 520 + float(row) * 111;
            // The row is tested first, so the upper three rows are complete and use no number
            // here. In the last two about a third of the places stay empty, which frays the lower
            // edge.
            if (row >= 3 && (rng.next() % 3 == 0)) continue;
            bubble(c, cx, cy, r - 2, kJellies[rng.next() % 5]);
        }
    }
    drawText(c, t.title2, 540, 220, vgrad(160, rgb(0xFFFFFF), 290, rgb(0xD8F7FF)), rgb(0x15539E), 10, 0.35f);
    drawText(c, t.tag2, 540, 360, solid(rgb(0xFFFFFF)), rgb(0x15539E), 5, 0.25f);

    // Free-floating bubbles rising.
    Rng air(99u);
    for (int i = 0; i < 14; ++i) {
        // These bubbles have a generator of their own, so changes to the cluster above do not move
        // them. The three values are set one after the other, in a fixed order; as arguments of a
        // single call their order would be up to the compiler.
        const float x = air.uniform(60, 1020), y = air.uniform(1180, 1520), s = air.uniform(10, 34);
        const Shape b = circle(x, y, s);
        c.fill(b, solid(rgb(0xFFFFFF, 0.16f)));
        c.fill(outline(b, 3), solid(rgb(0xFFFFFF, 0.6f)));
        c.fill(circle(x - s * 0.35f, y - s * 0.35f, s * 0.22f), solid(rgb(0xFFFFFF, 0.8f)));
    }
    // The launcher with the next bubble.
    c.fill(circle(540, 1300, 120), solid(rgb(0xFFFFFF, 0.18f)));
    c.fill(outline(circle(540, 1300, 120), 6), solid(rgb(0xFFFFFF, 0.6f)));
    bubble(c, 540, 1300, 76, kJellies[4]);
    // The dotted aiming line: five dots going up from 1150 to 942 while their opacity falls from
    // 0.85 to 0.29.
    for (int i = 0; i < 5; ++i)
        c.fill(circle(540, 1150 - float(i) * 52, 9), solid(rgb(0xFFFFFF, 0.85f - float(i) * 0.14f)));

    pillButton(c, 250, 1580, 830, 1760, {0xFFC35C, 0xFF8A1F, 0xD9621A, 0xB24E12}, t.play2);
}

void paintBanner(Canvas& c, const AdTexts& t) {
    const float w = float(c.width()), h = float(c.height());
    // The colour goes from pink at the top left to violet at the bottom right, with four fifths of
    // the change across and one fifth down, as the banner is far wider than high.
    c.shade({0, 0, w, h},
            [&](Vec p) { return kit::mix(rgb(0xFF8CC6), rgb(0x7C5CE6), p.x / w * 0.8f + p.y / h * 0.2f); });
    sunburst(c, {110, 84}, 14, 700, rgb(0xFFFFFF, 0.07f));
    // The game's app icon.
    const Shape icon = roundRect(30, 18, 162, 150, 34);
    dropShadow(c, icon, 4, 4, 0.3f);
    c.fill(icon, solid(rgb(0xFFFFFF)));
    jellyBlock(c, 44, 32, 50, kJellies[0], 0);
    jellyBlock(c, 98, 32, 50, kJellies[3], 1);
    jellyBlock(c, 44, 86, 50, kJellies[2], 2);
    jellyBlock(c, 98, 86, 50, kJellies[1], 0);

    // drawText centres its text, so adding half the width makes it start at x 190 however long the
    // string is. The tag below is lined up in the same way.
    drawText(c, t.bannerTitle, 190 + t.bannerTitle.w / 2, 62, solid(rgb(0xFFFFFF)), rgb(0x7B2FB5), 4, 0.3f);
    // This text was made without a rim, so the rim colour passed here has no effect, and a shadow
    // offset of 0 leaves the shadow out.
    drawText(c, t.bannerTag, 190 + t.bannerTag.w / 2, 120, solid(rgb(0xFFF3C4)), rgb(0x7B2FB5), 0, 0);
    sparkle(c, 700, 40, 16, 0.85f);
    sparkle(c, 735, 120, 10, 0.7f);
    pillButton(c, 790, 34, 1050, 134, {0x8BE35A, 0x3DB22F, 0x2A8A22, 0x22701B}, t.bannerPlay);
}

// ---- the tutorial hand ----------------------------------------------------

Image boxBlurAlpha(const Image& src, int radius) {
    // Three box blurs in a row come close to a Gaussian one: radius 3 gives a window of 7 and a
    // sigma of about 3.5. Each pass goes across from a into b and then down from b into a, so a
    // holds the result. Only alpha is blurred; the colours remain those of the source and should
    // not be used with it.
    Image a = src, b = src;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                float s = 0;
                // Places beyond the edge repeat the edge pixel, so the sum always has 2 * radius +
                // 1 parts and the divisor is right everywhere.
                for (int k = -radius; k <= radius; ++k) s += a.at(std::clamp(x + k, 0, a.w - 1), y).a;
                b.at(x, y).a = s / float(2 * radius + 1);
            }
        // The vertical pass reads rows below the current one, so the horizontal pass has to be
        // finished for the whole picture first.
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) s += b.at(x, std::clamp(y + k, 0, a.h - 1)).a;
                a.at(x, y).a = s / float(2 * radius + 1);
            }
    }
    return a;
}

Image bakeHand(const std::string& emojiFont) {
    TTF_Font* font = kit::openEmojiFont(emojiFont);
    Image glyph = kit::renderEmoji(font, 0x1F446, "pointing hand");
    TTF_CloseFont(font);
    if (!kit::isColourful(glyph))
        throw std::runtime_error("pointing hand came out monochrome: the colour emoji font is not in use");
    // The hand is fitted into 140 of the 160 pixels, which leaves a margin for the blurred shadow.
    const Image hand = kit::fitCentred(glyph, 160, 160, 140, 140);
    const Image shade = boxBlurAlpha(hand, 3);
    Image out(160, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            // The shadow is the hand's blurred alpha taken from 5 rows higher up, so it falls 5
            // pixels lower. The first 5 rows have no source and get no shadow.
            const int sy = y - 5;
            // The shadow must be blended before the hand, as blendOver puts the later layer on
            // top. Scaling the whole premultiplied colour dims colour and alpha together.
            if (sy >= 0) kit::blendOver(out.at(x, y), kit::scaled(kShadow, shade.at(x, sy).a * 0.35f));
            kit::blendOver(out.at(x, y), hand.at(x, y));
        }
    return out;
}

// ---- the game's own icon ----------------------------------------------------

// Draws `src` over `dst` with its top left at (x, y).
void place(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.h; ++sy)
        for (int sx = 0; sx < src.w; ++sx) {
            // Pixels that fall outside dst are left out, so x and y may be negative and src may
            // stick out on any side.
            const int dx = x + sx, dy = y + sy;
            if (dx >= 0 && dx < dst.w && dy >= 0 && dy < dst.h)
                kit::blendOver(dst.at(dx, dy), src.at(sx, sy));
        }
}

// The desktop's picture of the game, 512 px: three alike tiles, as the game's own
// tile and board icon draw them, over its sky.
Image bakeAppIcon(const std::string& emojiFont) {
    Image icon = ras::render(
        512, 512,
        [](Canvas& c) {
            const Shape card = roundRect(24, 20, 488, 484, 104);
            dropShadow(c, card, 6, 8, 0.3f);
            c.fill(card, vstops({{20, rgb(0x86CDEB)}, {300, rgb(0xAEE0EE)}, {484, rgb(0xCDEBE4)}}));
            c.fill(outline(inflate(card, -6), 8), solid(rgb(0xFFFFFF, 0.7f)));
        },
        kSS);
    TTF_Font* font = kit::openEmojiFont(emojiFont);
    const Image apple = kit::renderEmoji(font, 0x1F34E, "apple");
    TTF_CloseFont(font);
    Image tile = ras::render(160, 168, paintTile, kSS);
    // The apple is centred in a height of 154, not in the tile's 168: the middle is then 77, which
    // is also the middle of the tile's face from 4 to 150.
    place(tile, kit::fitCentred(apple, 160, 154, 108, 108), 0, 0);
    // Both sides grow by about 1.275, so the tile keeps its proportions.
    const Image big = kit::resample(tile, 204, 214);
    // The upper tile spans 154 to 358 and is centred on 256. The lower two run from 52 to 256 and
    // from 256 to 460, so they meet in the middle. They start at 246 while the upper one ends at
    // 254, and being placed later they lie over its lower margin.
    place(icon, big, 154, 40);
    place(icon, big, 52, 246);
    place(icon, big, 256, 246);
    return icon;
}

// ---- the sprite list ------------------------------------------------------

struct Sprite {
    // Serves as file name and as key in slices.json, so it must be unique and must need no
    // escaping in JSON.
    std::string name;
    // Two slice borders have to fit into both width and height. The tightest is badge_wide, where
    // twice 36 takes up the whole height of 72.
    int w, h, slice;
    // Runs on a thread of its own beside the others, so it may only read what it captured.
    std::function<void(Canvas&)> draw;
};

int run(int argc, char** argv) {
    const std::filesystem::path out = argValue(argc, argv, "--out", "");
    const std::string uiFont =
        argValue(argc, argv, "--ui-font", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf");
    const std::string emojiFont =
        argValue(argc, argv, "--emoji-font", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    const std::filesystem::path fontOut = argValue(argc, argv, "--font-out", "");
    // The desktop's icon folder: hicolor/<size>x<size>/apps/<name>.png
    const std::filesystem::path iconOut = argValue(argc, argv, "--icon-out", "");
    const std::string iconName = argValue(argc, argv, "--icon-name", "tiletrio");
    if (out.empty() || fontOut.empty())
        throw std::runtime_error(
            "usage: tt_ui_painter --out DIR --font-out FILE [--ui-font FONT] [--emoji-font FONT]");
    if (!std::filesystem::exists(uiFont))
        throw std::runtime_error("UI font not found: " + uiFont + " (install fonts-comfortaa)");
    if (!std::filesystem::exists(emojiFont))
        throw std::runtime_error("emoji font not found: " + emojiFont + " (install fonts-noto-color-emoji)");

    // Declared before the fonts, so it is destroyed after them and they are closed while SDL_ttf
    // is still up.
    kit::SdlSession sdl;
    Fonts fonts(uiFont);
    // Rendered here, on one thread, because make() opens fonts and switches their outline on and
    // off.
    AdTexts t;
    t.title1 = fonts.make(128, "Jelly Jumble", 9);
    t.tag1 = fonts.make(54, "Match, pop and relax!", 5);
    t.play1 = fonts.make(72, "PLAY FREE", 4);
    t.title2 = fonts.make(140, "Bubble Bay", 9);
    t.tag2 = fonts.make(54, "Pop, splash, unwind!", 5);
    t.play2 = fonts.make(66, "INSTALL NOW", 4);
    t.bannerTitle = fonts.make(50, "Jelly Jumble", 3);
    t.bannerTag = fonts.make(32, "Free puzzle fun - play now!", 0);
    t.bannerPlay = fonts.make(44, "PLAY", 3);

    // Deep enough that a white label keeps 4.5:1 from the top of the face to the bottom.
    const ButtonColours green{0x2A8530, 0x1C6E22, 0x155A1A, 0x104714};
    const ButtonColours orange{0xB5520E, 0x96420A, 0x7C3608, 0x662C06};
    const ButtonColours blue{0x2F6FD0, 0x2258A8, 0x1A4790, 0x143A78};
    const ButtonColours red{0xC8343C, 0xA02830, 0x862028, 0x6E1820};
    // Store tabs: the active one in the warm accent, the other one quieter.
    const ButtonColours tabOn = orange;
    const ButtonColours tabOff{0x62728F, 0x55667F, 0x46556E, 0x3A475C};
    // Wraps a shape function as a draw function. The inner lambda copies the function pointer, so
    // it does not depend on this call still running; the shape is built when the sprite is drawn.
    auto icon = [](Shape (*make)()) { return [make](Canvas& c) { iconGlyph(c, make()); }; };

    // The lambdas hold the colours and texts by reference, which works because those are declared
    // earlier in this function and so live longer than the list.
    const std::vector<Sprite> sprites = {
        {"tile", 160, 168, 0, paintTile},
        {"slot", 160, 160, 0, paintSlot},
        {"focus", 160, 168, 0, paintFocus},
        {"tip_tail_down", 64, 48, 0, paintTipTailDown},
        {"tip_tail_up", 64, 48, 0, paintTipTailUp},
        {"tray", 256, 256, 64, paintTray},
        {"panel", 256, 256, 80, paintPanel},
        {"button_green", 320, 144, 56, [&](Canvas& c) { paintButton(c, green); }},
        {"button_orange", 320, 144, 56, [&](Canvas& c) { paintButton(c, orange); }},
        {"button_blue", 320, 144, 56, [&](Canvas& c) { paintButton(c, blue); }},
        {"button_red", 320, 144, 56, [&](Canvas& c) { paintButton(c, red); }},
        {"circle_button", 160, 168, 0, paintCircleButton},
        {"badge", 64, 64, 0, paintBadge},
        {"badge_wide", 108, 72, 36, paintBadgeWide},
        {"starfill", 128, 128, 0, paintStarFill},
        {"starempty", 128, 128, 0, paintStarEmpty},
        {"bar_back", 128, 60, 26, paintBarBack},
        {"bar_fill", 128, 52, 22,
         [](Canvas& c) {
             paintBarFill(c, {0x3E9E2A, 0xC2F56A, 0x66CC3C, 0x2F7F22});
         }},
        {"bar_fill_warn", 128, 52, 22,
         [](Canvas& c) {
             paintBarFill(c, {0xC26A12, 0xFFD27A, 0xFF9A2E, 0xA0560E});
         }},
        {"bar_fill_out", 128, 52, 22,
         [](Canvas& c) {
             paintBarFill(c, {0xA8262E, 0xFF8A80, 0xE5414A, 0x861C24});
         }},
        {"coin", 96, 96, 0, paintCoin},
        {"background", 1080, 1920, 0, paintBackground},
        {"board_border", 256, 256, 72, paintBoardBorder},
        {"ad_badge", 96, 56, 24, paintAdBadge},
        {"ad_creative_1", 1080, 1920, 0, [&](Canvas& c) { paintCreative1(c, t); }},
        {"ad_creative_2", 1080, 1920, 0, [&](Canvas& c) { paintCreative2(c, t); }},
        {"ad_banner", 1080, 168, 0, [&](Canvas& c) { paintBanner(c, t); }},
        {"icon_undo", 128, 128, 0, icon(undoShape)},
        {"icon_hint", 128, 128, 0, icon(hintShape)},
        {"icon_shuffle", 128, 128, 0, icon(shuffleShape)},
        {"icon_pause", 128, 128, 0, icon(pauseShape)},
        {"icon_text", 128, 128, 0, icon(textSizeShape)},
        {"icon_motion", 128, 128, 0, icon(motionShape)},
        {"icon_settings", 128, 128, 0, icon(gearShape)},
        {"icon_music", 128, 128, 0, icon(musicShape)},
        {"icon_sound", 128, 128, 0, icon(soundShape)},
        {"icon_off", 128, 128, 0, paintOff},
        {"icon_play", 128, 128, 0, icon(playShape)},
        {"icon_home", 128, 128, 0, icon(homeShape)},
        {"icon_retry", 128, 128, 0, icon(retryShape)},
        {"icon_next", 128, 128, 0, icon(nextShape)},
        {"icon_close", 128, 128, 0, icon(closeShape)},
        {"icon_fullscreen", 128, 128, 0, icon(fullscreenShape)},
        {"icon_store", 128, 128, 0, icon(cartShape)},
        {"icon_share", 128, 128, 0, icon(shareShape)},
        {"icon_rate", 128, 128, 0, icon(rateShape)},
        {"icon_games", 128, 128, 0, icon(gamesShape)},
        {"icon_privacy", 128, 128, 0, icon(shieldShape)},
        {"icon_tool", 128, 128, 0, icon(toolShape)},
        {"toggle_on", 200, 104, 0, [](Canvas& c) { paintToggle(c, true); }},
        {"toggle_off", 200, 104, 0, [](Canvas& c) { paintToggle(c, false); }},
        {"tab_selected", 320, 144, 56, [&](Canvas& c) { paintButton(c, tabOn); }},
        {"tab_unselected", 320, 144, 56, [&](Canvas& c) { paintButton(c, tabOff); }},
    };

    // Sprites are independent and drawing only reads shared data, so they
    // are drawn side by side; files are written in order afterwards.
    std::vector<std::future<Image>> drawn;
    // The tasks keep references into sprites. If something throws below, drawn is destroyed first,
    // and a future from std::async waits for its task, so no thread is left using a sprite or text
    // that is gone.
    for (const Sprite& s : sprites)
        drawn.push_back(std::async(std::launch::async, [&s] { return ras::render(s.w, s.h, s.draw, kSS); }));
    // A sorted map, so slices.json comes out in the order of the names and does not change when
    // the list above is rearranged.
    std::map<std::string, int> slices;
    for (size_t i = 0; i < sprites.size(); ++i) {
        // Waits for this sprite and throws again here whatever its drawing threw, which then ends
        // the run through toolMain. Sprites already saved stay on disk.
        const Image img = drawn[i].get();
        kit::savePng(img, out / (sprites[i].name + ".png"));
        // The first frame's wide pictures also at half size: a window of about 540 x 960
        // decodes a quarter of the pixels (the game picks it by the size it draws at).
        // The ads' full-screen pictures come later and stay whole, to keep the download small.
        if (sprites[i].name == "background" || sprites[i].name == "ad_banner")
            kit::savePng(halved(img), out / (sprites[i].name + ".half.png"));
        slices[sprites[i].name] = sprites[i].slice;
    }
    kit::savePng(bakeHand(emojiFont), out / "hand.png");
    // The hand is not in the sprite list, so its entry is added by hand.
    slices["hand"] = 0;
    // The window's own icon, and the desktop's at the sizes its themes look for.
    const Image appIcon = bakeAppIcon(emojiFont);
    kit::savePng(kit::resample(appIcon, 128, 128), out / "app_icon.png");
    if (!iconOut.empty())
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
            const std::string folder = std::to_string(size) + "x" + std::to_string(size);
            kit::savePng(size == 512 ? appIcon : kit::resample(appIcon, size, size),
                         iconOut / "hicolor" / folder / "apps" / (iconName + ".png"));
        }

    std::ofstream json(out / "slices.json");
    json << "{\n";
    // Counts the entries written. It is raised before the comparison, so the last entry gets no
    // comma, which JSON would not accept.
    size_t i = 0;
    for (const auto& [name, border] : slices)
        json << "  \"" << name << "\": " << border << (++i < slices.size() ? ",\n" : "\n");
    json << "}\n";
    // Closing flushes the buffer, so a write that fails at the very end, as on a full disk, is
    // still seen by the check that follows.
    json.close();
    if (!json) throw std::runtime_error("cannot write " + (out / "slices.json").string());

    std::filesystem::create_directories(fontOut.parent_path());
    // Without overwrite_existing the copy would throw on the second run, when the font is already
    // there.
    std::filesystem::copy_file(uiFont, fontOut, std::filesystem::copy_options::overwrite_existing);
    // The count includes the hand but not the half-size pictures or the app icons, which have no
    // entry in slices.
    std::cout << "painted " << slices.size() << " UI sprites into " << out.string() << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return toolMain("ui painter", run, argc, argv); }
