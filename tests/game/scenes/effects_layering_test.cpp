// The decorations stay behind the words: leaves, sparkles, snow and blossoms drift
// under the menus' panels and texts, and the star preview stays inside its card.
// Checked on the draw calls of every frame, with each background effect on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../bench/draw_recorder.h"
#include "game/scenes/decor_parts.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/vfx_controller.h"
#include "support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;
using namespace eng;

namespace {

bool isDecoration(const bench::DrawCall& c) {
    return c.kind == bench::DrawCall::Picture && c.sprite && c.sprite->path.find("/fx/") != std::string::npos;
}

bool inside(const Rect& a, const Rect& b, float slack = 1) {
    return a.x >= b.x - slack && a.y >= b.y - slack && a.x + a.w <= b.x + b.w + slack &&
           a.y + a.h <= b.y + b.h + slack;
}

// Each decoration picture of one frame that shows over a word: drawn, within its
// clip, over the box of a text drawn earlier that no solid picture drawn between covers.
std::vector<std::string> decorationsOverWords(const std::vector<bench::DrawCall>& calls) {
    struct Word {
        Rect box;
        std::string text;
    };
    std::vector<Word> words;
    std::vector<std::string> found;
    bool clipped = false;
    Rect clip;
    auto seen = [&](const Rect& r) { return clipped ? r.intersect(clip) : r; };
    for (const bench::DrawCall& c : calls) {
        switch (c.kind) {
            case bench::DrawCall::Clip:
                clipped = true, clip = c.dst;
                break;
            case bench::DrawCall::NoClip:
                clipped = false;
                break;
            case bench::DrawCall::Words:
                if (Rect box = seen(c.dst); box.w > 0 && box.h > 0) words.push_back({box, c.text});
                break;
            case bench::DrawCall::Picture: {
                const Rect r = seen(c.dst);
                if (r.w <= 0 || r.h <= 0) break;
                if (isDecoration(c)) {
                    for (const Word& w : words)
                        if (r.overlaps(w.box)) found.push_back(c.sprite->name + " over '" + w.text + "'");
                } else if (c.sprite && c.tint.a == 255 && c.fill >= 1) {
                    std::erase_if(words, [&](const Word& w) { return inside(w.box, r, 0); });
                }
                break;
            }
        }
    }
    return found;
}

struct EffectsLayering : ::testing::Test {
    std::unique_ptr<Harness> h;
    bench::Recorder* recorder = nullptr;
    CanvasManager* cm = nullptr;

    // A returning player on the menu, every game scene starting with `background`.
    void openMenu(int background) {
        HarnessOptions o;
        o.playerFlow = true;
        o.preset = {{"FirstTimeGame", 1}, {"Level", 3}, {"LvlCounter", 3}, {"Music", 1}, {"Sound", 1}};
        o.session.backgroundEffect = background;
        h.reset();
        h = std::make_unique<Harness>(std::move(o));
        auto r = std::make_unique<bench::Recorder>(540, 960);
        recorder = r.get();
        h->backend().setRenderer(std::move(r));
        h->throughBoot();
        cm = h->world().findComponent<CanvasManager>(true);
        ASSERT_NE(cm, nullptr);
        for (int i = 0; i < 900 && !IsShown(cm->MainMenuPanel); ++i) h->frames(1);
        ASSERT_TRUE(IsShown(cm->MainMenuPanel));
    }
    void click(const std::string& path) {
        ASSERT_TRUE(h->session().click(path)) << path;
        h->frames(1);
    }
    // Draws every frame for `seconds` and reports the first frame with a decoration over a word.
    void watch(const std::string& where, double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            h->frames(1);
            h->world().render();
            const auto over = decorationsOverWords(recorder->calls);
            decorations += std::count_if(recorder->calls.begin(), recorder->calls.end(), isDecoration);
            if (!over.empty()) {
                ADD_FAILURE() << where << ", frame " << f << ": " << over.front() << " (and "
                              << over.size() - 1 << " more)";
                return;
            }
        }
    }
    long decorations = 0;  // decoration pictures drawn in the frames watched
    vfxController& vfx() { return *h->world().findComponent<vfxController>(true); }
};

TEST_F(EffectsLayering, NoDecorationDrawsOverAWordOnTheMenusWithAnyBackgroundEffect) {
    for (int background = 0; background < scene::kBackgroundEffects; ++background) {
        SCOPED_TRACE("background effect " + std::to_string(background));
        openMenu(background);
        ASSERT_EQ(vfx().currentBgFx, background);
        watch("menu", 12);  // leaves fall from above the top bar to below the bottom row
        click("Canvas/MainMenuPanel/Image/Settings");
        watch("settings", 2);
        click("Canvas/SettingPanel/Image/Tabs/Looks");
        watch("settings' effects", 2);
        // Every star style lights its three stars in the preview, with either entrance.
        for (int i = 0; i < scene::kStarStyles * scene::kStarEffects; ++i) {
            click(i % scene::kStarStyles == 0 ? "Canvas/SettingPanel/Image/Looks/Effects/StarEffect"
                                              : "Canvas/SettingPanel/Image/Looks/Effects/StarStyle");
            watch("settings, star style " + std::to_string(vfx().currentStarImage), 1.6);
        }
        click("Canvas/SettingPanel/Image/Close");
        click("Canvas/MainMenuPanel/Image/Store");
        watch("store", 2);
    }
    EXPECT_GT(decorations, 10000);  // the frames watched had decorations to look at
}

TEST_F(EffectsLayering, TheStarPreviewStaysInsideItsCard) {
    openMenu(0);
    click("Canvas/MainMenuPanel/Image/Settings");
    click("Canvas/SettingPanel/Image/Tabs/Looks");
    // Bounce, the entrance that leaves its place, then pop with the largest sparkle.
    for (const char* control : {"StarEffect", "StarStyle"}) {
        click(std::string("Canvas/SettingPanel/Image/Looks/Effects/") + control);
        GameObject* preview = nullptr;
        for (GameObject* o : h->world().findWithTag(vfxController::kEffectsTag))
            if (o->name.rfind("StarFx", 0) == 0) preview = o;
        ASSERT_NE(preview, nullptr);
        GameObject* card = preview->findPath("Stars/Card");
        ASSERT_NE(card, nullptr);
        const Rect w = card->worldRect();
        const float k = h->world().canvasScale();
        const Vec2 topLeft = h->world().canvasToPixels({w.x, w.y + w.h, 0});
        const Rect cardPx{topLeft.x, topLeft.y, w.w * k, w.h * k};
        int starsSeen = 0;
        for (int f = 0; f < 120; ++f) {
            h->frames(1);
            h->world().render();
            // The card's picture (the last one of its size: the settings keep a card in
            // its place below), then its content until the clip around it ends.
            const auto& calls = recorder->calls;
            size_t at = calls.size();
            for (size_t i = 0; i < calls.size(); ++i)
                if (calls[i].kind == bench::DrawCall::Picture && inside(calls[i].dst, cardPx) &&
                    inside(cardPx, calls[i].dst))
                    at = i;
            ASSERT_LT(at, calls.size());
            bool clipped = false;
            Rect clip;
            for (size_t i = 0; i < calls.size(); ++i) {
                const bench::DrawCall& c = calls[i];
                if (c.kind == bench::DrawCall::Clip) clipped = true, clip = c.dst;
                if (c.kind == bench::DrawCall::NoClip) {
                    if (i > at) break;
                    clipped = false;
                }
                if (i <= at || c.kind != bench::DrawCall::Picture) continue;
                const Rect seen = clipped ? c.dst.intersect(clip) : c.dst;
                if (seen.w <= 0 || seen.h <= 0) continue;
                ++starsSeen;
                EXPECT_TRUE(inside(seen, cardPx)) << control << ", frame " << f << ": " << c.sprite->name;
            }
        }
        EXPECT_GT(starsSeen, 0) << control;
    }
}

}  // namespace
