// A result panel's "Level N" caption draws on its own line: clear of the title below
// it and inside the panel's face, for a short level number and a long one.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sdl/sdl_backend.h"
#include "game/shell/canvas_manager.h"
#include "support/harness.h"

using testing_support::Harness;
using namespace eng;

namespace {

struct Ink {
    int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
};

// The pixels a text adds: the frame with it against the frame without.
Ink inkOf(Harness& h, Renderer& r, Text& text) {
    h.world().render();  // the first frame on a new renderer draws everything afresh
    h.world().render();
    const sdl::FramePixels with = sdl::readFrame(r);
    const uint8_t alpha = text.color.a;
    text.color.a = 0;
    h.world().render();
    const sdl::FramePixels without = sdl::readFrame(r);
    text.color.a = alpha;
    Ink ink;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const Color a = with.at(x, y), b = without.at(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b)
                ink = {std::min(ink.x0, x), std::max(ink.x1, x), std::min(ink.y0, y), std::max(ink.y1, y)};
        }
    return ink;
}

TEST(ResultCaption, TheLevelNumberKeepsClearOfTheTitleAndThePanelsRim) {
    for (int level : {5, 1000}) {
        Harness h{{.level = level, .preset = {{"FirstTimeGame", 1}}}};
        h.frames(2);
        CanvasManager& cm = *h.gm().canvasmanager.get();
        for (const ObjectRef& panel : {cm.winpanel, cm.failpanel}) {
            SCOPED_TRACE(panel->name + " at level " + std::to_string(level));
            for (const ObjectRef& p : {cm.winpanel, cm.failpanel}) p->setActive(false);
            ShowPanel(panel);
            h.advance(0.6);  // past the pop-in
            std::string error;
            auto renderer =
                sdl::makeOffscreenRenderer(540, 960, std::string(TT_ASSET_DIR) + "/fonts/ui.ttf", error);
            ASSERT_TRUE(renderer) << error;
            Renderer& r = *renderer;
            h.backend().setRenderer(std::move(renderer));
            GameObject& ui = *panel->child(0);
            Text& tag = *ui.findChild("LevelNumber")->getComponent<Text>();
            ASSERT_EQ(tag.text.value(), "Level " + std::to_string(level));
            const Ink caption = inkOf(h, r, tag);
            const Ink title = inkOf(h, r, *ui.findChild("Title")->getComponent<Text>());
            h.backend().setRenderer(nullptr);
            ASSERT_GE(caption.y1, caption.y0) << "the caption draws";
            ASSERT_GE(title.y1, title.y0) << "the title draws";
            // Rows of background between the two (y grows downwards in pixels): the
            // caption reads as a line of its own, not as the title's first.
            EXPECT_GE(title.y0 - caption.y1, 16);
            // Inside the face, off the rim drawn around its edge.
            const Rect face = ui.worldRect();
            const Vec2 topLeft = h.world().canvasToPixels({face.x, face.y + face.h, 0});
            const Vec2 bottomRight = h.world().canvasToPixels({face.x + face.w, face.y, 0});
            EXPECT_GE(caption.y0, topLeft.y + 10);
            EXPECT_GT(caption.x0, topLeft.x);
            EXPECT_LT(caption.x1, bottomRight.x);
        }
    }
}

}  // namespace
