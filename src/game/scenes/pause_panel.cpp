// The pause panel: resume, retry, home, and the two sound switches at hand.
#include "game/common/scene_config.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/scenes/scene_parts.h"

using namespace eng;

namespace scene {

namespace {
// A switch button: the setting's icon and a switch picture the audio object keeps current.
Handle<Image> switchButton(GameObject& parent, const std::string& name, Vec3 pos, const std::string& icon,
                           std::function<void()> onClick) {
    // The background picture is what takes the press, so raycast is asked for here and not on the
    // icon or the switch picture laid over it.
    GameObject& b = kit::image(parent, name,
                               {.sprite = "ui/button_blue", .pos = pos, .size = {320, 124}, .raycast = true});
    b.addComponent<Button>()->addListener(std::move(onClick));
    kit::image(b, "Icon", {.sprite = icon, .pos = {-90, 2, 0}, .size = {84, 84}, .preserveAspect = true});
    GameObject& state =
        kit::image(b, "State", {.sprite = "ui/toggle_on", .pos = {60, 0, 0}, .size = {150, 78}});
    // Returns the switch picture, not the button, so a caller that swaps the sprite leaves the
    // background and icon alone. It starts as "on" whatever the setting is.
    return Handle<Image>(state.getComponent<Image>());
}
}  // namespace

void buildPausePanel(GameObject& canvas, CanvasManager& cm, SoundsManager& sm, const Click& click) {
    Handle<CanvasManager> cmh(&cm);
    Handle<SoundsManager> smh(&sm);
    GameObject& pause = kit::popup(canvas, "pausepanel", {kMenuPanelWidth, 960});
    // The house ad card is also placed against this child, half its height plus 175 below the
    // centre, so it follows a change of panel height.
    GameObject& ui = *pause.child(0);
    kit::title(ui, texts::tr("Paused"));
    kit::button(ui, "Resume",
                {.pos = {0, 200, 0},
                 .size = kit::kMainButton,
                 .label = texts::tr("Resume"),
                 .icon = "ui/icon_play",
                 .onClick = flow(cmh, click, &CanvasManager::Resume),
                 .main = true});
    kit::button(ui, "Retry",
                {.sprite = "ui/button_orange",
                 .pos = {0, 25, 0},
                 .size = kit::kMainButton,
                 .label = texts::tr("Retry"),
                 .icon = "ui/icon_retry",
                 .onClick = flow(cmh, click, &CanvasManager::Retry)});
    kit::button(ui, "Home",
                {.sprite = "ui/button_blue",
                 .pos = {0, -150, 0},
                 .size = kit::kMainButton,
                 .label = texts::tr("Home"),
                 .icon = "ui/icon_home",
                 .onClick = flow(cmh, click, &CanvasManager::Home)});
    // The handler only asks the sounds manager to act; the picture handed over here is what the
    // manager has to update. The handle is tested at each press because the button's callback can
    // outlive the manager.
    sm.MusicImageMain = switchButton(ui, "Music", {-175, -320, 0}, "ui/icon_music", [smh, click] {
        click();
        if (smh) smh->MusicController();
    });
    // Mirrors the music switch: at 320 wide and centred on -175 and 175, the two leave a gap of 30
    // between them.
    sm.soundImageMain = switchButton(ui, "Sound", {175, -320, 0}, "ui/icon_sound", [smh, click] {
        click();
        if (smh) smh->SoundController();
    });
    // Under the panel, clear of the banner strip.
    buildHouseAdCard(ui, PlacementID::Pause, {0, -ui.size().y / 2 - 175, 0});
    cm.pausepanel = ObjectRef(&pause);
}

}  // namespace scene
