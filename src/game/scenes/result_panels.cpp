// Win and fail panels, drawn above play and pause.
#include "game/board/game_manager.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/common/wallet.h"
#include "game/play/fail_reason.h"
#include "game/play/reward_offer.h"
#include "game/scenes/decor_parts.h"
#include "game/scenes/scene_parts.h"
#include "game/shell/level_caption.h"
#include "game/shell/rewarded_ad_dialogs.h"
#include "game/shell/settle_on_show.h"

using namespace eng;

namespace scene {

namespace {
// "Level N" above a result panel's title: the title steps down from its usual place
// so the two read as two lines, and the caption keeps clear of the panel's rim.
void levelTag(GameObject& content, GameObject& title) {
    constexpr float kTitleDrop = 22;
    title.setLocalPosition(title.localPosition() - Vec3{0, kTitleDrop, 0});
    GameObject& tag = kit::text(
        content, "LevelNumber",
        {.pos = {0, content.size().y / 2 - 44, 0}, .size = {content.size().x - 100, 56}, .fontSize = 40});
    tag.addComponent<LevelCaption>();
}

// A reward button: watches a rewarded ad through the level controller, and says so
// while no ad is there to watch (a press then waits for one or says none came).
GameObject& rewardButton(GameObject& panel, const std::string& name, const kit::ButtonDef& def,
                         void (GameManager::*reward)(), const Click& click) {
    World& world = panel.world();
    kit::ButtonDef d = def;
    d.onClick = [click, reward, &world] {
        click();
        // A loading overlay while the ad is fetched, a dialog when none comes.
        rewarded::ShowWhenReady([reward, &world] {
            if (auto* gm = world.findComponent<GameManager>()) (gm->*reward)();
        });
    };
    GameObject& b = kit::button(panel, name, d);
    auto* offer = b.addComponent<RewardOffer>();
    offer->label = labelOf(*b.findChild("Label"));
    offer->readyText = def.label;
    return b;
}
}  // namespace

// Result panels, drawn above play and pause.
void buildPanels(GameObject& canvas, CanvasManager& cm, Refs& refs, const Click& click) {
    Handle<CanvasManager> cmh(&cm);
    GameObject& win = kit::popup(canvas, "winpanel", {860, 1200});
    GameObject& winUi = *win.child(0);
    GameObject& winStars = kit::empty(winUi, "Stars", {0, 215, 0});
    const float sx[3] = {-210, 0, 210}, sy[3] = {-10, 30, -10}, ss[3] = {170, 210, 170};
    for (int i = 0; i < 3; ++i)
        kit::image(winStars, "Star" + std::to_string(i + 1),
                   {.sprite = "ui/starempty", .pos = {sx[i], sy[i], 0}, .size = {ss[i], ss[i]}});
    buildStarSequence(winStars);  // the won stars light one by one as the panel opens
    levelTag(winUi, kit::title(winUi, texts::tr("Level Complete!")));
    // What a relaxed win earns, shown only after one.
    kit::text(winUi, "RelaxedNote",
              {.text = texts::tr("No clock: the coins and 1 star (3 need the clock)"),
               .pos = {0, 96, 0},
               .size = {660, 40},
               .fontSize = 25})
        .setActive(false);
    kit::text(winUi, "EarnedLabel",
              {.text = texts::tr("Coins earned"),
               .pos = {-110, 35, 0},
               .size = {420, 70},
               .fontSize = 48,
               .align = HAlign::Left});
    GameObject& earned = kit::text(
        winUi, "EarnedCoinText",
        {.text = "0", .pos = {130, 35, 0}, .size = {420, 70}, .fontSize = 56, .align = HAlign::Right});
    kit::text(winUi, "TotalLabel",
              {.text = texts::tr("Total coins"),
               .pos = {-110, -55, 0},
               .size = {420, 70},
               .fontSize = 48,
               .align = HAlign::Left});
    GameObject& total = kit::text(
        winUi, "TotalCoinText",
        {.text = "0", .pos = {240, -55, 0}, .size = {200, 70}, .fontSize = 56, .align = HAlign::Right});
    GameObject& doubleCoins = rewardButton(winUi, "DoubleCoins",
                                           {.sprite = "ui/button_orange",
                                            .pos = {0, -185, 0},
                                            .size = kit::kRewardButton,
                                            .label = texts::tr("Watch Ad: Double Coins"),
                                            .fontSize = 46},
                                           &GameManager::DoubleXCoins, click);
    kit::button(winUi, "Next",
                {.pos = {0, -345, 0},
                 .size = kit::kMainButton,
                 .label = texts::tr("Next Level"),
                 .icon = "ui/icon_next",
                 .onClick = flow(cmh, click, &CanvasManager::Next),
                 .main = true});
    kit::button(winUi, "Retry",
                {.sprite = "ui/button_orange",
                 .pos = {-145, -500, 0},
                 .size = kit::kPairButton,
                 .label = texts::tr("Retry"),
                 .fontSize = kit::kSmallButtonFont,
                 .onClick = flow(cmh, click, &CanvasManager::Retry)});
    kit::button(winUi, "Home",
                {.sprite = "ui/button_blue",
                 .pos = {145, -500, 0},
                 .size = kit::kPairButton,
                 .label = texts::tr("Home"),
                 .fontSize = kit::kSmallButtonFont,
                 .onClick = flow(cmh, click, &CanvasManager::Home)});

    GameObject& fail = kit::popup(canvas, "failpanel", {860, 900});
    GameObject& failUi = *fail.child(0);
    kit::image(failUi, "Icon", {.sprite = "ui/starempty", .pos = {0, 170, 0}, .size = {200, 200}});
    GameObject& failTitle = kit::title(failUi, texts::tr("Level Failed"));
    levelTag(failUi, failTitle);
    GameObject& reason = kit::text(failUi, "Reason",
                                   {.text = texts::tr("Keep the tray clear and beat the clock!"),
                                    .pos = {0, 10, 0},
                                    .size = {760, 110},
                                    .fontSize = 40});
    auto* why = fail.addComponent<FailReasonView>();
    why->title = labelOf(failTitle);
    why->hint = labelOf(reason);
    GameObject& revive = rewardButton(failUi, "ExtraTime",
                                      {.pos = {0, -140, 0},
                                       .size = kit::kRewardButton,
                                       .label = ReviveLabel(ReviveOffer::ExtraTime),
                                       .fontSize = 50},
                                      &GameManager::ExtraTime, click);
    why->revive = ObjectRef(&revive);
    kit::button(failUi, "Retry",
                {.sprite = "ui/button_orange",
                 .pos = {-145, -320, 0},
                 .size = kit::kPairButton,
                 .label = texts::tr("Retry"),
                 .fontSize = kit::kSmallButtonFont,
                 .onClick = flow(cmh, click, &CanvasManager::Retry)});
    kit::button(failUi, "Home",
                {.sprite = "ui/button_blue",
                 .pos = {145, -320, 0},
                 .size = kit::kPairButton,
                 .label = texts::tr("Home"),
                 .fontSize = kit::kSmallButtonFont,
                 .onClick = flow(cmh, click, &CanvasManager::Home)});

    // Both come by themselves under taps meant for the board: the fail the moment the
    // clock runs out or a second after the tray fills, the win a second after the last
    // tile has landed (a player still tapping away at the emptied board).
    win.addComponent<SettleOnShow>();
    fail.addComponent<SettleOnShow>();
    cm.winpanel = ObjectRef(&win);
    cm.failpanel = ObjectRef(&fail);
    refs.earned = labelOf(earned);
    refs.total = labelOf(total);
    Wallet::Show(refs.total);
    refs.doubleCoins = ObjectRef(&doubleCoins);
}

}  // namespace scene
