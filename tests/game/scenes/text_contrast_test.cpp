// Every text of the level screens reads against what is drawn behind it: a
// contrast of at least 4.5 to 1 (the usual bar for body text), measured on the
// rendered frame with the texts taken out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/sdl/sdl_backend.h"
#include "game/shell/canvas_manager.h"
#include "support/harness.h"

using testing_support::Harness;
using namespace eng;

namespace {

double channel(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(Color c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }
double contrast(Color a, Color b) {
    double la = luminance(a), lb = luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

void collect(GameObject& o, std::vector<Text*>& out) {
    if (!o.activeSelf()) return;
    if (auto* t = o.getComponent<Text>(); t && t->enabled() && !t->text.empty() && t->color.a > 0)
        out.push_back(t);
    for (GameObject* c : o.children()) collect(*c, out);
}

float worldScale(const GameObject& o) {
    float s = 1;
    for (const GameObject* p = &o; p; p = p->parent()) s *= p->scale();
    return s;
}

struct Reading {
    std::string name;
    double worst;  // contrast that 90 % of the box's background reaches
};

// Renders the screen with and without its texts; for each text, the contrast its
// colour has with the background in the middle of its box.
std::vector<Reading> measure(Harness& h, GameObject& screen) {
    std::string error;
    auto renderer = sdl::makeOffscreenRenderer(540, 960, std::string(TT_ASSET_DIR) + "/fonts/ui.ttf", error);
    EXPECT_TRUE(renderer) << error;
    if (!renderer) return {};
    Renderer& r = *renderer;
    h.backend().setRenderer(std::move(renderer));
    // What a shown panel covers is dimmed on purpose; the panel's own texts are the ones to read.
    std::vector<Text*> texts;
    collect(screen, texts);
    std::vector<uint8_t> alpha;
    for (Text* t : texts) {
        alpha.push_back(t->color.a);
        t->color.a = 0;
    }
    h.world().render();
    const sdl::FramePixels bg = sdl::readFrame(r);
    for (size_t i = 0; i < texts.size(); ++i) texts[i]->color.a = alpha[i];
    h.backend().setRenderer(nullptr);

    std::vector<Reading> out;
    for (Text* t : texts) {
        GameObject& o = t->gameObject();
        const float s = worldScale(o) * h.world().canvasScale();
        const Vec2 c = h.world().canvasToPixels(o.worldPosition());
        // The middle of the box, where the glyphs are.
        const float hw = o.size().x * s * 0.3f, hh = o.size().y * s * 0.25f;
        std::vector<double> values;
        for (int y = int(c.y - hh); y <= int(c.y + hh); ++y)
            for (int x = int(c.x - hw); x <= int(c.x + hw); ++x)
                if (x >= 0 && y >= 0 && x < bg.width && y < bg.height)
                    values.push_back(contrast(t->style.color, bg.at(x, y)));
        if (values.empty()) continue;
        std::sort(values.begin(), values.end());
        std::string path = o.name;
        for (GameObject* p = o.parent(); p && p->parent(); p = p->parent()) path = p->name + "/" + path;
        out.push_back({path + " \"" + t->text + "\"", values[values.size() / 10]});
    }
    return out;
}

TEST(TextContrast, LevelScreensReadAtFourAndAHalfToOne) {
    Harness h{{.level = 6}};
    h.frames(2);
    CanvasManager& cm = *h.gm().canvasmanager.get();
    const std::vector<std::pair<const char*, ObjectRef>> screens = {
        {"play", cm.GamePlayPanel}, {"pause", cm.pausepanel}, {"win", cm.winpanel}, {"fail", cm.failpanel}};
    for (auto& [name, screen] : screens) {
        for (const ObjectRef& panel : {cm.pausepanel, cm.winpanel, cm.failpanel}) panel->setActive(false);
        ShowPanel(screen);
        h.advance(0.6);  // past the panels' pop-in
        const std::vector<Reading> readings = measure(h, *screen);
        EXPECT_FALSE(readings.empty()) << name;
        for (const Reading& r : readings) EXPECT_GE(r.worst, 4.5) << name << ": " << r.name;
    }
}

TEST(TextContrast, TheTutorialCaptionReadsToo) {
    Harness h{{.level = 1}};
    h.advance(1);
    const std::vector<Reading> readings = measure(h, *h.gm().canvasmanager->GamePlayPanel);
    bool caption = false;
    for (const Reading& r : readings) {
        caption = caption || r.name.find("Caption") != std::string::npos;
        EXPECT_GE(r.worst, 4.5) << r.name;
    }
    EXPECT_TRUE(caption);
}

TEST(TextContrast, ShellScreensReadToo) {
    Harness h{{.level = 6}};
    h.frames(2);
    CanvasManager& cm = *h.gm().canvasmanager.get();
    const std::vector<std::pair<const char*, ObjectRef>> screens = {
        {"loading", cm.Loading},       {"menu", cm.MainMenuPanel}, {"quit", cm.QuitPanel},
        {"settings", cm.SettingPanel}, {"store", cm.store},        {"privacy", cm.privacypanel},
        {"update", cm.updatepanel}};
    for (auto& [name, screen] : screens) {
        if (!screen) continue;
        for (auto& [other, o] : screens)
            if (o) o->setActive(false);
        for (const ObjectRef& o : {cm.GamePlayPanel, cm.pausepanel, cm.winpanel, cm.failpanel})
            if (o) o->setActive(false);
        ShowPanel(screen);
        h.advance(0.6);
        for (const Reading& r : measure(h, *screen)) EXPECT_GE(r.worst, 4.5) << name << ": " << r.name;
    }
}

}  // namespace
