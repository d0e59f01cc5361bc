// The game scene: board, tray, clock, coins, boosters and the result panels.
#include "game/scenes/game_scene.h"

#include <cmath>

#include "game/board/game_manager.h"
#include "game/scenes/scene_config.h"
#include "game/scenes/templates.h"
#include "game/scenes/ui_kit.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/level_caption.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

namespace scene {

namespace {

struct SmallBoard {
    const char* name;
    const char* border;
    int columns;
    int tiles;
    float pitch;
};
constexpr SmallBoard kSmallBoards[] = {
    {"3x3", "Border1", 3, 9, 232}, {"4x4", "Border2", 4, 15, 206}, {"5x5", "Border3", 5, 24, 186},
    {"6x6", "Border4", 6, 36, 166}, {"7x7", "Border5", 7, 48, 149.5f},
};

// A surviving player of that name, or a new one that survives scene loads.
AudioSource* persistentPlayer(World& w, const std::string& name, bool loop) {
    for (GameObject* r : w.roots())
        if (r->name == name && r->dontDestroyOnLoad && !r->destroyPending())
            if (auto* a = r->getComponent<AudioSource>()) return a;
    GameObject& o = w.createObject(name);
    o.dontDestroyOnLoad = true;
    auto* a = o.addComponent<AudioSource>();
    a->loop = loop;
    return a;
}

Handle<Text> labelOf(GameObject& o) { return Handle<Text>(o.getComponent<Text>()); }

// What the builders below hand to the level controller.
struct Refs {
    ObjectRef grid, stack, animPoint, fill, hand;
    ObjectRef stars[3];
    Handle<Text> coinText, earned, total, boosters[3];
};

using Click = std::function<void()>;

// A button action of the screen-flow object, with the click sound first.
Click flow(Handle<CanvasManager> cm, Click click, void (CanvasManager::*action)()) {
    return [cm, click, action] {
        click();
        if (cm) (cm.get()->*action)();
    };
}

SoundsManager& buildAudio(World& world) {
    // The audio object first: its creation writes the first-run values everyone reads.
    GameObject& audioObj = world.createObject("SoundsManager");
    auto* sm = audioObj.addComponent<SoundsManager>();
    auto* complete = audioObj.addComponent<AudioSource>();
    AudioSource* music = persistentPlayer(world, "BGMusic", true);
    AudioSource* effects = persistentPlayer(world, "Sounds", false);
    sm->BG = Handle<AudioSource>(music);
    sm->Sounds = Handle<AudioSource>(effects);
    sm->SoundsComplete = Handle<AudioSource>(complete);
    sm->ButtonClick = Resources::clip("sounds/click");
    sm->ItemClick = Resources::clip("sounds/tap");
    sm->ItemDestroy = Resources::clip("sounds/match");
    sm->Animate = Resources::clip("sounds/whoosh");
    sm->CoinGain = Resources::clip("sounds/coin");
    sm->WinSound = Resources::clip("sounds/win");
    sm->FailSound = Resources::clip("sounds/fail");
    sm->MainMenu = Resources::clip("sounds/menu_music");
    sm->GameBG = Resources::clip("sounds/game_music");
    sm->PurchaseSound = Resources::clip("sounds/purchase");
    sm->On = Resources::sprite("ui/icon_sound");
    sm->Off = Resources::sprite("ui/icon_off");
    if (!music->clip) music->clip = sm->GameBG;
    return *sm;
}

// Board, clipped to its area; a tall board scrolls and starts at its last rows.
void buildBoard(GameObject& ui, Refs& refs) {
    const float boardH = kBoardTop - kBoardBottom;
    GameObject& area = kit::empty(ui, "BoardArea", {0, (kBoardTop + kBoardBottom) / 2, 0}, {kCanvasWidth, boardH});
    auto* scroll = area.addComponent<ScrollView>();
    GameObject& borderL = kit::image(area, "BorderL", {.sprite = "ui/board_border", .size = {1072, boardH}});
    borderL.tag = "ScrollIgnore";
    for (const SmallBoard& b : kSmallBoards) {
        int rows = (b.tiles + b.columns - 1) / b.columns;
        GameObject& border = kit::image(area, b.border, {.sprite = "ui/board_border",
                                                         .size = {b.columns * b.pitch + 48, rows * b.pitch + 48}});
        border.setActive(false);
    }
    GameObject& grid = kit::image(area, "Grid", {.color = {255, 255, 255, 0}});
    auto* gl = grid.addComponent<GridLayout>();
    gl->columns = 7;
    gl->startX = -3 * kRowPitch;
    gl->startY = 0;
    gl->pitchX = gl->pitchY = kRowPitch;
    gl->cellSize = {kTileWidth, kTileHeight};
    scroll->content = ObjectRef(&grid);
    refs.grid = ObjectRef(&grid);
    for (const SmallBoard& b : kSmallBoards) {
        int rows = (b.tiles + b.columns - 1) / b.columns;
        GameObject& c = kit::image(area, b.name, {.sprite = "ui/panel",
                                                  .size = {b.columns * b.pitch + 16, rows * b.pitch + 16},
                                                  .color = {255, 255, 255, 110}});
        c.getComponent<Image>()->setEnabled(false);
        auto* l = c.addComponent<GridLayout>();
        l->columns = b.columns;
        l->pitchX = l->pitchY = b.pitch;
        l->startX = -(b.columns - 1) * b.pitch / 2;
        l->startY = (rows - 1) * b.pitch / 2;
        float cell = b.pitch * 0.95f;
        l->cellSize = {cell, cell * kTileHeight / kTileWidth};
    }

}

// HUD: pause, level, coins, clock bar with its stars.
void buildHud(GameObject& ui, Refs& refs, const Handle<CanvasManager>& cmh, const Click& click) {
    kit::button(ui, "Pause", {.sprite = "ui/circle_button", .pos = {-430, kHudY, 0}, .size = {128, 128},
                              .icon = "ui/icon_pause", .onClick = flow(cmh, click, &CanvasManager::Pause)});
    GameObject& levelLabel = kit::text(ui, "LevelLabel", {.text = "", .pos = {0, kHudY + 30, 0}, .size = {420, 80},
                                                          .fontSize = 60, .color = kit::kInk});
    GameObject& coinGroup = kit::empty(ui, "CoinGroup", {370, kHudY + 30, 0}, {260, 90});
    coinGroup.addComponent<TweenAnimation>(std::vector<TweenDef>{
        {.id = "Bump", .kind = TweenKind::PunchScale, .endValue = {0.18f, 0, 0}, .duration = 0.3f, .ease = Ease::Linear}});
    GameObject& coinBox = kit::image(coinGroup, "CoinBox", {.sprite = "ui/bar_back", .pos = {20, 0, 0}, .size = {220, 84}});
    GameObject& coinText = kit::text(coinBox, "CoinText", {.text = "0", .pos = {24, 2, 0}, .size = {150, 70},
                                                          .fontSize = 54, .color = kit::kWhite});
    kit::image(coinGroup, "CoinIcon", {.sprite = "ui/coin", .pos = {-95, 0, 0}, .size = {96, 96}});
    kit::empty(coinGroup, "CoinDropPoint", {-95, 0, 0});

    const float barW = 720, barY = kHudY - 95;
    kit::image(ui, "ClockBack", {.sprite = "ui/bar_back", .pos = {0, barY, 0}, .size = {barW, 60}});
    GameObject& fill = kit::image(ui, "TimeFillBar", {.sprite = "ui/bar_fill", .pos = {0, barY, 0}, .size = {barW - 16, 44}});
    GameObject* stars[3];
    const float starAt[3] = {0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 3; ++i)
        stars[i] = &kit::image(ui, "Star" + std::to_string(i + 1),
                               {.sprite = "ui/starfill", .pos = {-barW / 2 + barW * starAt[i], barY + 4, 0}, .size = {92, 92}});
    for (int i = 0; i < 3; ++i) refs.stars[i] = ObjectRef(stars[i]);
    refs.fill = ObjectRef(&fill);
    refs.coinText = labelOf(coinText);
    levelLabel.addComponent<LevelCaption>();

}

// The tray: seven slots; slot s is centred at (150 s - 439, 27) in the tray frame.
void buildTray(GameObject& ui, Refs& refs) {
    GameObject& trayFrame = kit::empty(ui, "Tray", {-(kSlotStart + 3 * kSlotPitch), kTrayY, 0});
    const float trayCentre = kSlotStart + 3 * kSlotPitch;
    kit::image(trayFrame, "TrayBack", {.sprite = "ui/tray", .pos = {trayCentre, kSlotY, 0}, .size = {1076, 212}});
    for (int s = 0; s < 7; ++s)
        kit::image(trayFrame, "Slot" + std::to_string(s),
                   {.sprite = "ui/slot", .pos = {kSlotStart + s * kSlotPitch, kSlotY, 0}, .size = {144, 152}});
    GameObject& stack = kit::empty(trayFrame, "Stack");
    auto* hl = stack.addComponent<HorizontalLayout>();
    hl->startX = kSlotStart;
    hl->pitch = kSlotPitch;
    hl->y = kSlotY;
    hl->cellSize = {kTileWidth - 6, kTileHeight - 6};
    kit::empty(trayFrame, "AnimationPosition");
    GameObject& animPoint = kit::empty(trayFrame, "AnimationPoint", {kSlotStart, kSlotY, 0});
    refs.stack = ObjectRef(&stack);
    refs.animPoint = ObjectRef(&animPoint);

}

// Boosters with their stored counts.
void buildBoosters(GameObject& ui, Refs& refs, const Click& click) {
    const char* boosterIcons[3] = {"ui/icon_undo", "ui/icon_hint", "ui/icon_shuffle"};
    const char* boosterNames[3] = {"Undo", "Hint", "Shuffle"};
    const char* labelNames[3] = {"UndoText", "HintText", "RefreshText"};
    for (int i = 0; i < 3; ++i) {
        GameObject& b = kit::button(ui, boosterNames[i], {.sprite = "ui/circle_button", .pos = {-300.0f + 300 * i, kBoosterY, 0},
                                                          .size = {176, 176}, .icon = boosterIcons[i], .onClick = click});
        GameObject& badge = kit::image(b, "Badge", {.sprite = "ui/badge", .pos = {62, 62, 0}, .size = {72, 72}});
        GameObject& label = kit::text(badge, labelNames[i], {.text = "0", .pos = {0, 2, 0}, .size = {60, 56},
                                                            .fontSize = 40, .color = kit::kWhite});
        refs.boosters[i] = labelOf(label);
    }

}

// The tutorial hand: child 0 the pointer, "Desc" the caption.
void buildHand(GameObject& ui, Refs& refs) {
    GameObject& hand = kit::empty(ui, "Hand");
    GameObject& pointer = kit::image(hand, "Pointer", {.sprite = "ui/hand", .pos = {36, -78, 0}, .size = {150, 150},
                                                       .preserveAspect = true});
    pointer.addComponent<TweenAnimation>(std::vector<TweenDef>{
        {.id = "Tap", .kind = TweenKind::PunchScale, .endValue = {-0.12f, 0, 0}, .duration = 0.8f, .ease = Ease::Linear,
         .autoPlay = true}});
    pointer.setActive(false);
    GameObject& desc = kit::image(hand, "Desc", {.sprite = "ui/panel", .pos = {0, 190, 0}, .size = {560, 120}});
    kit::text(desc, "Caption", {.text = "", .size = {520, 90}, .fontSize = 50});
    desc.setActive(false);
    hand.setActive(false);

    refs.hand = ObjectRef(&hand);
}

// Result and pause panels, drawn above play.
void buildPanels(GameObject& canvas, CanvasManager& cm, Refs& refs, const Click& click) {
    Handle<CanvasManager> cmh(&cm);
    GameObject& pause = kit::popup(canvas, "pausepanel", {820, 900});
    GameObject& pauseUi = *pause.child(0);
    kit::title(pauseUi, "Paused");
    kit::button(pauseUi, "Resume", {.pos = {0, 90, 0}, .size = {520, 140}, .label = "Resume",
                                    .onClick = flow(cmh, click, &CanvasManager::Resume)});
    kit::button(pauseUi, "Retry", {.sprite = "ui/button_orange", .pos = {0, -90, 0}, .size = {520, 140}, .label = "Retry",
                                   .onClick = flow(cmh, click, &CanvasManager::Retry)});
    kit::button(pauseUi, "Home", {.sprite = "ui/button_blue", .pos = {0, -270, 0}, .size = {520, 140}, .label = "Home",
                                  .onClick = flow(cmh, click, &CanvasManager::Home)});

    GameObject& win = kit::popup(canvas, "winpanel", {860, 1060});
    GameObject& winUi = *win.child(0);
    GameObject& winStars = kit::empty(winUi, "Stars", {0, 215, 0});
    const float sx[3] = {-210, 0, 210}, sy[3] = {-10, 30, -10}, ss[3] = {170, 210, 170};
    for (int i = 0; i < 3; ++i)
        kit::image(winStars, "Star" + std::to_string(i + 1),
                   {.sprite = "ui/starempty", .pos = {sx[i], sy[i], 0}, .size = {ss[i], ss[i]}});
    kit::title(winUi, "Level Complete!");
    kit::text(winUi, "EarnedLabel", {.text = "Coins earned", .pos = {-110, 35, 0}, .size = {420, 70}, .fontSize = 48,
                                     .align = HAlign::Left});
    GameObject& earned = kit::text(winUi, "EarnedCoinText", {.text = "0", .pos = {240, 35, 0}, .size = {200, 70},
                                                            .fontSize = 56, .align = HAlign::Right});
    kit::text(winUi, "TotalLabel", {.text = "Total coins", .pos = {-110, -55, 0}, .size = {420, 70}, .fontSize = 48,
                                    .align = HAlign::Left});
    GameObject& total = kit::text(winUi, "TotalCoinText", {.text = "0", .pos = {240, -55, 0}, .size = {200, 70},
                                                          .fontSize = 56, .align = HAlign::Right});
    kit::button(winUi, "Next", {.pos = {0, -205, 0}, .size = {560, 150}, .label = "Next Level",
                                .onClick = flow(cmh, click, &CanvasManager::Next)});
    kit::button(winUi, "Retry", {.sprite = "ui/button_orange", .pos = {-145, -385, 0}, .size = {270, 120}, .label = "Retry",
                                 .fontSize = 48, .onClick = flow(cmh, click, &CanvasManager::Retry)});
    kit::button(winUi, "Home", {.sprite = "ui/button_blue", .pos = {145, -385, 0}, .size = {270, 120}, .label = "Home",
                                .fontSize = 48, .onClick = flow(cmh, click, &CanvasManager::Home)});

    GameObject& fail = kit::popup(canvas, "failpanel", {860, 900});
    GameObject& failUi = *fail.child(0);
    kit::image(failUi, "Icon", {.sprite = "ui/starempty", .pos = {0, 170, 0}, .size = {200, 200}});
    kit::title(failUi, "Level Failed");
    kit::text(failUi, "Reason", {.text = "Keep the tray clear and beat the clock!", .pos = {0, 10, 0}, .size = {720, 80},
                                 .fontSize = 40});
    kit::button(failUi, "Retry", {.pos = {0, -150, 0}, .size = {560, 150}, .label = "Try Again",
                                  .onClick = flow(cmh, click, &CanvasManager::Retry)});
    kit::button(failUi, "Home", {.sprite = "ui/button_blue", .pos = {0, -320, 0}, .size = {400, 120}, .label = "Home",
                                 .fontSize = 48, .onClick = flow(cmh, click, &CanvasManager::Home)});

    cm.pausepanel = ObjectRef(&pause);
    cm.winpanel = ObjectRef(&win);
    cm.failpanel = ObjectRef(&fail);
    refs.earned = labelOf(earned);
    refs.total = labelOf(total);
}

// The level controller, last: its set-up finds everything above.
void buildLevelController(World& world, const Refs& refs) {
    GameObject& gmObj = world.createObject("GameManager");
    auto* gm = gmObj.addComponent<GameManager>();
    gm->GameStartingTime = kGameStartingTime;
    gm->BonusTimeAdded = kBonusTimeAdded;
    gm->DropTimeSpeed = kDropTimeSpeed;
    gm->Hintcooldowntime = kHintcooldowntime;
    gm->NumberofObjects = kNumberofObjects;
    gm->VarietyOfObjects = kVarietyOfObjects;
    gm->GridObject = GridObjectTemplate();
    gm->GridObjectAnimate = FlyingCopyTemplate("GridObjectAnimate");
    gm->GridObjectAnimateBack = FlyingCopyTemplate("GridObjectAnimateBack");
    gm->CoinPrefeb = CoinTemplate();
    gm->AnimationPoint = refs.animPoint;
    gm->Gridobjectparent = refs.grid;
    gm->Stackobjectparent = refs.stack;
    gm->UndoText = refs.boosters[0];
    gm->HintText = refs.boosters[1];
    gm->RefreshText = refs.boosters[2];
    gm->CoinText = refs.coinText;
    gm->EarnedCoinText = refs.earned;
    gm->TotalCoinText = refs.total;
    gm->TimeFillBar = refs.fill;
    gm->star1 = refs.stars[0];
    gm->star2 = refs.stars[1];
    gm->star3 = refs.stars[2];
    gm->Hand = refs.hand;
    gm->starfill = Resources::sprite("ui/starfill");
    gm->starempty = Resources::sprite("ui/starempty");
}

}  // namespace

void BuildGameScene(World& world) {
    SoundsManager& sm = buildAudio(world);
    Handle<SoundsManager> smh(&sm);
    Click click = [smh] {
        if (smh) smh->ButtonClickSound();
    };

    GameObject& canvas = world.createObject("Canvas");
    canvas.size = {kCanvasWidth, kCanvasHeight};
    kit::image(canvas, "Background", {.sprite = "ui/background", .size = {kCanvasWidth * 1.6f, kCanvasHeight * 1.6f}});
    auto* cm = canvas.addComponent<CanvasManager>();

    // The in-level interface.
    GameObject& play = kit::empty(canvas, "GamePlayPanel", {}, {kCanvasWidth, kCanvasHeight});
    play.setActive(false);
    GameObject& ui = kit::empty(play, "Image");
    ui.addComponent<TweenAnimation>(std::vector<TweenDef>{kit::popIn()});
    cm->GamePlayPanel = ObjectRef(&play);

    Refs refs;
    buildBoard(ui, refs);
    buildHud(ui, refs, Handle<CanvasManager>(cm), click);
    buildTray(ui, refs);
    buildBoosters(ui, refs, click);
    buildHand(ui, refs);
    buildPanels(canvas, *cm, refs, click);
    buildLevelController(world, refs);
}

void RegisterScenes(World& world) {
    world.registerScene({kGameSceneNumber, kGameSceneName, BuildGameScene});
}

}  // namespace scene
