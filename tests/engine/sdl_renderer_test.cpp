// The SDL renderer, drawn offscreen and read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/log.h"
#include "engine/sdl/sdl_backend.h"

namespace {

namespace fs = std::filesystem;
using eng::Color;
using eng::Rect;
using eng::Renderer;
using eng::Sprite;

const char* kFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
constexpr Color kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

bool near(Color a, Color b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string show(Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

#define EXPECT_PIXEL(frame, x, y, color) \
    EXPECT_TRUE(near((frame).at(x, y), color)) << "at " << (x) << "," << (y) << ": " << show((frame).at(x, y))

int errorCount() {
    int n = 0;
    for (const eng::LogLine& line : eng::Log::lines()) n += line.error ? 1 : 0;
    return n;
}

// Width and height from a PNG's IHDR chunk; {0,0} when the file is not a PNG.
std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b(24);
    if (!in.read(reinterpret_cast<char*>(b.data()), 24)) return {0, 0};
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, b.begin()) || std::string(b.begin() + 12, b.begin() + 16) != "IHDR")
        return {0, 0};
    auto be = [&](int at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
    return {be(16), be(20)};
}

struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
};

// The bounding box of everything that differs from the background.
Ink inkOf(const eng::sdl::FramePixels& f, Color background) {
    Ink ink;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (!near(f.at(x, y), background, 40)) {
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        dir_ = fs::temp_directory_path() /
               ("tt_sdl_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(std::random_device{}()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        eng::Log::setEcho(true);
    }

    std::unique_ptr<Renderer> offscreen(int w, int h, const std::string& font = "") {
        std::string error;
        auto r = eng::sdl::makeOffscreenRenderer(w, h, font, error);
        EXPECT_TRUE(r) << error;
        return r;
    }

    // One frame drawn on black, read back.
    eng::sdl::FramePixels frame(Renderer& r, const std::function<void(Renderer&)>& draw) {
        r.beginFrame(kBlack);
        draw(r);
        r.endFrame();
        return eng::sdl::readFrame(r);
    }

    // A PNG made by drawing offscreen and saving the screenshot.
    std::string makePng(const std::string& name, int w, int h, const std::function<void(Renderer&)>& draw) {
        auto r = offscreen(w, h);
        frame(*r, draw);
        std::string path = (dir_ / (name + ".png")).string();
        EXPECT_TRUE(r->saveScreenshot(path));
        return path;
    }

    // 32x32: a red border 8 pixels wide around a green centre.
    std::string framedPng() {
        return makePng("framed", 32, 32, [](Renderer& r) {
            r.drawImage(nullptr, {0, 0, 32, 32}, kRed, 1);
            r.drawImage(nullptr, {8, 8, 16, 16}, kGreen, 1);
        });
    }

    fs::path dir_;
};

TEST_F(SdlRendererTest, FlatRectsWithFillAlphaAndClip) {
    auto r = offscreen(100, 100);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outputSize().x, 100);
    EXPECT_EQ(r->outputSize().y, 100);
    auto f = frame(*r, [](Renderer& r) {
        r.drawImage(nullptr, {10, 10, 40, 20}, kRed, 1);
        r.drawImage(nullptr, {0, 40, 100, 10}, kGreen, 0.5f);                 // left half only
        r.drawImage(nullptr, {0, 52, 100, 6}, Color{255, 255, 255, 128}, 1);  // half see-through
        Rect clip{60, 0, 40, 35};
        r.setClip(&clip);
        r.drawImage(nullptr, {0, 0, 100, 35}, kBlue, 1);
        Rect bottom{0, 80, 30, 20};
        r.setClip(&bottom);
        r.drawImage(nullptr, {0, 80, 100, 10}, kWhite, 0.5f);  // fill crop meets the clip
        Rect empty{10, 10, 0, 0};
        r.setClip(&empty);
        r.drawImage(nullptr, {0, 0, 100, 100}, kWhite, 1);  // nothing at all
        r.setClip(nullptr);
        r.drawImage(nullptr, {90, 90, 10, 10}, kWhite, 1);
    });
    ASSERT_EQ(f.width, 100);
    EXPECT_PIXEL(f, 30, 20, kRed);
    EXPECT_PIXEL(f, 5, 5, kBlack);
    EXPECT_PIXEL(f, 25, 45, kGreen);
    EXPECT_PIXEL(f, 75, 45, kBlack);
    EXPECT_PIXEL(f, 50, 55, (Color{128, 128, 128, 255}));
    EXPECT_PIXEL(f, 80, 20, kBlue);
    EXPECT_PIXEL(f, 55, 20, kBlack);
    EXPECT_PIXEL(f, 20, 85, kWhite);
    EXPECT_PIXEL(f, 40, 85, kBlack);
    EXPECT_PIXEL(f, 95, 95, kWhite);
    EXPECT_PIXEL(f, 85, 95, kBlack);
}

TEST_F(SdlRendererTest, SpritesStretchTintNineSliceAndFill) {
    const std::string png = framedPng();
    std::ifstream in(png, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Sprite fromFile{"framed", png, {}, 0};
    Sprite fromBytes{"framed-bytes", "", bytes, 0};
    Sprite sliced{"framed-sliced", png, {}, 8};

    // 540 x 960 shows the 1080 x 1920 canvas at half size: an 8 pixel border becomes 4.
    auto r = offscreen(540, 960);
    ASSERT_TRUE(r);
    auto f = frame(*r, [&](Renderer& r) {
        r.drawImage(&fromFile, {0, 0, 320, 320}, kWhite, 1);
        r.drawImage(&fromBytes, {330, 0, 200, 200}, Color{255, 0, 255, 255}, 1);
        r.drawImage(&sliced, {0, 400, 320, 320}, kWhite, 1);
        r.drawImage(&fromFile, {0, 750, 200, 100}, kWhite, 0.5f);
        r.drawImage(&sliced, {300, 750, 200, 100}, kWhite, 0.5f);
    });
    // Stretched: the border covers a quarter of each side.
    EXPECT_PIXEL(f, 160, 160, kGreen);
    EXPECT_PIXEL(f, 40, 160, kRed);
    // Same picture from bytes, tinted: green * magenta is black, red stays red.
    EXPECT_PIXEL(f, 430, 100, kBlack);
    EXPECT_PIXEL(f, 340, 100, kRed);
    // Nine-slice: the border keeps its size instead of stretching.
    EXPECT_PIXEL(f, 1, 560, kRed);
    EXPECT_PIXEL(f, 20, 560, kGreen);
    EXPECT_PIXEL(f, 160, 402, kRed);
    EXPECT_PIXEL(f, 160, 420, kGreen);
    // Fill keeps the left half, for stretched and sliced pictures alike.
    EXPECT_PIXEL(f, 25, 800, kRed);
    EXPECT_PIXEL(f, 80, 800, kGreen);
    EXPECT_PIXEL(f, 150, 800, kBlack);
    EXPECT_PIXEL(f, 301, 800, kRed);
    EXPECT_PIXEL(f, 380, 800, kGreen);
    EXPECT_PIXEL(f, 420, 800, kBlack);
    EXPECT_PIXEL(f, 498, 800, kBlack);
    EXPECT_EQ(errorCount(), 0);
}

// The software renderer scales a picture drawn at a steady size once and copies it
// afterwards: the frames look the same as when every draw scaled.
TEST_F(SdlRendererTest, SteadyScaledDrawsBecomeCopiesThatLookTheSame) {
    const std::string png = framedPng();
    Sprite stretched{"framed", png, {}, 0};
    Sprite sliced{"framed-sliced", png, {}, 8};
    auto r = offscreen(540, 960);
    ASSERT_TRUE(r);
    auto draw = [&](Renderer& r) {
        r.drawImage(&stretched, {10.4f, 10.6f, 100.7f, 60.2f}, kWhite, 1);
        r.drawImage(&stretched, {200, 10, 90, 90}, Color{255, 0, 255, 128}, 1);  // tinted, see-through
        r.drawImage(&stretched, {300, 10, 90, 90}, kWhite, 0.4f);                // cropped by its fill
        r.drawImage(&sliced, {10.5f, 200.5f, 301, 101}, kWhite, 1);              // edges on half pixels
        Rect clip{0, 400, 200, 50};
        r.setClip(&clip);
        r.drawImage(&sliced, {20, 380, 250, 100}, kWhite, 0.75f);
        r.setClip(nullptr);
    };
    const eng::sdl::FramePixels direct = frame(*r, draw);
    EXPECT_EQ(eng::sdl::scaledCopies(*r), 0u);  // none yet: a size must hold for two frames
    frame(*r, draw);
    const eng::sdl::FramePixels copied = frame(*r, draw);
    EXPECT_EQ(eng::sdl::scaledCopies(*r), 4u);  // two draws of one size share one
    ASSERT_EQ(direct.pixels.size(), copied.pixels.size());
    // Uncropped draws match a scaled draw to a level or two (blending rounds).
    int worst = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x) {
            const Color a = direct.at(x, y), b = copied.at(x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_LE(worst, 2);
    // A fill's crop and a clip still cut the copies.
    EXPECT_PIXEL(copied, 330, 50, kGreen);
    EXPECT_PIXEL(copied, 340, 50, kBlack);
    EXPECT_PIXEL(copied, 100, 420, kGreen);
    EXPECT_PIXEL(copied, 100, 460, kBlack);
    EXPECT_PIXEL(copied, 210, 420, kBlack);  // beyond the clip on the right
    EXPECT_EQ(errorCount(), 0);
}

// A long run shows many pictures for a while each (a level's tiles, an ad) and a panel
// scaling in leaves a copy at each size it held: what is kept follows what is shown,
// not everything that was, and a picture let go draws again when it comes back.
TEST_F(SdlRendererTest, ALongRunKeepsWhatItShowsNotEverythingItShowed) {
    const std::string png = makePng("tile", 128, 128, [](Renderer& r) {
        r.drawImage(nullptr, {0, 0, 128, 128}, kGreen, 1);
    });
    constexpr size_t kPictureBytes = 128 * 128 * 4, kIdleBudget = 4 << 20;
    std::vector<Sprite> tiles(200, Sprite{"tile", png, {}, 0});  // 12.5 MiB decoded in all
    auto r = offscreen(200, 200);
    ASSERT_TRUE(r);
    auto draw = [&](const Sprite& s, const Rect& at) {
        r->beginFrame(kBlack);
        r->drawImage(&s, at, kWhite, 1);
        r->endFrame();
    };
    for (const Sprite& s : tiles)
        for (int f = 0; f < 4; ++f) draw(s, {0, 0, 128, 128});
    for (int f = 0; f < 700; ++f) draw(tiles.back(), {0, 0, 128, 128});
    EXPECT_LE(eng::sdl::pictureBytes(*r), kIdleBudget + kPictureBytes);
    EXPECT_PIXEL(frame(*r,
                       [&](Renderer& r) {
                           r.drawImage(&tiles.front(), {0, 0, 128, 128}, kWhite, 1);
                       }),
                 64, 64, kGreen);

    // A sliced panel growing by a pixel every other frame, from half a pixel off: a
    // copy is made at each of its 80 sizes, and those it left behind go.
    Sprite panel{"panel", framedPng(), {}, 8};
    for (int side = 60; side < 140; ++side)
        for (int f = 0; f < 2; ++f)
            draw(panel, {10.5f, 10.5f, static_cast<float>(side), static_cast<float>(side)});
    EXPECT_LE(eng::sdl::scaledCopies(*r), 16u);
    const auto settled = frame(*r, [&](Renderer& r) {
        r.drawImage(&panel, {10.5f, 10.5f, 139, 139}, kWhite, 1);
    });
    EXPECT_GE(eng::sdl::scaledCopies(*r), 1u);  // the size it rests at stays
    EXPECT_PIXEL(settled, 80, 80, kGreen);
    EXPECT_PIXEL(settled, 160, 80, kBlack);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(SdlRendererTest, ReusedSpriteWithNewPictureIsDecodedAgain) {
    const std::string blue = makePng("blue", 8, 8, [](Renderer& r) {
        r.drawImage(nullptr, {0, 0, 8, 8}, kBlue, 1);
    });
    const std::string red = makePng("red", 8, 8, [](Renderer& r) {
        r.drawImage(nullptr, {0, 0, 8, 8}, kRed, 1);
    });
    Sprite sprite{"s", blue, {}, 0};
    auto r = offscreen(20, 20);
    ASSERT_TRUE(r);
    auto draw = [&](Renderer& r) { r.drawImage(&sprite, {0, 0, 20, 20}, kWhite, 1); };
    EXPECT_PIXEL(frame(*r, draw), 10, 10, kBlue);
    sprite.path = red;
    EXPECT_PIXEL(frame(*r, draw), 10, 10, kRed);
}

TEST_F(SdlRendererTest, UnusableSpriteDrawsPlaceholderAndLogsOnce) {
    struct Case {
        const char* what;
        Sprite sprite;
    } cases[] = {
        {"missing file", Sprite{"gone", (dir_ / "nope.png").string(), {}, 0}},
        {"garbage bytes", Sprite{"junk", "", {1, 2, 3, 4, 5, 6, 7, 8}, 0}},
        {"no picture at all", Sprite{"empty", "", {}, 4}},
    };
    auto r = offscreen(40, 40);
    ASSERT_TRUE(r);
    for (const Case& c : cases) {
        eng::Log::clear();
        auto draw = [&](Renderer& r) { r.drawImage(&c.sprite, {10, 10, 20, 20}, kWhite, 1); };
        frame(*r, draw);
        auto f = frame(*r, draw);
        EXPECT_EQ(errorCount(), 1) << c.what;
        EXPECT_PIXEL(f, 20, 20, (Color{128, 128, 128, 255})) << c.what;
        EXPECT_PIXEL(f, 5, 5, kBlack) << c.what;
    }
}

TEST_F(SdlRendererTest, TextAlignsCentresWrapsAndShrinks) {
    if (!fs::exists(kFont)) GTEST_SKIP() << "font not installed: " << kFont;
    auto r = offscreen(400, 300, kFont);
    ASSERT_TRUE(r);
    auto ink = [&](const std::string& text, Rect box, eng::HAlign align, float size, Color color = kWhite) {
        eng::TextStyle style;
        style.color = color;
        style.align = align;
        return inkOf(frame(*r, [&](Renderer& r) { r.drawText(text, box, style, size); }), kBlack);
    };
    const Rect box{0, 0, 400, 100};

    Ink left = ink("Hello", box, eng::HAlign::Left, 40);
    ASSERT_TRUE(left.any());
    EXPECT_LT(left.minX, 10);
    EXPECT_LT(left.maxX, 200);
    EXPECT_NEAR((left.minY + left.maxY) / 2.0, 50, 8);

    Ink right = ink("Hello", box, eng::HAlign::Right, 40);
    EXPECT_GT(right.maxX, 390);
    EXPECT_GT(right.minX, 200);

    Ink centre = ink("Hello", box, eng::HAlign::Center, 40);
    EXPECT_NEAR((centre.minX + centre.maxX) / 2.0, 200, 6);

    // Two lines stack around the box's middle.
    Ink one = ink("H", {0, 0, 400, 300}, eng::HAlign::Center, 40);
    Ink two = ink("H\nH", {0, 0, 400, 300}, eng::HAlign::Center, 40);
    EXPECT_GT(two.maxY - two.minY, 2 * (one.maxY - one.minY));
    EXPECT_NEAR((two.minY + two.maxY) / 2.0, 150, 8);

    // Too wide: shrunk into the box rather than spilling out of it.
    Ink shrunk = ink("A line far too long for this box", {100, 100, 200, 60}, eng::HAlign::Center, 40);
    EXPECT_GE(shrunk.minX, 100);
    EXPECT_LE(shrunk.maxX, 300);
    EXPECT_GT(shrunk.maxX - shrunk.minX, 150);

    // Colour is the style's, and the same text in another colour is not a stale texture.
    auto f = frame(*r, [&](Renderer& r) {
        eng::TextStyle style;
        style.color = kRed;
        r.drawText("Hello", box, style, 40);
    });
    bool red = false;
    for (int y = 0; y < 100 && !red; ++y)
        for (int x = 0; x < 400 && !red; ++x) red = near(f.at(x, y), kRed, 30);
    EXPECT_TRUE(red);
    EXPECT_EQ(errorCount(), 0);
}

// A larger text size: a text taller than its box shrinks into it down to its floor.
TEST_F(SdlRendererTest, TextTallerThanItsBoxShrinksToItsFloor) {
    if (!fs::exists(kFont)) GTEST_SKIP() << "font not installed: " << kFont;
    auto r = offscreen(400, 300, kFont);
    ASSERT_TRUE(r);
    auto ink = [&](Rect box, float floor) {
        eng::TextStyle style;
        style.color = kWhite;
        style.heightFloor = floor;
        return inkOf(frame(*r, [&](Renderer& r) { r.drawText("Hg", box, style, 60); }), kBlack);
    };
    const Ink roomy = ink({0, 0, 400, 300}, 1);
    const int tall = roomy.maxY - roomy.minY;
    const Rect low{0, 130, 400, 40};
    // No floor given: as tall as asked, standing out of the box.
    Ink free = ink(low, 1);
    EXPECT_EQ(free.maxY - free.minY, tall);
    // A floor: inside the box's height, or no smaller than the floor.
    Ink fitted = ink(low, 0.5f);
    EXPECT_GE(fitted.minY, 130);
    EXPECT_LE(fitted.maxY, 170);
    Ink floor = ink(low, 0.9f);
    EXPECT_GE(floor.maxY - floor.minY, tall * 0.85);
    EXPECT_LT(floor.maxY - floor.minY, tall);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(SdlRendererTest, TextWithoutFontLogsOnceAndDrawsNothing) {
    auto r = offscreen(100, 50, (dir_ / "no-such-font.ttf").string());
    ASSERT_TRUE(r);
    auto f = frame(*r, [](Renderer& r) { r.drawText("Hi", {0, 0, 100, 50}, eng::TextStyle{}, 30); });
    frame(*r, [](Renderer& r) { r.drawText("Hi", {0, 0, 100, 50}, eng::TextStyle{}, 30); });
    EXPECT_FALSE(inkOf(f, kBlack).any());
    EXPECT_EQ(errorCount(), 1);
}

TEST_F(SdlRendererTest, ScreenshotIsAPngOfTheOutputSize) {
    auto r = offscreen(123, 45);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->saveScreenshot((dir_ / "early.png").string()));  // no frame yet
    frame(*r, [](Renderer& r) { r.drawImage(nullptr, {0, 0, 50, 45}, kRed, 1); });
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(r->saveScreenshot(path));
    EXPECT_EQ(pngSize(path), std::make_pair(123, 45));

    eng::Log::clear();
    EXPECT_FALSE(r->saveScreenshot((dir_ / "missing-dir" / "shot.png").string()));
    EXPECT_EQ(errorCount(), 1);
}

}  // namespace

namespace {

TEST(RendererChoice, NamesAndSoftwareRasterisersAreKnown) {
    EXPECT_EQ(eng::sdl::ParseRendererChoice("auto"), eng::sdl::RendererChoice::Auto);
    EXPECT_EQ(eng::sdl::ParseRendererChoice("software"), eng::sdl::RendererChoice::Software);
    EXPECT_EQ(eng::sdl::ParseRendererChoice("accelerated"), eng::sdl::RendererChoice::Accelerated);
    EXPECT_FALSE(eng::sdl::ParseRendererChoice("Software"));
    EXPECT_FALSE(eng::sdl::ParseRendererChoice(""));
    for (const char* cpu :
         {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 swrast", "Software Rasterizer"})
        EXPECT_TRUE(eng::sdl::IsSoftwareRasteriser(cpu)) << cpu;
    for (const char* gpu : {"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                            "AMD Radeon RX 6600 (radeonsi, navi23)", "NVIDIA GeForce GTX 1060/PCIe/SSE2"})
        EXPECT_FALSE(eng::sdl::IsSoftwareRasteriser(gpu)) << gpu;
}

}  // namespace

namespace {

// A window drawn in software draws again only where its picture changed; frame after
// frame of moves, new colours, order changes, removals, clips and texts it must look
// as a frame drawn whole does.
TEST_F(SdlRendererTest, ASoftwareWindowRedrawsOnlyWhatChangedAndLooksDrawnWhole) {
    constexpr int kW = 200, kH = 300;
    eng::sdl::WindowOptions wo;
    wo.width = kW;
    wo.height = kH;
    wo.audio = false;
    wo.fontPath = kFont;
    wo.renderer = eng::sdl::RendererChoice::Software;
    std::string error;
    auto backend = eng::sdl::makeWindowBackend(wo, error);
    if (!backend) GTEST_SKIP() << error;
    Renderer& window = *backend->renderer();
    ASSERT_EQ(window.outputSize().x, kW);
    auto whole = offscreen(kW, kH, kFont);
    auto picture = std::make_shared<Sprite>(Sprite{.name = "framed", .path = framedPng()});
    auto sliced = std::make_shared<Sprite>(Sprite{.name = "sliced", .path = framedPng(), .sliceBorder = 8});

    struct Item {
        const Sprite* sprite;
        Rect at;
        Color tint;
        std::string text;
        bool clipped;
    };
    std::mt19937 rng(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto anyRect = [&] {
        return Rect{float(pick(-20, kW)), float(pick(-20, kH)), float(pick(4, 90)), float(pick(4, 90))};
    };
    auto anyItem = [&] {
        const Sprite* sprites[] = {nullptr, picture.get(), sliced.get()};
        const Color colours[] = {kRed, kGreen, kBlue, kWhite, Color{200, 100, 50, 128}};
        Item it{sprites[pick(0, 2)], anyRect(), colours[pick(0, 4)], "", pick(0, 3) == 0};
        if (pick(0, 4) == 0) it.text = pick(0, 1) ? "Tile" : "Two\nlines";
        return it;
    };
    std::vector<Item> items;
    for (int i = 0; i < 12; ++i) items.push_back(anyItem());
    const Rect clip{30, 40, 120, 150};
    auto draw = [&](Renderer& r) {
        r.beginFrame(Color{20, 30, 40, 255});
        for (const Item& it : items) {
            if (it.clipped) r.setClip(&clip);
            if (it.text.empty())
                r.drawImage(it.sprite, it.at, it.tint, 1);
            else
                r.drawText(it.text, it.at, eng::TextStyle{.size = 24, .color = it.tint}, 24);
            if (it.clipped) r.setClip(nullptr);
        }
        r.endFrame();
    };
    for (int f = 0; f < 80; ++f) {
        const int change = f < 4 ? -1 : pick(0, 5);  // the first frames let scaled copies settle
        const size_t k = static_cast<size_t>(pick(0, static_cast<int>(items.size()) - 1));
        if (change == 0) items[k].at = anyRect();
        if (change == 1) items[k].tint = Color{uint8_t(pick(0, 255)), 90, 200, 255};
        if (change == 2) std::swap(items[k], items.back());
        if (change == 3 && items.size() > 4) items.erase(items.begin() + static_cast<long>(k));
        if (change == 4) items.insert(items.begin() + static_cast<long>(k), anyItem());
        if (change == 5) items[k].at.x += 3;  // a small step: a small redraw
        window.keepNextFrame();
        draw(window);
        draw(*whole);
        const eng::sdl::FramePixels a = eng::sdl::readFrame(window), b = eng::sdl::readFrame(*whole);
        ASSERT_EQ(a.pixels.size(), b.pixels.size());
        int wrong = 0, wx = 0, wy = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (!near(a.at(x, y), b.at(x, y), 24)) ++wrong, wx = x, wy = y;
        ASSERT_EQ(wrong, 0) << "frame " << f << ", change " << change << ", last at " << wx << "," << wy
                            << ": " << show(a.at(wx, wy)) << " drawn whole " << show(b.at(wx, wy));
        if (change == 5 && !items[k].clipped && items[k].text.empty()) {
            EXPECT_LT(eng::sdl::drawnPixels(window), kW * kH / 4) << "frame " << f;
        }
    }
    // Nothing new: once what was drawn scaled has its copy, nothing is drawn and the
    // picture is shown again as it was.
    draw(window);
    draw(window);
    EXPECT_EQ(eng::sdl::drawnPixels(window), 0);
}

}  // namespace

namespace {

// A picture baked also at half size is decoded at that size while it is drawn small
// enough for it, and whole once it is drawn larger.
TEST_F(SdlRendererTest, AHalfSizePictureStandsInWhileDrawnSmall) {
    const std::string whole = makePng("big", 64, 64, [](Renderer& r) {
        r.drawImage(nullptr, {0, 0, 64, 64}, kRed, 1);
    });
    const std::string half = makePng("big.half", 32, 32, [](Renderer& r) {
        r.drawImage(nullptr, {0, 0, 32, 32}, kGreen, 1);
    });
    ASSERT_EQ(half, (dir_ / "big.half.png").string());
    auto sprite = std::make_shared<Sprite>(Sprite{.name = "big", .path = whole});
    auto r = offscreen(80, 80);
    for (const std::pair<float, Color>& drawn :
         {std::pair{32.0f, kGreen}, {35.0f, kGreen}, {64.0f, kRed}, {32.0f, kRed}}) {
        const float side = drawn.first;
        const auto f = frame(*r, [&](Renderer& r) {
            r.drawImage(sprite.get(), {0, 0, side, side}, kWhite, 1);
        });
        EXPECT_PIXEL(f, 10, 10, drawn.second) << "drawn at " << side;
    }
    // Nine slices keep their border in the whole picture's pixels: never the half one.
    auto sliced = std::make_shared<Sprite>(Sprite{.name = "big", .path = whole, .sliceBorder = 4});
    const auto f = frame(*r, [&](Renderer& r) { r.drawImage(sliced.get(), {0, 0, 32, 32}, kWhite, 1); });
    EXPECT_PIXEL(f, 10, 10, kRed);
}

}  // namespace

namespace {

// Pictures decoded on worker threads while the window opens are the ones it draws: the
// same pixels as a picture decoded when drawn; the half-size picture where it is drawn
// small though the whole one was decoded ahead; and a file that cannot be decoded says
// so once and shows the placeholder, as without decoding ahead.
TEST_F(SdlRendererTest, PicturesDecodedAheadDrawAsIfDecodedWhenDrawn) {
    constexpr int kW = 120, kH = 80;
    auto quarters = [](Renderer& r) {
        r.drawImage(nullptr, {0, 0, 64, 64}, kRed, 1);
        r.drawImage(nullptr, {32, 0, 32, 32}, kBlue, 1);
        r.drawImage(nullptr, {0, 32, 32, 32}, Color{250, 200, 20, 128}, 1);
    };
    const std::string picture = makePng("picture", 64, 64, quarters);
    const std::string big = makePng("big", 64, 64, [](Renderer& r) {
        r.drawImage(nullptr, {0, 0, 64, 64}, kRed, 1);
    });
    makePng("big.half", 32, 32, [](Renderer& r) { r.drawImage(nullptr, {0, 0, 32, 32}, kGreen, 1); });
    const std::string broken = (dir_ / "broken.png").string();
    std::ofstream(broken) << "not a picture";

    eng::sdl::WindowOptions wo;
    wo.width = kW;
    wo.height = kH;
    wo.audio = false;
    wo.renderer = eng::sdl::RendererChoice::Software;
    wo.decodeAhead = {picture, big, broken, (dir_ / "never-drawn.png").string()};
    std::string error;
    auto backend = eng::sdl::makeWindowBackend(wo, error);
    if (!backend) GTEST_SKIP() << error;
    eng::Log::clear();
    const Sprite a{.name = "picture", .path = picture}, b{.name = "big", .path = big},
        c{.name = "broken", .path = broken};
    auto draw = [&](Renderer& r) {
        r.beginFrame(kBlack);
        r.drawImage(&a, {0, 0, 64, 64}, kWhite, 1);
        r.drawImage(&b, {70, 0, 32, 32}, kWhite, 1);
        r.drawImage(&c, {70, 40, 20, 20}, kWhite, 1);
        r.endFrame();
    };
    Renderer& window = *backend->renderer();
    window.keepNextFrame();
    draw(window);
    auto plain = offscreen(kW, kH);
    draw(*plain);
    const eng::sdl::FramePixels ahead = eng::sdl::readFrame(window), drawn = eng::sdl::readFrame(*plain);
    ASSERT_EQ(ahead.pixels.size(), drawn.pixels.size());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_TRUE(ahead.at(x, y) == drawn.at(x, y))
                << "at " << x << "," << y << ": " << show(ahead.at(x, y)) << " decoded when drawn "
                << show(drawn.at(x, y));
    EXPECT_PIXEL(ahead, 80, 10, kGreen);
    EXPECT_PIXEL(ahead, 80, 50, (Color{128, 128, 128, 255}));
    // Once from the window and once from the offscreen renderer, each naming the file.
    EXPECT_EQ(errorCount(), 2);
    for (const eng::LogLine& line : eng::Log::lines())
        if (line.error) {
            EXPECT_NE(line.text.find("broken.png"), std::string::npos) << line.text;
        }
    draw(window);
    EXPECT_EQ(errorCount(), 2);
}

}  // namespace

namespace {

// The GL found on an earlier start of this machine decides at once; a note that is not
// one is said and checked again, and the window opens all the same.
TEST_F(SdlRendererTest, TheGlNotedOnAnEarlierStartIsUsedAndABrokenNoteIsCheckedAgain) {
    eng::sdl::WindowOptions wo;
    wo.width = 90;
    wo.height = 160;
    wo.audio = false;
    wo.dataDir = dir_.string();
    auto opens = [&](const std::string& note, const std::string& said) {
        std::ofstream(dir_ / "renderer.json") << note;
        eng::Log::clear();
        std::string error;
        auto backend = eng::sdl::makeWindowBackend(wo, error);
        ASSERT_TRUE(backend) << error;
        bool found = false;
        for (const eng::LogLine& l : eng::Log::lines()) found |= l.text.find(said) != std::string::npos;
        EXPECT_TRUE(found) << note;
    };
    const std::string key = eng::sdl::GlMachineKey();
    const std::string now = std::to_string(std::time(nullptr));
    opens("{\"machine\": \"" + key + "\", \"gl\": \"llvmpipe (LLVM 15)\", \"checked\": " + now + "}",
          "noted on an earlier start");
    opens("{\"machine\": \"" + key + "\", \"gl\": 7}", "is not a note of the GL found");
    opens("not json", "is not a note of the GL found");
}

// A note that is not one (a FIFO, a device, a link, too large, not a note) is said in one
// line and kept aside as it is, as the store is; the note the check writes replaces nothing.
TEST_F(SdlRendererTest, ARefusedGlNoteIsKeptAsideInOneLineAndNotReplaced) {
    eng::sdl::WindowOptions wo;
    wo.width = 90;
    wo.height = 160;
    wo.audio = false;
    wo.renderer = eng::sdl::RendererChoice::Auto;
    const fs::path victim = dir_ / "victim";
    std::ofstream(victim) << "mine";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"link to a file", [&](const fs::path& p) { fs::create_symlink(victim, p); }},
        {"too large", [](const fs::path& p) { std::ofstream(p) << std::string(8192, ' '); }},
        {"not a note", [](const fs::path& p) { std::ofstream(p) << "[1, 2]"; }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = dir_ / ("data" + std::to_string(n++));
        fs::create_directories(data);
        const fs::path note = data / "renderer.json";
        c.make(note);
        const auto type = fs::symlink_status(note).type();
        wo.dataDir = data.string();
        eng::Log::clear();
        std::string error;
        { ASSERT_TRUE(eng::sdl::makeWindowBackend(wo, error)) << error; }
        fs::path kept;
        for (auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().rfind("renderer.json.corrupt-", 0) == 0) kept = e.path();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(fs::symlink_status(kept).type(), type);
        int lines = 0;
        for (const eng::LogLine& l : eng::Log::lines())
            if (l.error && l.text.find(note.string()) != std::string::npos) {
                ++lines;
                EXPECT_NE(l.text.find("kept as " + kept.string()), std::string::npos) << l.text;
            }
        EXPECT_EQ(lines, 1);
        EXPECT_NE(fs::symlink_status(note).type(), fs::file_type::symlink);
        std::ifstream in(victim);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "mine");
    }
}

}  // namespace

namespace {

// A new player's first start with no graphics device knows GL would draw on the CPU
// without loading it, and notes nothing (the next start decides the same cheap way).
TEST_F(SdlRendererTest, AFirstStartWithoutAGraphicsDeviceDrawsInSoftwareAtOnce) {
    for (const char* node : {"/dev/dri", "/dev/nvidiactl", "/dev/nvidia0"})
        if (fs::exists(node)) GTEST_SKIP() << "this machine has " << node;
    eng::sdl::WindowOptions wo;
    wo.width = 90;
    wo.height = 160;
    wo.audio = false;
    wo.dataDir = dir_.string();
    eng::Log::clear();
    std::string error;
    auto backend = eng::sdl::makeWindowBackend(wo, error);
    if (!backend) GTEST_SKIP() << error;
    bool said = false;
    for (const eng::LogLine& l : eng::Log::lines())
        said |= l.text.find("renderer: software") != std::string::npos &&
                l.text.find("no graphics device here") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_FALSE(fs::exists(dir_ / "renderer.json"));
}

}  // namespace
