// Characters the UI font lacks draw from the faces beside it: measured as drawn, so a
// mixed line centres as any other; the language picks the face where two hold the
// character; what no face holds is reported, and a broken face costs only its letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/backend.h"
#include "engine/log.h"
#include "engine/sdl/sdl_backend.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

struct Ink {
    int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
    bool any() const { return x1 >= x0; }
};

class TextFallback : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        dir_ = fs::temp_directory_path() / ("tt_fallback_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        Log::setEcho(true);
    }
    // A fonts folder with the UI font and the named test faces.
    std::string folder(std::initializer_list<const char*> faces) {
        fs::copy_file(fs::path(TT_TEST_FONTS) / "ui.ttf", dir_ / "ui.ttf",
                      fs::copy_options::overwrite_existing);
        for (const char* f : faces)
            fs::copy_file(fs::path(TT_TEST_FONTS) / f, dir_ / f, fs::copy_options::overwrite_existing);
        return (dir_ / "ui.ttf").string();
    }
    static std::unique_ptr<Renderer> renderer(const std::string& font) {
        std::string error;
        auto r = sdl::makeOffscreenRenderer(400, 120, font, error);
        EXPECT_TRUE(r) << error;
        return r;
    }
    static sdl::FramePixels draw(Renderer& r, const std::string& text, const Rect& box) {
        r.beginFrame(Color{0, 0, 0, 255});
        r.drawText(text, box, TextStyle{.size = 40, .color = {255, 255, 255, 255}}, 40);
        r.endFrame();
        return sdl::readFrame(r);
    }
    static Ink inkOf(const sdl::FramePixels& f) {
        Ink ink;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (f.at(x, y).r > 60)
                    ink = {std::min(ink.x0, x), std::max(ink.x1, x), std::min(ink.y0, y),
                           std::max(ink.y1, y)};
        return ink;
    }
    fs::path dir_;
};

TEST_F(TextFallback, AMixedLineIsMeasuredAsDrawnAndCentres) {
    auto r = renderer(folder({"ui-ja.otf", "ui-zh_CN.otf"}));
    const TextStyle style{.size = 40};
    const Rect wide{0, 0, 400, 120};
    const TextFit latin = r->fitText("Level 3 ", wide, style, 40);
    const TextFit kana = r->fitText("レベル", wide, style, 40);
    const TextFit mixed = r->fitText("Level 3 レベル", wide, style, 40);
    EXPECT_TRUE(mixed.missing.empty());
    EXPECT_TRUE(kana.missing.empty());
    EXPECT_GT(kana.width, 60);  // drawn by the Japanese face, not as boxes of no width
    EXPECT_NEAR(mixed.width, latin.width + kana.width, 2);
    EXPECT_EQ(mixed.height, latin.height) << "a line with other faces is as tall as any";

    // Centred in its box by the measured width, ink and all.
    const Ink ink = inkOf(draw(*r, "Level 3 レベル", wide));
    ASSERT_TRUE(ink.any());
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 200, 4);
    EXPECT_LE(ink.x1 - ink.x0 + 1, mixed.width + 1);
    EXPECT_GE(ink.y0, 0);
    EXPECT_LT(ink.y1, 120);

    // Too wide for a narrow box: a box tall enough takes it on two lines at its size (a
    // line without spaces breaks between its Japanese letters); a low one shrinks it
    // whole, the other face's part too. Either way the ink stays in the box.
    struct Case {
        const char* text;
        Rect box;
        bool wraps;
    };
    for (const Case& c : {Case{"Level 3 レベル", {100, 0, 200, 120}, true},
                          Case{"レベルレベルレベル", {100, 0, 200, 120}, true},
                          Case{"Level 3 レベル", {100, 30, 200, 50}, false}}) {
        SCOPED_TRACE(c.text);
        const TextFit fitted = r->fitText(c.text, c.box, style, 40);
        EXPECT_LE(fitted.width, 200);
        if (c.wraps) {
            EXPECT_EQ(fitted.pixelSize, 40);
            EXPECT_GT(fitted.height, 1.5f * mixed.height);
        } else {
            EXPECT_LT(fitted.pixelSize, 40);
            EXPECT_NEAR(fitted.height, fitted.pixelSize / 40 * mixed.height, 1.5f);  // one line
        }
        const Ink small = inkOf(draw(*r, c.text, c.box));
        EXPECT_GE(small.x0, 100);
        EXPECT_LE(small.x1, 300);
        EXPECT_GE(small.y0, c.box.y);
        EXPECT_LE(small.y1, c.box.y + c.box.h);
    }
}

TEST_F(TextFallback, TheLanguagePicksTheFaceOfACharacterBothHold) {
    auto r = renderer(folder({"ui-ja.otf", "ui-zh_CN.otf"}));
    const Rect box{0, 0, 400, 120};
    r->setTextLanguage("ja");
    const sdl::FramePixels ja = draw(*r, "直", box);
    r->setTextLanguage("zh_CN");
    const sdl::FramePixels zh = draw(*r, "直", box);
    r->setTextLanguage("zh");  // a language alone takes its country's face
    const sdl::FramePixels zhAlone = draw(*r, "直", box);
    r->setTextLanguage("ja_JP");
    const sdl::FramePixels jaAgain = draw(*r, "直", box);
    EXPECT_NE(ja.pixels, zh.pixels) << "the two faces draw this character differently";
    EXPECT_EQ(zh.pixels, zhAlone.pixels);
    EXPECT_EQ(ja.pixels, jaAgain.pixels);
}

TEST_F(TextFallback, WhatNoFaceHoldsIsReportedAndABrokenFaceCostsOnlyItsLetters) {
    struct Case {
        const char* what;
        const char* text;
        std::u32string missing;
    };
    const Case cases[] = {
        {"Thai and an emoji", "ok กข 😀", U"กข😀"},
        {"a repeat once", "ก ก", U"ก"},
        {"a broken UTF-8 byte", "a\xff", U"\uFFFD"},
        {"Latin only", "Żółć İğ ёж", U""},
    };
    auto r = renderer(folder({"ui-ja.otf"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r->fitText(c.text, {0, 0, 400, 120}, {}, 40).missing, c.missing);
    }

    // A face that is not a font: a clear line in the log, its letters missing, the rest drawn.
    std::ofstream(dir_ / "ui-ko.otf") << "not a font";
    auto broken = renderer((dir_ / "ui.ttf").string());
    broken->setTextLanguage("ko");
    const TextFit fit = broken->fitText("Play 한 レ", {0, 0, 400, 120}, {}, 40);
    EXPECT_EQ(fit.missing, U"한");
    const auto lines = Log::lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& l) {
        return l.text.find("ui-ko.otf' is not usable") != std::string::npos;
    }));
    EXPECT_TRUE(inkOf(draw(*broken, "Play 한 レ", {0, 0, 400, 120})).any());
}

}  // namespace
