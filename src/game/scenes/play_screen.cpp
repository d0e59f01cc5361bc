// The in-level interface: board, heads-up display, tray, boosters and the tutorial hand.
#include "game/board/board_scroll_hint.h"
#include "game/board/game_manager.h"
#include "game/board/match_payoff.h"
#include "game/board/tray_warning.h"
#include "game/common/scene_config.h"
#include "game/common/small_boards.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/common/wallet.h"
#include "game/play/booster_button.h"
#include "game/play/clock_warning.h"
#include "game/play/store_item.h"
#include "game/play/tips.h"
#include "game/scenes/scene_parts.h"
#include "game/shell/level_caption.h"

using namespace eng;

namespace scene {

// Builds the level screen from functions that each hang one part under the same ui object and
// write into the shared Refs what other code needs later. Order matters: buildGuide reads
// refs.grid and refs.pause, so buildBoard and buildHud have to run before it. Booster presses and
// taps on a tip look up GameManager or Tips in the world at that moment, so neither has to exist
// while the screen is built. labelOf gives a handle to an object's Text and serves wherever a
// component or Refs needs a label.
Handle<Text> labelOf(GameObject& o) { return Handle<Text>(o.getComponent<Text>()); }

// Board, clipped to its area; a tall board scrolls and starts at its last rows.
void buildBoard(GameObject& ui, Refs& refs) {
    // The area is centred on the mean of the two edges and is as tall as their difference, so it
    // reaches exactly from kBoardBottom to kBoardTop.
    const float boardH = kBoardTop - kBoardBottom;
    GameObject& area =
        kit::empty(ui, "BoardArea", {0, (kBoardTop + kBoardBottom) / 2, 0}, {kCanvasWidth, boardH});
    auto* scroll = area.addComponent<ScrollView>();
    scroll->wheelStep = kRowPitch;  // a notch moves the board one row
    // The wheel and a drag work over the gaps between tiles too, not only on a tile.
    area.addComponent<Image>()->color = {255, 255, 255, 0};
    GameObject& borderL = kit::image(area, "BorderL", {.sprite = "ui/board_border", .size = {1072, boardH}});
    borderL.setTag("ScrollIgnore");
    for (const SmallBoard& b : kSmallBoards) {
        // Rounds up so that a part-filled last row still counts: 10 tiles in 4 columns give (10 +
        // 3) / 4 = 3 rows, and 8 tiles give 11 / 4 = 2. The column count must not be zero.
        int rows = (b.tiles + b.columns - 1) / b.columns;
        // The frame is 28 larger than the rows and columns it surrounds, the container further
        // down only 16, so the frame shows 6 beyond the container on each side.
        GameObject& border = kit::image(
            area, b.border,
            {.sprite = "ui/board_border", .size = {b.columns * b.pitch + 28, rows * b.pitch + 28}});
        border.setActive(false);
    }
    GameObject& grid = kit::image(area, "Grid", {.color = {255, 255, 255, 0}});
    auto* gl = grid.addComponent<GridLayout>();
    // Column count and startX belong together: seven columns starting at -3 pitches put the fourth
    // column at x = 0. Changing one without the other moves the board off centre.
    gl->columns = 7;
    gl->startX = -3 * kRowPitch;
    gl->startY = 0;
    gl->pitchX = gl->pitchY = kRowPitch;
    gl->cellSize = {kTileWidth, kTileHeight};
    // Only the grid is the scroll view's content. The small boards' containers hang beside it in
    // the same area and are not part of that content.
    scroll->content = ObjectRef(&grid);
    refs.grid = ObjectRef(&grid);
    for (const SmallBoard& b : kSmallBoards) {
        int rows = (b.tiles + b.columns - 1) / b.columns;
        GameObject& c = kit::image(area, b.container,
                                   {.sprite = "ui/panel",
                                    .size = {b.columns * b.pitch + 16, rows * b.pitch + 16},
                                    .color = {255, 255, 255, 110}});
        // Switches off the picture alone; the object stays active, and so does the layout added to
        // it next.
        c.getComponent<Image>()->setEnabled(false);
        auto* l = c.addComponent<GridLayout>();
        l->columns = b.columns;
        l->pitchX = l->pitchY = b.pitch;
        // Centres the columns on the container: with 4 columns at a pitch of 100 the first is at
        // -150 and the last at 150. The next line does the same for rows, so 3 rows start at 100.
        l->startX = -(b.columns - 1) * b.pitch / 2;
        l->startY = (rows - 1) * b.pitch / 2;
        // A cell takes 95% of the pitch, so a pitch of 100 leaves a gap of 5 between columns. The
        // height follows from the width to keep the proportions of a full-size tile.
        float cell = b.pitch * 0.95f;
        l->cellSize = {cell, cell * kTileHeight / kTileWidth};
    }

    area.addComponent<BoardScrollHint>();
}

// HUD: pause, level, coins, clock bar with its stars.
void buildHud(GameObject& ui, Refs& refs, const Handle<CanvasManager>& cmh, const Click& click) {
    GameObject& pause = kit::button(ui, "Pause",
                                    {.sprite = "ui/circle_button",
                                     .pos = {-430, kHudY, 0},
                                     .size = {128, 128},
                                     .icon = "ui/icon_pause",
                                     .onClick = flow(cmh, click, &CanvasManager::Pause)});
    // Kept for buildGuide, which lifts this button above the tip layer.
    refs.pause = ObjectRef(&pause);
    GameObject& levelLabel =
        kit::text(ui, "LevelLabel",
                  {.text = "", .pos = {0, kHudY, 0}, .size = {420, 80}, .fontSize = 60, .color = kit::kInk});
    GameObject& coinGroup = kit::empty(ui, "CoinGroup", {370, kHudY, 0}, {260, 90});
    // The tween sits on the group, so pill, icon and gain text scale together. It has no autoPlay,
    // so it waits to be started by its id.
    coinGroup.addComponent<TweenAnimation>(std::vector<TweenDef>{{.id = "Bump",
                                                                  .kind = TweenKind::PunchScale,
                                                                  .endValue = {0.18f, 0, 0},
                                                                  .duration = 0.3f,
                                                                  .ease = Ease::Linear}});
    // The pill is the player's balance, as on the menu and in the store: it hears every
    // change from the wallet, and a purchase runs it down.
    GameObject& coinBox =
        kit::image(coinGroup, "CoinBox", {.sprite = "ui/bar_back", .pos = {20, 0, 0}, .size = {220, 84}});
    GameObject& balance =
        kit::text(coinBox, "CoinBalance",
                  {.text = "0", .pos = {24, 2, 0}, .size = {150, 70}, .fontSize = 54, .color = kit::kWhite});
    balance.addComponent<CoinBalanceTicker>()->label = labelOf(balance);
    Wallet::Show(labelOf(balance));
    kit::image(coinGroup, "CoinIcon", {.sprite = "ui/coin", .pos = {-95, 0, 0}, .size = {96, 96}});
    // An empty marker at the same spot as the coin icon; move both together, or coins sent to it
    // will miss the icon.
    kit::empty(coinGroup, "CoinDropPoint", {-95, 0, 0});
    // This level's coins are a gain, not yet banked: "+N" in green under the pill, right
    // of the clock bar. The win adds them to the balance.
    const Color gainGreen{10, 92, 30, 255};
    // The "+" box spans -60 to -20 and is right-aligned, the number's box spans -20 to 100 and is
    // left-aligned. They meet at -20, so the sign stays next to the first digit however long the
    // number gets.
    GameObject& gain = kit::empty(coinGroup, "CoinGain", {40, -78, 0}, {200, 48});
    kit::text(gain, "Plus",
              {.text = "+",
               .pos = {-40, 0, 0},
               .size = {40, 48},
               .fontSize = 40,
               .color = gainGreen,
               .align = HAlign::Right});
    GameObject& coinText = kit::text(gain, "CoinText",
                                     {.text = "0",
                                      .pos = {40, 0, 0},
                                      .size = {120, 48},
                                      .fontSize = 40,
                                      .color = gainGreen,
                                      .align = HAlign::Left});
    coinGroup.addComponent<CoinCounter>()->label = labelOf(coinText);

    const float barW = 720, barY = kHudY - 110;
    GameObject& clockBack =
        kit::image(ui, "ClockBack", {.sprite = "ui/bar_back", .pos = {0, barY, 0}, .size = {barW, 60}});
    // The fill is 16 smaller than the bar behind it both ways, 704 by 44 inside 720 by 60, which
    // leaves a rim of 8 all round.
    GameObject& fill = kit::image(ui, "TimeFillBar",
                                  {.sprite = "ui/bar_fill", .pos = {0, barY, 0}, .size = {barW - 16, 44}});
    GameObject* stars[3];
    // Fractions of the bar's width, measured from its left end: -360 + 720 * 0.25 puts the first
    // star at -180, the others at 0 and 180.
    const float starAt[3] = {0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 3; ++i)
        stars[i] = &kit::image(
            ui, "Star" + std::to_string(i + 1),
            {.sprite = "ui/starfill", .pos = {-barW / 2 + barW * starAt[i], barY + 4, 0}, .size = {84, 84}});
    for (int i = 0; i < 3; ++i) refs.stars[i] = ObjectRef(stars[i]);
    auto* warning = clockBack.addComponent<ClockWarning>();
    warning->fill = ObjectRef(&fill);
    // These names do not follow the objects' numbers throughout: lastStar is Star1, the leftmost,
    // while thirdStar is Star3, the rightmost. refs.stars simply runs left to right.
    warning->lastStar = ObjectRef(stars[0]);
    warning->secondStar = ObjectRef(stars[1]);
    warning->thirdStar = ObjectRef(stars[2]);
    GameObject& relaxedNote = kit::text(ui, "RelaxedClock",
                                        {.text = texts::tr("No clock"),
                                         .pos = {-410, kHudY - 78, 0},
                                         .size = {200, 44},
                                         .fontSize = 34,
                                         .color = kit::kInk,
                                         .align = HAlign::Left});
    relaxedNote.setActive(false);
    warning->relaxedNote = ObjectRef(&relaxedNote);
    // The calm sprite is the one the bar was built with, so going back to it restores the starting
    // look.
    warning->calmFill = Resources::sprite("ui/bar_fill");
    warning->goingFill = Resources::sprite("ui/bar_fill_warn");
    warning->goneFill = Resources::sprite("ui/bar_fill_out");
    refs.fill = ObjectRef(&fill);
    refs.clockBack = ObjectRef(&clockBack);
    // This is the level's gain, not the player's balance, which has its own label in the pill.
    refs.coinText = labelOf(coinText);
    levelLabel.addComponent<LevelCaption>();
}

// The tray: seven slots; slot s is centred at (150 s - 439, 27) in the tray frame.
void buildTray(GameObject& ui, Refs& refs) {
    // Shifts the frame so that the middle slot, index 3, lands on the screen's centre line. With
    // the figures above, slot 3 is at 150 * 3 - 439 = 11 in the frame, and the frame itself sits
    // at -11.
    GameObject& trayFrame = kit::empty(ui, "Tray", {-(kSlotStart + 3 * kSlotPitch), kTrayY, 0});
    const float trayCentre = kSlotStart + 3 * kSlotPitch;
    GameObject& trayBack = kit::image(
        trayFrame, "TrayBack", {.sprite = "ui/tray", .pos = {trayCentre, kSlotY, 0}, .size = {1076, 212}});
    refs.trayBack = ObjectRef(&trayBack);
    auto* warning = trayFrame.addComponent<TrayWarning>();
    warning->frame = ObjectRef(&trayBack);
    for (int s = 0; s < kTrayCapacity; ++s)
        warning->slots[s] = ObjectRef(&kit::image(
            trayFrame, "Slot" + std::to_string(s),
            {.sprite = "ui/slot", .pos = {kSlotStart + s * kSlotPitch, kSlotY, 0}, .size = {144, 152}}));
    GameObject& stack = kit::empty(trayFrame, "Stack");
    auto* hl = stack.addComponent<HorizontalLayout>();
    // Start, pitch and height are the same as for the slot pictures, so the tile at index s lies
    // on slot s. A change to the slots has to be made here too.
    hl->startX = kSlotStart;
    hl->pitch = kSlotPitch;
    hl->y = kSlotY;
    hl->cellSize = {kTileWidth - 6, kTileHeight - 6};
    kit::empty(trayFrame, "AnimationPosition");
    // Starts out on the first slot, in the same frame coordinates as the slots and the stack.
    GameObject& animPoint = kit::empty(trayFrame, "AnimationPoint", {kSlotStart, kSlotY, 0});
    refs.stack = ObjectRef(&stack);
    refs.animPoint = ObjectRef(&animPoint);
}

// Boosters with their stored counts; each press goes to the level controller.
void buildBoosters(GameObject& ui, Refs& refs, const Click& click) {
    // These arrays are read with one index and must keep the same order: undo, hint, shuffle. The
    // third booster is called Shuffle on its button and Refresh in its label and its GameManager
    // method. refs.boosters and refs.boosterButtons follow this order as well.
    const char* boosterIcons[3] = {"ui/icon_undo", "ui/icon_hint", "ui/icon_shuffle"};
    const char* boosterNames[3] = {"Undo", "Hint", "Shuffle"};
    const char* labelNames[3] = {"UndoText", "HintText", "RefreshText"};
    using Action = void (GameManager::*)();
    const Action actions[3] = {&GameManager::UndoFunction, &GameManager::HintFunction,
                               &GameManager::RefreshFunction};
    const BoosterButton::Kind kinds[3] = {BoosterButton::Kind::Undo, BoosterButton::Kind::Hint,
                                          BoosterButton::Kind::Shuffle};
    World& world = ui.world();
    for (int i = 0; i < 3; ++i) {
        // No onClick is given here, because the listener needs the BoosterButton component that is
        // only added further down.
        GameObject& b = kit::button(ui, boosterNames[i],
                                    {.sprite = "ui/circle_button",
                                     .pos = {-300.0f + 300 * i, kBoosterY, 0},
                                     .size = {176, 176},
                                     .icon = boosterIcons[i]});
        GameObject& badge =
            kit::image(b, "Badge", {.sprite = "ui/badge", .pos = {62, 62, 0}, .size = {72, 72}});
        GameObject& label = kit::text(
            badge, labelNames[i],
            {.text = "0", .pos = {0, 2, 0}, .size = {60, 56}, .fontSize = 40, .color = kit::kWhite});
        // At 0 the button promises more: a press opens the offer.
        GameObject& plus =
            kit::image(b, "Plus", {.sprite = "ui/button_green", .pos = {0, -80, 0}, .size = {84, 56}});
        kit::text(plus, "Label",
                  {.text = "+", .pos = {0, 3, 0}, .size = {80, 54}, .fontSize = 52, .color = kit::kWhite});
        plus.setActive(false);
        refs.boosters[i] = labelOf(label);
        refs.boosterButtons[i] = ObjectRef(&b);
        auto* look = b.addComponent<BoosterButton>();
        look->kind = kinds[i];
        // Despite its name this member gets the count's Text, not the round picture behind it.
        look->badge = refs.boosters[i];
        look->plus = ObjectRef(&plus);
        const Action action = actions[i];
        // The action is copied because the array is gone once this function returns. The world is
        // held by reference and so must outlive the button. If it has no GameManager at the press,
        // nothing happens.
        look->use = [action, &world] {
            if (auto* gm = world.findComponent<GameManager>()) (gm->*action)();
        };
        Handle<BoosterButton> lh(look);
        // The press goes to the component and not straight to its use callback, since at a count
        // of 0 it has to open the offer instead. The handle is tested in case the component is
        // gone.
        b.getComponent<Button>()->addListener([click, lh] {
            click();
            if (lh) lh->Press();
        });
    }
}

// The tutorial hand: child 0 the pointer, "Desc" the caption.
void buildHand(GameObject& ui, Refs& refs) {
    GameObject& hand = kit::empty(ui, "Hand");
    // Has to be created before the caption to remain child 0 of the hand.
    GameObject& pointer =
        kit::image(hand, "Pointer",
                   {.sprite = "ui/hand", .pos = {36, -78, 0}, .size = {150, 150}, .preserveAspect = true});
    pointer.addComponent<TweenAnimation>(
        std::vector<TweenDef>{{.id = "Tap",
                               .kind = TweenKind::PunchScale,
                               .endValue = {-0.12f, 0, 0},
                               .duration = 0.8f,
                               .ease = Ease::Linear,
                               .autoPlay = true},
                              // A tap on a tile the hand holds back: the hand bobs, as if to say "this one".
                              {.id = "Nudge",
                               .kind = TweenKind::Hop,
                               .endValue = {0, 60, 0},
                               .duration = 0.35f,
                               .ease = Ease::Linear}});
    pointer.setActive(false);
    GameObject& desc =
        kit::image(hand, "Desc", {.sprite = "ui/panel", .pos = {0, 190, 0}, .size = {560, 120}});
    kit::text(desc, "Caption", {.text = "", .size = {520, 90}, .fontSize = 50});
    desc.setActive(false);
    // Hand, pointer and caption are switched off one by one, so showing the pointer takes two
    // steps: activating the hand and activating the pointer.
    hand.setActive(false);

    refs.hand = ObjectRef(&hand);
}

// Adds the tip layer and the keyboard highlight. Call it after the parts a tip should cover, since
// something added to ui later would lie above the layer.
void buildGuide(GameObject& ui, Refs& refs) {
    World& world = ui.world();
    // The tips' layer takes every tap on the level while a tip is up: that tap reads
    // the tip and reaches no tile or booster.
    GameObject& layer =
        kit::image(ui, "TipLayer",
                   {.size = {kCanvasWidth, kCanvasHeight}, .color = {255, 255, 255, 0}, .raycast = true});
    // The layer is fully transparent but still takes the press across the whole canvas. Without a
    // Tips component in the world the tap is swallowed and nothing else happens.
    layer.addComponent<Button>()->addListener([&world] {
        if (auto* tips = world.findComponent<Tips>()) tips->Dismiss();
    });
    GameObject& ring = kit::image(layer, "Ring", {.sprite = "ui/focus", .size = {200, 200}});
    ring.addComponent<TweenAnimation>(std::vector<TweenDef>{{.id = "Glow",
                                                             .kind = TweenKind::PunchScale,
                                                             .endValue = {0.08f, 0, 0},
                                                             .duration = 0.9f,
                                                             .ease = Ease::Linear,
                                                             .autoPlay = true,
                                                             .loops = -1}});
    ring.setActive(false);
    GameObject& card = kit::image(layer, "TipCard", {.sprite = "ui/panel", .size = {960, 300}});
    // Built without any text; the wording has to be set for each tip before the card is shown.
    kit::text(card, "Text", {.pos = {0, 28, 0}, .size = {900, 190}, .fontSize = 46});
    kit::text(card, "More",
              {.text = texts::tr("Tap to continue"),
               .pos = {0, -104, 0},
               .size = {600, 48},
               .fontSize = 34,
               .color = {140, 104, 70, 255}});
    // Both tails start hidden and without a position, so whoever shows the card has to choose one
    // and place it.
    kit::image(card, "TailDown", {.sprite = "ui/tip_tail_down", .size = {64, 48}}).setActive(false);
    kit::image(card, "TailUp", {.sprite = "ui/tip_tail_up", .size = {64, 48}}).setActive(false);
    card.addComponent<TweenAnimation>(std::vector<TweenDef>{kit::popIn()});
    card.setActive(false);
    // The layer must start inactive: left on, its invisible picture would take every tap meant for
    // the level.
    layer.setActive(false);
    // Pausing stays in reach with a tip up.
    if (refs.pause) refs.pause->setAsLastSibling();
    refs.tipLayer = ObjectRef(&layer);
    refs.tipCard = ObjectRef(&card);
    refs.tipRing = ObjectRef(&ring);

    // The keyboard's highlight, parked hidden on the board until a key marks a tile.
    GameObject* area = refs.grid ? refs.grid->parent() : nullptr;
    // Placed beside the grid in the board area, not inside it, so it doesn't become one of the
    // grid's children. If no grid has been built, it goes on ui instead.
    GameObject& highlight = kit::image(area ? *area : ui, "KeyHighlight", {.sprite = "ui/focus"});
    // Carries the same tag as the board's BorderL, the other plain picture lying beside the grid.
    highlight.setTag("ScrollIgnore");
    highlight.setActive(false);
    refs.highlight = ObjectRef(&highlight);
}

}  // namespace scene
