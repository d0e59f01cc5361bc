// A booster's count draws inside its badge, at its full size, whatever its number of
// digits: the round badge holds two, a wider one what a hoarder's store of boosters reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/sdl/sdl_backend.h"
#include "support/harness.h"

using testing_support::Harness;
using namespace eng;

namespace {

TEST(BadgeFit, EveryCountDrawsInsideItsBadge) {
    int fullHeight = 0;  // the one digit's, first
    for (int32_t count : {7, 99, 150, 12345, 2147483647}) {
        SCOPED_TRACE(count);
        Harness h{{.level = 6, .preset = {{"FirstTimeGame", 1}, {"Undo", count}}}};
        std::string error;
        auto renderer =
            sdl::makeOffscreenRenderer(540, 960, std::string(TT_ASSET_DIR) + "/fonts/ui.ttf", error);
        ASSERT_TRUE(renderer) << error;
        Renderer& r = *renderer;
        h.backend().setRenderer(std::move(renderer));
        h.frames(2);
        GameObject* label = h.session().findPath("Canvas/GamePlayPanel/Image/Undo/Badge/UndoText");
        ASSERT_TRUE(label);
        Text& text = *label->getComponent<Text>();
        ASSERT_EQ(text.text.value(), std::to_string(count));
        // The count's own pixels: the frame with it against the frame without.
        h.world().render();
        const sdl::FramePixels with = sdl::readFrame(r);
        text.color.a = 0;
        h.world().render();
        const sdl::FramePixels without = sdl::readFrame(r);
        h.backend().setRenderer(nullptr);
        int x0 = with.width, x1 = -1, y0 = with.height, y1 = -1;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x) {
                const Color a = with.at(x, y), b = without.at(x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
        ASSERT_GE(x1, x0) << "the count draws";
        // Inside the badge's red face: its white ring is 5 canvas units of each side.
        const Rect face = label->parent()->worldRect();
        const float ring = 5 * h.world().canvasScale();
        const float left = h.world().canvasToPixels({face.x, 0, 0}).x + ring;
        const float right = h.world().canvasToPixels({face.x + face.w, 0, 0}).x - ring;
        EXPECT_GE(x0, left);
        EXPECT_LE(x1, right);
        // At its full size up to six digits (no shrinking to fit), and readable past that.
        const int height = y1 - y0 + 1;
        if (fullHeight == 0) fullHeight = height;
        if (text.text.value().size() <= 6)
            EXPECT_GE(height, fullHeight - 1);
        else
            EXPECT_GE(height, fullHeight * 0.6);
    }
}

}  // namespace
