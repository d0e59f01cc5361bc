// The settings card: pages under tabs that keep their rows inside, and the text size
// and reduced-motion rows, stored with their bounds checked.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/resources.h"
#include "game/common/display_prefs.h"
#include "support/harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

constexpr const char* kPages[] = {"Game", "Looks", "More"};

GameObject& find(Harness& h, const std::string& path) {
    GameObject* o = h.session().findPath("Canvas/SettingPanel/Image" + (path.empty() ? "" : "/" + path));
    if (!o) throw std::runtime_error("no " + path);
    return *o;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f && inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

// Each tab shows its page alone; every row of a page stays inside the page and the
// card, none over another, and nothing says a page ran full.
TEST(SettingsPanel, EachTabShowsOnePageWhoseRowsStayInside) {
    Harness h{{.level = 1, .memoryStore = true}};
    h.frames(2);
    GameObject& card = find(h, "");
    for (const char* tab : kPages) {
        SCOPED_TRACE(tab);
        find(h, std::string("Tabs/") + tab).getComponent<Button>()->click();
        h.frames(1);
        for (const char* page : kPages) EXPECT_EQ(find(h, page).activeSelf(), std::string(page) == tab);
        GameObject& page = find(h, tab);
        const auto& rows = page.children();
        EXPECT_FALSE(rows.empty());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_TRUE(inside(rows[i]->worldRect(), page.worldRect())) << rows[i]->name;
            EXPECT_TRUE(inside(rows[i]->worldRect(), card.worldRect())) << rows[i]->name;
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(rows[i]->worldRect().overlaps(rows[j]->worldRect()))
                    << rows[i]->name << " over " << rows[j]->name;
        }
    }
    for (const LogLine& l : Log::lines()) EXPECT_EQ(l.text.find("too full"), std::string::npos) << l.text;
}

// The text size row steps 100, 125, 150 and round again, stored, shown in its chip and
// handed to the engine at once; the motion switch stores its choice both ways.
TEST(SettingsPanel, TextSizeAndReducedMotionRowsStoreAndShowTheirChoice) {
    Harness h{{.level = 1, .memoryStore = true}};
    h.frames(2);
    EXPECT_EQ(h.world().textScale, 1.0f);
    Button& size = *find(h, "Game/TextSize").getComponent<Button>();
    Text& chip = *find(h, "Game/TextSize/Value/Label").getComponent<Text>();
    EXPECT_EQ(chip.text.value(), "100%");
    for (int want : {125, 150, 100}) {
        size.click();
        EXPECT_EQ(h.store().getInt("TextSize"), want);
        EXPECT_EQ(chip.text.value(), std::to_string(want) + "%");
        EXPECT_FLOAT_EQ(h.world().textScale, want / 100.0f);
    }
    Button& motion = *find(h, "Game/ReducedMotion").getComponent<Button>();
    Image& sw = *find(h, "Game/ReducedMotion/Switch").getComponent<Image>();
    EXPECT_EQ(sw.sprite, Resources::sprite("ui/toggle_off"));
    motion.click();
    EXPECT_EQ(h.store().getInt("ReducedMotion"), 1);
    EXPECT_EQ(sw.sprite, Resources::sprite("ui/toggle_on"));
    EXPECT_LT(display::MotionShare(), 1.0f);
    motion.click();
    EXPECT_TRUE(h.store().has("ReducedMotion"));
    EXPECT_EQ(h.store().getInt("ReducedMotion"), 0);
    EXPECT_EQ(display::MotionShare(), 1.0f);
}

// A stored value out of bounds plays with the default, says so once, and is kept as it
// was until the player chooses; a stored size is used from the first frame.
TEST(SettingsPanel, StoredSizesAndMotionOutOfBoundsKeepTheDefaultAndSaySo) {
    struct Case {
        int textSize, motion;
        float scale;
        bool reduced, complaint;
    };
    for (const Case& c :
         {Case{150, 1, 1.5f, true, false}, Case{125, 0, 1.25f, false, false}, Case{137, 7, 1.0f, false, true},
          Case{0, -1, 1.0f, false, true}, Case{100000, 2, 1.0f, false, true}}) {
        SCOPED_TRACE(std::to_string(c.textSize) + "/" + std::to_string(c.motion));
        Harness h{{.level = 1,
                   .memoryStore = true,
                   .preset = {{"TextSize", c.textSize}, {"ReducedMotion", c.motion}}}};
        h.frames(2);
        EXPECT_FLOAT_EQ(h.world().textScale, c.scale);
        EXPECT_EQ(display::ReducedMotion(), c.reduced);
        display::ReducedMotion();  // asked again: said once
        int said = 0;
        for (const LogLine& l : Log::lines())
            said += l.text.find("Stored text size") == 0 || l.text.find("Stored reduced-motion") == 0;
        EXPECT_EQ(said, c.complaint ? 2 : 0);
        EXPECT_EQ(h.store().getInt("TextSize"), c.textSize);
        EXPECT_EQ(h.store().getInt("ReducedMotion"), c.motion);
    }
}

}  // namespace
