// The main menu and the quit confirmation.
#include "engine/platform.h"
#include "game/common/daily_code.h"
#include "game/common/daily_texts.h"
#include "game/common/daily_words.h"
#include "game/common/developer_mode.h"
#include "game/common/scene_config.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/common/wallet.h"
#include "game/play/daily_result_view.h"
#include "game/scenes/scene_parts.h"
#include "game/shell/ask_dialog.h"
#include "game/shell/share_and_rate.h"

using namespace eng;

namespace scene {

namespace {
// A pasted result: read here (what is wrong with it said on the dialog, nothing else
// changed), replayed on its day's board once it reads.
void AskForCode(const Handle<CanvasManager>& cmh) {
    namespace w = texts::daily_words;
    AskDialog::Options o;
    o.title = texts::tr(w::kReplayTitle);
    o.message = texts::tr(w::kAskMessage);
    o.field = true;
    o.placeholder = texts::tr(w::kAskPlaceholder);
    o.maxLength = 4096;
    o.choices = {{.name = "Cancel",
                  .label = texts::tr(w::kCancel),
                  .run = [](AskDialog& d) { d.Close(); },
                  .sprite = "ui/button_blue"},
                 {.name = "Check", .label = texts::tr(w::kCheck), .run = [cmh](AskDialog& d) {
                      const daily::CodeRead read = daily::ReadCode(d.text());
                      if (read.error != daily::CodeError::None) {
                          d.Note(daily::CodeErrorText(read));
                          return;
                      }
                      d.Close();
                      if (CanvasManager* cm = cmh.get()) cm->ReplayCode(read.code);
                  }}};
    AskDialog::Open(std::move(o));
}
}  // namespace

void buildMainMenu(GameObject& canvas, CanvasManager& cm, const Click& click) {
    Handle<CanvasManager> cmh(&cm);
    GameObject& menu = kit::empty(canvas, "MainMenuPanel", {}, {kCanvasWidth, kCanvasHeight});
    menu.setActive(CanvasManager::StartedDone());  // shown once start-up is over
    GameObject& ui = kit::empty(menu, "Image", {}, {kCanvasWidth, kCanvasHeight});
    ui.addComponent<TweenAnimation>(std::vector<TweenDef>{kit::popIn()});

    // Top bar: the coin balance (opens the store's "Gold" tab) and settings.
    GameObject& coins = kit::button(ui, "Coins",
                                    {.sprite = "ui/button_blue",
                                     .pos = {-300, 850, 0},
                                     .size = {330, 110},
                                     .onClick = flow(cmh, click, &CanvasManager::Goldstore)});
    kit::image(coins, "CoinIcon", {.sprite = "ui/coin", .pos = {-140, 0, 0}, .size = {104, 104}});
    GameObject& coinText =
        kit::text(coins, "TotalCoins",
                  {.text = "0", .pos = {30, 2, 0}, .size = {220, 80}, .fontSize = 58, .color = kit::kWhite});
    kit::button(ui, "Settings",
                {.sprite = "ui/circle_button",
                 .pos = {420, 850, 0},
                 .size = {140, 146},
                 .icon = "ui/icon_settings",
                 .onClick = flow(cmh, click, &CanvasManager::SetingButon)});

    // In a browser that lets a page take the whole screen, a button for it beside
    // settings.
    if (platform::fullscreenAvailable())
        kit::button(ui, "Fullscreen",
                    {.sprite = "ui/circle_button",
                     .pos = {260, 850, 0},
                     .size = {140, 146},
                     .icon = "ui/icon_fullscreen",
                     .onClick = [click] {
                         if (click) click();
                         platform::toggleFullscreen();
                     }});

    // The name, three equal tiles, the level reached and Play.
    GameObject& card =
        kit::image(ui, "TitleCard", {.sprite = "ui/panel", .pos = {0, 470, 0}, .size = {900, 520}});
    kit::text(card, "Title",
              {.text = texts::tr("Tile Trio"), .pos = {0, 130, 0}, .size = {820, 150}, .fontSize = 140});
    kit::text(card, "Tagline",
              {.text = texts::tr("Match three, clear the board!"),
               .pos = {0, 30, 0},
               .size = {820, 64},
               .fontSize = 44});
    const auto icons = Resources::loadFolder("Assets/Assets");
    for (int i = 0; i < 3; ++i) {
        GameObject& t =
            kit::image(card, "Tile" + std::to_string(i + 1),
                       {.sprite = "ui/tile", .pos = {-160.0f + 160 * i, -125, 0}, .size = {142, 148}});
        GameObject& icon =
            kit::image(t, "Icon", {.pos = {0, 7, 0}, .size = {108, 108}, .preserveAspect = true});
        if (icons.size() > 1) icon.getComponent<Image>()->sprite = icons[1];
    }

    GameObject& badge =
        kit::image(ui, "LevelBadge", {.sprite = "ui/panel", .pos = {0, 20, 0}, .size = {330, 260}});
    GameObject& level = kit::text(badge, "LevelNumber",
                                  {.text = texts::fill(texts::tr("Level\n{level}"), {{"level", 1}}),
                                   .pos = {0, 0, 0},
                                   .size = {290, 220},
                                   .fontSize = 72});
    kit::button(ui, "Play",
                {.pos = {0, -260, 0},
                 .size = {640, 200},
                 .label = texts::tr("Play"),
                 .fontSize = 96,
                 .icon = "ui/icon_play",
                 .onClick = flow(cmh, click, &CanvasManager::StartButton),
                 .main = true});

    // Store, share, rate, more games and privacy.
    const float rowY = -560;
    kit::iconButton(ui, "Store", {-384, rowY, 0}, "ui/icon_store", texts::tr("Store"),
                    flow(cmh, click, &CanvasManager::Store));
    // Share and rate: the screen flow's own steps, then the share sheet and the store page.
    Handle<ShareAndRate> share(menu.addComponent<ShareAndRate>());
    kit::iconButton(ui, "Share", {-192, rowY, 0}, "ui/icon_share", texts::tr("Share"), [cmh, click, share] {
        flow(cmh, click, &CanvasManager::Share)();
        if (share) share->OnAndroidTextSharingClick();
    });
    kit::iconButton(ui, "Rate", {0, rowY, 0}, "ui/icon_rate", texts::tr("Rate"), [cmh, click, share] {
        flow(cmh, click, &CanvasManager::RateUs)();
        if (share) share->RateUs();
    });
    kit::iconButton(ui, "MoreGames", {192, rowY, 0}, "ui/icon_games", texts::tr("More"),
                    flow(cmh, click, &CanvasManager::MoreGames));
    kit::iconButton(ui, "Privacy", {384, rowY, 0}, "ui/icon_privacy", texts::tr("Privacy"),
                    flow(cmh, click, &CanvasManager::PrivacyPolicy));

    // The day's board and the check of a shared result, with today's result and the
    // streak beneath.
    kit::button(ui, "Daily",
                {.sprite = "ui/button_orange",
                 .pos = {-215, -828, 0},
                 .size = {420, 120},
                 .label = texts::tr(texts::daily_words::kDailyButton),
                 .fontSize = 56,
                 .onClick = flow(cmh, click, &CanvasManager::DailyButton)});
    kit::button(ui, "CheckCode",
                {.sprite = "ui/button_blue",
                 .pos = {225, -828, 0},
                 .size = {420, 120},
                 .label = texts::tr(texts::daily_words::kCheckButton),
                 .fontSize = 44,
                 .onClick = [cmh, click] {
                     click();
                     AskForCode(cmh);
                 }});
    GameObject& dailyLine =
        kit::text(ui, "DailyLine", {.pos = {0, -930, 0}, .size = {1040, 52}, .fontSize = 32});
    dailyLine.addComponent<DailyMenuLine>()->label = labelOf(dailyLine);

    if (shell::developerMode())
        kit::button(ui, "Developer",
                    {.sprite = "ui/button_red",
                     .pos = {0, 762, 0},
                     .size = {440, 50},
                     .label = texts::tr("Dev: +1000 coins"),
                     .fontSize = 30,
                     .onClick = flow(cmh, click, &CanvasManager::TestingFunc)});

    cm.MainMenuPanel = ObjectRef(&menu);
    cm.TotalCoins = labelOf(coinText);
    Wallet::Show(cm.TotalCoins);
    cm.LevelNumber = labelOf(level);
}

namespace {
// The quit confirmation promises the progress is kept only while saving works; with
// the disk refusing it (the strip at the foot says so) quitting loses the latest.
class QuitQuestion : public Component {
public:
    Handle<Text> label;
    void Awake() override { Update(); }
    void Update() override {
        Text* t = label.get();
        if (!t) return;
        const std::string words =
            world().store().savesFailing()
                ? texts::tr("Your latest progress could not\nbe saved: quitting loses it.")
                : texts::tr("Your progress is saved.\nCome back soon!");
        if (t->text != words) t->text = words;
    }
};
}  // namespace

void buildQuitPanel(GameObject& canvas, CanvasManager& cm, const Click& click) {
    Handle<CanvasManager> cmh(&cm);
    GameObject& quit = kit::popup(canvas, "QuitPanel", {kMenuPanelWidth, 620});
    GameObject& ui = *quit.child(0);
    ObjectRef self(&quit);
    auto close = [self, click] {
        click();
        HidePanel(self);
    };
    kit::title(ui, texts::tr("Quit Game?"));
    GameObject& question = kit::text(ui, "Question",
                                     {.text = texts::tr("Your progress is saved.\nCome back soon!"),
                                      .pos = {0, 40, 0},
                                      .size = {720, 140},
                                      .fontSize = 46});
    question.addComponent<QuitQuestion>()->label = labelOf(question);
    kit::button(ui, "Stay",
                {.pos = {-185, -170, 0},
                 .size = {330, 140},
                 .label = texts::tr("Stay"),
                 .icon = "ui/icon_play",
                 .onClick = close,
                 .main = true});
    kit::button(ui, "Quit",
                {.sprite = "ui/button_red",
                 .pos = {185, -170, 0},
                 .size = {330, 140},
                 .label = texts::tr("Quit"),
                 .icon = "ui/icon_close",
                 .onClick = flow(cmh, click, &CanvasManager::Quit)});
    kit::closeButton(ui, close);
    buildHouseAdCard(ui, PlacementID::Exit, {0, -ui.size().y / 2 - 190, 0});
    cm.QuitPanel = ObjectRef(&quit);
}

}  // namespace scene
