// Settings: the music and sound switches, relaxed mode, the effect choices, the privacy
// policy, the credits and the version.
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/common/prefs.h"
#include "game/common/scene_config.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/scenes/decor_parts.h"
#include "game/scenes/scene_parts.h"

using namespace eng;

namespace scene {

namespace {
// A row: the setting's icon and name, and a switch the audio object keeps current.
Handle<Image> switchRow(GameObject& content, const std::string& name, float y, const std::string& icon,
                        const std::string& caption, std::function<void()> onClick) {
    GameObject& row =
        kit::image(content, name, {.sprite = "ui/board_border", .pos = {0, y, 0}, .size = {720, 170}});
    GameObject& badge =
        kit::image(row, "IconBack", {.sprite = "ui/circle_button", .pos = {-260, 0, 0}, .size = {120, 126}});
    kit::image(badge, "Icon", {.sprite = icon, .pos = {0, 4, 0}, .size = {76, 76}, .preserveAspect = true});
    kit::text(
        row, "Caption",
        {.text = caption, .pos = {-40, 0, 0}, .size = {300, 80}, .fontSize = 58, .align = HAlign::Left});
    GameObject& sw = kit::image(
        row, "Switch", {.sprite = "ui/toggle_on", .pos = {230, 0, 0}, .size = {190, 99}, .raycast = true});
    auto* button = sw.addComponent<Button>();
    if (onClick) button->addListener(std::move(onClick));
    return Handle<Image>(sw.getComponent<Image>());
}
}  // namespace

void buildSettingsPanel(GameObject& canvas, CanvasManager& cm, SoundsManager& sm, const Click& click) {
    Handle<CanvasManager> cmh(&cm);
    Handle<SoundsManager> smh(&sm);
    GameObject& settings = kit::popup(canvas, "SettingPanel", {kMenuPanelWidth, 1560});
    GameObject& ui = *settings.child(0);
    ui.setLocalPosition({ui.localPosition().x, -30, ui.localPosition().z});  // clear of the menu's top bar
    ObjectRef self(&settings);
    kit::title(ui, texts::tr("Settings"));
    kit::closeButton(ui, [self, click] {
        click();
        HidePanel(self);
    });
    sm.MusicImage = switchRow(ui, "Music", 525, "ui/icon_music", texts::tr("Music"), [smh, click] {
        click();
        if (smh) smh->MusicController();
    });
    sm.SoundImage = switchRow(ui, "Sound", 340, "ui/icon_sound", texts::tr("Sound"), [smh, click] {
        click();
        if (smh) smh->SoundController();
    });
    // Relaxed mode: every level with no clock running. The switch shows the stored
    // setting; a level takes it at its first tap.
    Handle<Image> relaxed = switchRow(ui, "Relaxed", 155, "ui/icon_pause", texts::tr("No clock"), {});
    auto showRelaxed = [relaxed] {
        if (relaxed)
            relaxed->sprite =
                Resources::sprite(prefs::GetInt(keys::Relaxed) == 1 ? "ui/toggle_on" : "ui/toggle_off");
    };
    showRelaxed();
    relaxed->gameObject().getComponent<Button>()->addListener([showRelaxed, click] {
        click();
        prefs::SetInt(keys::Relaxed, prefs::GetInt(keys::Relaxed) == 1 ? 0 : 1);
        showRelaxed();
    });
    // Room for the decorations' effect choices, with a place for the star preview
    // above them.
    GameObject& effects = kit::empty(ui, "Effects", {0, -415, 0}, {kEffectRowWidth, kEffectRowsHeight});
    kit::empty(effects, "Preview", {0, 340, 0}, kStarPreviewSize);
    kit::button(ui, "PrivacyPolicy",
                {.sprite = "ui/button_blue",
                 .pos = {-165, -650, 0},
                 .size = {410, 100},
                 .label = texts::tr("Privacy Policy"),
                 .fontSize = 42,
                 .onClick = flow(cmh, click, &CanvasManager::PrivacyPolicy)});
    // Drawn over the settings: built after them.
    const Click openCredits = buildCreditsPanel(canvas, cm, click);
    kit::button(ui, "Credits",
                {.sprite = "ui/button_blue",
                 .pos = {220, -650, 0},
                 .size = {300, 100},
                 .label = texts::tr("Credits"),
                 .fontSize = 42,
                 .onClick = openCredits});
    kit::text(
        ui, "Version",
        {.text = texts::fill(texts::tr("Version {version}"), {{"version", platform::applicationVersion()}}),
         .pos = {0, -712, 0},
         .size = {500, 30},
         .fontSize = 26,
         .color = {104, 80, 64, 255}});
    cm.SettingPanel = ObjectRef(&settings);
}

}  // namespace scene
