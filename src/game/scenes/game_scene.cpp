// The game scene: composes the audio object, the canvas with its screens and the level controller.
#include "game/scenes/game_scene.h"

#include "game/board/game_manager.h"
#include "game/common/daily_run.h"
#include "game/common/scene_config.h"
#include "game/common/ui_kit.h"
#include "game/common/wallet.h"
#include "game/play/keyboard_play.h"
#include "game/play/tips.h"
#include "game/scenes/decor_parts.h"
#include "game/scenes/scene_parts.h"
#include "game/scenes/templates.h"
#include "game/shell/audio_singletons.h"
#include "game/shell/pictures_wait.h"
#include "game/shell/progress_transfer.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

namespace scene {

namespace {

// Every scene brings its own music and effects players; the keep-one components
// let the first ones live on and remove the later copies.
template <class Keeper>
AudioSource* player(World& w, const std::string& name, bool loop) {
    GameObject& o = w.createObject(name);
    auto* a = o.addComponent<AudioSource>();
    a->loop = loop;
    o.addComponent<Keeper>();
    return a;
}

SoundsManager& buildAudio(World& world) {
    // The audio object first: its creation writes the first-run values everyone reads.
    GameObject& audioObj = world.createObject("SoundsManager");
    auto* sm = audioObj.addComponent<SoundsManager>();
    auto* complete = audioObj.addComponent<AudioSource>();
    AudioSource* music = player<SingletonScriptMusic>(world, "BGMusic", true);
    AudioSource* effects = player<SingletonScriptSound>(world, "Sounds", false);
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
    sm->On = Resources::sprite("ui/toggle_on");
    sm->Off = Resources::sprite("ui/toggle_off");
    music->clip = sm->MainMenu;
    return *sm;
}

// The level controller, last: its set-up finds everything above.
void buildLevelController(World& world, const Refs& refs) {
    GameObject& gmObj = world.createObject("GameManager");
    auto* gm = gmObj.addComponent<GameManager>();
    // Pause and Resume stop and start this level's clock; no pause while it ends.
    if (auto* cm = world.findComponent<CanvasManager>(true)) {
        cm->setClockRunning = [g = Handle<GameManager>(gm)](bool running) {
            if (GameManager* level = g.get()) level->SetClockRunning(running);
        };
        cm->levelEnding = [g = Handle<GameManager>(gm)] {
            const GameManager* level = g.get();
            return level && level->EndUnderWay();
        };
    }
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
    gm->DoubleCoinsButton = refs.doubleCoins;
    gm->TimeFillBar = refs.fill;
    gm->star1 = refs.stars[0];
    gm->star2 = refs.stars[1];
    gm->star3 = refs.stars[2];
    gm->Hand = refs.hand;
    if (auto* wait = world.findComponent<PicturesWait>(true))
        wait->picturesHere = [g = Handle<GameManager>(gm)] {
            const GameManager* level = g.get();
            return !level || level->PicturesHere();
        };
    gm->starfill = Resources::sprite("ui/starfill");
    gm->starempty = Resources::sprite("ui/starempty");
}

// The tips and the keyboard, on an object of their own that stays shown while the
// level is covered (a pause must be undone by its key, a tip withdrawn under a result).
void buildGuideObject(World& world, const Refs& refs, CanvasManager& cm) {
    GameObject& guide = world.createObject("Guide");
    auto* tips = guide.addComponent<Tips>();
    tips->layer = refs.tipLayer;
    tips->card = refs.tipCard;
    tips->ring = refs.tipRing;
    tips->tray = refs.trayBack;
    tips->stars = refs.clockBack;
    tips->pauseButton = refs.pause;
    auto* keys = guide.addComponent<KeyboardPlay>();
    keys->highlight = refs.highlight;
    keys->pauseButton = refs.pause;
    if (cm.pausepanel) keys->resumeButton = ObjectRef(cm.pausepanel->findPath("Image/Resume"));
    for (int i = 0; i < 3; ++i) tips->boosters[i] = keys->boosters[i] = refs.boosterButtons[i];
}

}  // namespace

void BuildGameScene(World& world) {
    // This build's board: the daily one when the menu asked for it, else the level.
    DailyRun::current().takeRequest(world.store());
    SoundsManager& sm = buildAudio(world);
    Handle<SoundsManager> smh(&sm);
    Click click = [smh] {
        if (smh) smh->ButtonClickSound();
    };

    // The backdrop is a root of its own below the canvas: the background effects
    // drift between the two, behind every panel and every word.
    GameObject& backdrop = world.createObject("Backdrop");
    backdrop.setSize({kCanvasWidth, kCanvasHeight});
    backdrop.setSortOrder(kBackdropSortOrder);
    kit::image(backdrop, "Background",
               {.sprite = kBackgroundSprite, .size = {kCanvasWidth * 1.6f, kCanvasHeight * 1.6f}});
    GameObject& canvas = world.createObject("Canvas");
    canvas.setSize({kCanvasWidth, kCanvasHeight});
    auto* cm = canvas.addComponent<CanvasManager>();
    // The coin balance's labels, told of every change.
    canvas.addComponent<Wallet>();

    // Sibling order is draw order: the menu lowest, since it stays shown under
    // everything once start-up is over; loading and the notices on top.
    buildMainMenu(canvas, *cm, click);

    // The in-level interface, on a backdrop of its own that hides the menu below.
    GameObject& play = kit::empty(canvas, "GamePlayPanel", {}, {kCanvasWidth, kCanvasHeight});
    play.setActive(false);
    kit::image(
        play, "Backdrop",
        {.sprite = kBackgroundSprite, .size = {kCanvasWidth * 1.6f, kCanvasHeight * 1.6f}, .raycast = true});
    GameObject& ui = kit::empty(play, "Image");
    ui.addComponent<TweenAnimation>(std::vector<TweenDef>{kit::popIn()});
    cm->GamePlayPanel = ObjectRef(&play);
    // Shown instead of the board while the level's pictures are still on their way.
    GameObject& note =
        kit::image(play, "PicturesNote", {.sprite = "ui/panel", .pos = {0, 100, 0}, .size = {900, 320}});
    note.setActive(false);
    GameObject& noteText = kit::text(note, "Text", {.size = {820, 260}, .fontSize = 52});
    auto* wait = play.addComponent<PicturesWait>();
    wait->board = ObjectRef(&ui);
    wait->note = ObjectRef(&note);
    wait->noteText = Handle<Text>(noteText.getComponent<Text>());

    Refs refs;
    buildBoard(ui, refs);
    buildHud(ui, refs, Handle<CanvasManager>(cm), click);
    buildTray(ui, refs);
    buildBoosters(ui, refs, click);
    // The daily board is played without boosters: the same board, the same means.
    if (DailyRun::current().active)
        for (const ObjectRef& b : refs.boosterButtons)
            if (b) b->setActive(false);
    buildHand(ui, refs);
    buildGuide(ui, refs);
    buildPausePanel(canvas, *cm, sm, click);
    wait->pausePanel = cm->pausepanel;
    buildBoosterOffer(canvas, *cm, click);
    buildPanels(canvas, *cm, refs, click);
    buildDailyPanel(canvas, *cm, click);
    buildStorePanel(canvas, *cm, click);
    buildSettingsPanel(canvas, *cm, sm, click);
    // An import from the command line, or the word after one, waits for the menu.
    if (ProgressTransfer::Waiting()) ProgressTransfer::Get();
    buildQuitPanel(canvas, *cm, click);
    buildLoading(canvas, *cm);
    buildNotices(canvas, *cm, sm, click);
    decorateMenus(*cm, click);
    buildSaveNotice(canvas);
    buildSoundNote(canvas, sm);
    buildLevelController(world, refs);
    buildGuideObject(world, refs, *cm);
}

void RegisterScenes(World& world) {
    RegisterDialogTemplates();
    world.registerScene({kBootSceneNumber, kBootSceneName, BuildBootScene});
    world.registerScene({kGameSceneNumber, kGameSceneName, BuildGameScene});
}

}  // namespace scene
