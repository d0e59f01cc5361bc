// Settings: a card of three pages under tabs. "Game": the music and sound switches,
// relaxed mode, the text size and reduced motion. "Looks": the star preview and the
// effect choices. "More": moving the progress, the privacy policy and the credits. The
// version sits under every page.
//
// A page stacks its rows from the top: a new setting is one call on its page
// (switchRow, valueRow, buttonRow or block) where it should stand.
#include <algorithm>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/common/display_prefs.h"
#include "game/common/prefs.h"
#include "game/common/scene_config.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/scenes/decor_parts.h"
#include "game/scenes/scene_parts.h"
#include "game/shell/progress_transfer.h"

using namespace eng;

namespace scene {

namespace {

constexpr Vec2 kPanelSize{kMenuPanelWidth, 1560};
constexpr float kTabsY = 545, kTabHeight = 124;
// The pages share the card between the tabs and the version line.
constexpr float kPageTop = 470, kPageBottom = -680;
constexpr float kRowWidth = 720, kRowHeight = 160, kRowGap = 14;
constexpr float kCaptionFont = 54;

// A text size's value as the player's language writes a percentage.
std::string percent(int n) { return texts::fill(texts::tr("{percent}%"), {{"percent", texts::number(n)}}); }

SpriteRef toggle(bool on) { return Resources::sprite(on ? "ui/toggle_on" : "ui/toggle_off"); }

// One page: rows placed down from its top edge.
class Page {
public:
    Page(GameObject& ui, const std::string& name)
        : root_(kit::empty(ui, name, {0, (kPageTop + kPageBottom) / 2, 0},
                           {kRowWidth, kPageTop - kPageBottom})) {}
    GameObject& root() { return root_; }

    // Room for `height` (rows and their gap), its centre line returned.
    float take(float height) {
        const float y = root_.size().y / 2 - used_ - height / 2;
        used_ += height + kRowGap;
        if (used_ - kRowGap > root_.size().y)
            Log::error("The settings page '" + root_.name + "' is too full: it overflows by " +
                       std::to_string(static_cast<int>(used_ - kRowGap - root_.size().y)) + " units");
        return y;
    }

    // An empty object of that height across the page, for rows built elsewhere.
    GameObject& block(const std::string& name, float height) {
        return kit::empty(root_, name, {0, take(height), 0}, {kRowWidth, height});
    }

    // A row with the setting's icon and name and a switch; the whole row takes the tap.
    // The switch image is returned for whoever keeps it current.
    Handle<Image> switchRow(const std::string& name, const std::string& icon, const std::string& caption,
                            std::function<void()> onClick) {
        GameObject& row = labelledRow(name, icon, caption);
        GameObject& sw =
            kit::image(row, "Switch", {.sprite = "ui/toggle_on", .pos = {230, 0, 0}, .size = {190, 99}});
        if (onClick) row.getComponent<Button>()->addListener(std::move(onClick));
        return Handle<Image>(sw.getComponent<Image>());
    }

    // A row with the setting's icon and name and its current value in a chip; a tap
    // anywhere on the row moves to the next value. The value's label is returned.
    Handle<Text> valueRow(const std::string& name, const std::string& icon, const std::string& caption,
                          std::function<void()> onClick) {
        GameObject& row = labelledRow(name, icon, caption);
        GameObject& chip =
            kit::image(row, "Value", {.sprite = "ui/button_blue", .pos = {230, 0, 0}, .size = {200, 110}});
        GameObject& label = kit::text(
            chip, "Label",
            {.text = " ", .pos = {0, 6, 0}, .size = {170, 80}, .fontSize = 50, .color = kit::kWhite});
        if (onClick) row.getComponent<Button>()->addListener(std::move(onClick));
        return Handle<Text>(label.getComponent<Text>());
    }

    // A button across the page.
    GameObject& buttonRow(const std::string& name, const std::string& label, std::function<void()> onClick) {
        return kit::button(root_, name,
                           {.sprite = "ui/button_blue",
                            .pos = {0, take(kit::kSideButton.y + 10), 0},
                            .size = {kit::kSideButton.x + 100, kit::kSideButton.y + 10},
                            .label = label,
                            .fontSize = kit::kSmallButtonFont,
                            .onClick = std::move(onClick)});
    }

private:
    GameObject& labelledRow(const std::string& name, const std::string& icon, const std::string& caption) {
        GameObject& row = kit::image(root_, name,
                                     {.sprite = "ui/board_border",
                                      .pos = {0, take(kRowHeight), 0},
                                      .size = {kRowWidth, kRowHeight},
                                      .raycast = true});
        row.addComponent<Button>();
        GameObject& badge = kit::image(
            row, "IconBack", {.sprite = "ui/circle_button", .pos = {-282, 0, 0}, .size = {120, 126}});
        kit::image(badge, "Icon",
                   {.sprite = icon, .pos = {0, 4, 0}, .size = {76, 76}, .preserveAspect = true});
        kit::text(row, "Caption",
                  {.text = caption,
                   .pos = {-58, 0, 0},
                   .size = {315, 130},
                   .fontSize = kCaptionFont,
                   .align = HAlign::Left});
        return row;
    }

    GameObject& root_;
    float used_ = 0;
};

// The tabs over the pages: one page shown, its tab lit.
struct Tabs {
    std::vector<ObjectRef> tabs, pages;
    void show(size_t shown) const {
        for (size_t i = 0; i < pages.size(); ++i) {
            if (GameObject* p = pages[i].get()) p->setActive(i == shown);
            if (GameObject* t = tabs[i].get())
                t->getComponent<Image>()->sprite =
                    Resources::sprite(i == shown ? "ui/tab_selected" : "ui/tab_unselected");
        }
    }
};

void buildGamePage(Page& page, SoundsManager& sm, CanvasManager& cm, const Click& click) {
    Handle<SoundsManager> smh(&sm);
    sm.MusicImage = page.switchRow("Music", "ui/icon_music", texts::tr("Music"), [smh, click] {
        click();
        if (smh) smh->MusicController();
    });
    sm.SoundImage = page.switchRow("Sound", "ui/icon_sound", texts::tr("Sound"), [smh, click] {
        click();
        if (smh) smh->SoundController();
    });
    // Relaxed mode: every level with no clock running. The switch shows the stored
    // setting; a level takes it at its first tap.
    Handle<Image> relaxed = page.switchRow("Relaxed", "ui/icon_pause", texts::tr("No clock"), [click] {
        click();
        prefs::SetInt(keys::Relaxed, prefs::GetInt(keys::Relaxed) == 1 ? 0 : 1);
    });
    auto showRelaxed = [relaxed] {
        if (relaxed) relaxed->sprite = toggle(prefs::GetInt(keys::Relaxed) == 1);
    };
    showRelaxed();
    relaxed->gameObject().parent()->getComponent<Button>()->addListener(showRelaxed);

    // The text size: every label grows with it at once, this panel's too.
    Handle<Text> size = page.valueRow("TextSize", "ui/icon_text", texts::tr("Text size"), [click] {
        click();
        display::SetTextSize(display::NextTextSize(display::TextSize()));
    });
    auto showSize = [size] {
        if (size) size->text = percent(display::TextSize());
    };
    showSize();
    size->gameObject().parent()->parent()->getComponent<Button>()->addListener(showSize);

    Handle<Image> motion =
        page.switchRow("ReducedMotion", "ui/icon_motion", texts::tr("Reduced motion"), [click] {
            click();
            display::SetReducedMotion(!display::ReducedMotion());
        });
    auto showMotion = [motion] {
        if (motion) motion->sprite = toggle(display::ReducedMotion());
    };
    showMotion();
    motion->gameObject().parent()->getComponent<Button>()->addListener(showMotion);

    // The language: a tap moves to the next and the screen is built again in it.
    buildLanguageRow(page.block("LanguageRow", kRowHeight), {}, {kRowWidth, kRowHeight}, cm, click);
}

void buildLooksPage(Page& page) {
    // Room for the decorations' effect choices (decorations.cpp fills it), with the star
    // preview's place above them.
    page.take(kStarPreviewSize.y);
    GameObject& effects = page.block("Effects", kEffectRowsHeight);
    kit::empty(effects, "Preview", {0, kEffectRowsHeight / 2 + kRowGap + kStarPreviewSize.y / 2, 0},
               kStarPreviewSize);
}

void buildMorePage(Page& page, GameObject& canvas, CanvasManager& cm, const Click& click) {
    Handle<CanvasManager> cmh(&cm);
    // Export and import of the progress, to and from another copy of the game.
    page.buttonRow("MoveProgress", texts::tr("Move progress"), [click] {
        click();
        ProgressTransfer::Get().Open();
    });
    page.buttonRow("PrivacyPolicy", texts::tr("Privacy Policy"),
                   flow(cmh, click, &CanvasManager::PrivacyPolicy));
    // Drawn over the settings: built after them.
    page.buttonRow("Credits", texts::tr("Credits"), buildCreditsPanel(canvas, cm, click));
}

}  // namespace

void buildSettingsPanel(GameObject& canvas, CanvasManager& cm, SoundsManager& sm, const Click& click) {
    GameObject& settings = kit::popup(canvas, "SettingPanel", kPanelSize);
    GameObject& ui = *settings.child(0);
    ui.setLocalPosition({ui.localPosition().x, -30, ui.localPosition().z});  // clear of the menu's top bar
    ObjectRef self(&settings);
    kit::title(ui, texts::tr("Settings"));
    kit::closeButton(ui, [self, click] {
        click();
        HidePanel(self);
    });

    struct PageDef {
        const char* name;
        std::string caption;
    };
    const PageDef defs[] = {
        {"Game", texts::tr("Game")}, {"Looks", texts::tr("Looks")}, {"More", texts::tr("More")}};
    auto tabs = std::make_shared<Tabs>();
    GameObject& bar = kit::empty(ui, "Tabs", {0, kTabsY, 0}, {kRowWidth, kTabHeight});
    const float pitch = kRowWidth / static_cast<float>(std::size(defs));
    for (size_t i = 0; i < std::size(defs); ++i) {
        GameObject& tab = kit::button(bar, defs[i].name,
                                      {.sprite = "ui/tab_unselected",
                                       .pos = {-kRowWidth / 2 + pitch * (static_cast<float>(i) + 0.5f), 0, 0},
                                       .size = {pitch - 8, kTabHeight},
                                       .label = defs[i].caption,
                                       .fontSize = 48,
                                       .onClick = [tabs, i, click] {
                                           click();
                                           tabs->show(i);
                                       }});
        tabs->tabs.emplace_back(&tab);
    }
    Page game(ui, defs[0].name), looks(ui, defs[1].name), more(ui, defs[2].name);
    buildGamePage(game, sm, cm, click);
    buildLooksPage(looks);
    buildMorePage(more, canvas, cm, click);
    for (Page* p : {&game, &looks, &more}) tabs->pages.emplace_back(&p->root());
    tabs->show(0);

    kit::text(
        ui, "Version",
        {.text = texts::fill(texts::tr("Version {version}"), {{"version", platform::applicationVersion()}}),
         .pos = {0, -718, 0},
         .size = {500, 30},
         .fontSize = 26,
         .color = {104, 80, 64, 255}});
    cm.SettingPanel = ObjectRef(&settings);
}

}  // namespace scene
