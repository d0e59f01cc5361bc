// The level controller: every piece of state of the level being played.
#pragma once
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ads/rewarded_ad_result.h"
#include "game/board/tile.h"

class Objectscript;
class CanvasManager;
class SoundsManager;

class GameManager : public eng::Component {
public:
    // Scene-set values come from the scene's configuration when it is built.
    float GameStartingTime = 0;
    float GameTime = 0;
    float BonusTimeAdded = 0;
    float DropTimeSpeed = 0;
    float Hintcooldowntime = 0;
    bool TimeCountdownStart = false;
    // The clock stands while a tip is up (the tip's reader loses no time).
    bool ClockHeld = false;
    // Relaxed mode: the clock never drains, so no time-out; a win earns its coins and
    // one star. Taken from the stored setting at the level's first tap, so a level is
    // played in one mode from start to end.
    bool Relaxed = false;
    bool RelaxedTaken = false;
    bool BonusTimeAddedBool = false;
    std::vector<eng::SpriteRef> Objects;
    eng::SpriteRef TempSprite;
    eng::Template GridObject;
    eng::Template GridObjectAnimate;
    eng::Template GridObjectAnimateBack;
    eng::ObjectRef AnimationPoint;
    eng::ObjectRef Gridobjectparent;
    eng::ObjectRef Stackobjectparent;
    int NumberofObjects = 0;
    int VarietyOfObjects = 0;
    int objectscounter = 0;
    int GainedCoins = 0;
    int col = 1;
    int rows = 1;
    eng::Handle<CanvasManager> canvasmanager;
    eng::Handle<SoundsManager> soundmanagerscript;
    std::vector<int> NumberOfObjects;
    std::vector<eng::ObjectRef> AllObjects;
    std::vector<eng::ObjectRef> StackObjects;
    std::vector<eng::ObjectRef> sortedObjects;
    std::vector<eng::ObjectRef> DuplicateInstantiation;
    eng::Handle<eng::Text> UndoText;
    eng::Handle<eng::Text> HintText;
    eng::Handle<eng::Text> RefreshText;
    eng::Handle<eng::Text> CoinText;
    eng::Handle<eng::Text> EarnedCoinText;
    eng::Handle<eng::Text> TotalCoinText;
    bool AnimateBackNow = false;
    std::vector<eng::ObjectRef> TouchedObjects;
    std::vector<eng::ObjectRef> TrainingObjectsList;
    eng::ObjectRef test;
    eng::ObjectRef Dummytest;
    eng::ObjectRef DummytestBack;
    eng::ObjectRef LastObjectSelected;
    eng::ObjectRef LastStackedObject;
    eng::Template CoinPrefeb;
    eng::ObjectRef coinanimobject;
    eng::ObjectRef TimeFillBar;
    eng::ObjectRef star1;
    eng::ObjectRef star2;
    eng::ObjectRef star3;
    eng::ObjectRef Hand;
    int lastobjectselectedindex = 0;
    int TotalElementsCounter = 0;
    // The board tiles shown now (of AllObjects, the ones shown with all their parents),
    // kept by the tiles themselves: a tap reads it instead of walking the board.
    int ShownBoardTiles = 0;
    eng::SpriteRef starfill;
    eng::SpriteRef starempty;
    bool Testing = false;
    bool instantiated = false;
    int TrainingCounter = 0;
    int Hintcounter = 0;
    // The tray copy an undo is taking back, and the board tile its flying copy heads
    // for: a tap made during the return flight changes neither.
    eng::ObjectRef ReturningCopy;
    eng::ObjectRef ReturnTarget;
    // Tray copies of taps still flying to the tray, in tap order: they hold their
    // slots but are not in StackObjects until they land.
    std::vector<eng::ObjectRef> FlyingCopies;
    // The end of the board: open while tiles are left; decided at the tap of the last
    // tile by the first star as it shows then. A decided board stays as it is (no
    // booster changes it); a won board's clock runs through the win's wait, a lost
    // board's stops at once.
    enum class BoardEnd { Open, Won, Lost };
    BoardEnd boardEnd = BoardEnd::Open;
    // "Double Coins" pays once a level; its button goes once it has.
    bool CoinsDoubled = false;
    eng::ObjectRef DoubleCoinsButton;
    // This board is the day's daily board (DailyRun holds its play): no tutorial, no
    // boosters, no rewards, and its end is the daily result instead of a level's.
    bool Daily = false;

    // The controller's methods live in one file per area, named here.

    // board/level_setup.cpp: builds the level named by the stored "Level".
    void Awake() override;
    void GridOff();
    // The level this board plays as: the stored level, or for the daily board one past
    // the first levels' special boards.
    int BoardLevel() const;
    // board/daily_play.cpp: a code's next tap, at its moment, through the tile's button.
    void ReplayStep();
    // board/tile_tap.cpp: the per-frame step (clock, flying copies, coin) and the tap.
    void Update() override;
    void IconTouched(int x, int y);
    // board/tray.cpp: the tray check after a copy lands, and the tray's order.
    void StackCheck(eng::GameObject* TouchedObject);
    void Sortit();
    // Seven landed copies, not counting one an undo is taking back.
    bool TrayFull() const;
    // The level's end is under way: the last tile is tapped (the board decided) or a
    // fail is a moment away (a full tray's among them). Only an undo can still take a
    // fail back.
    bool EndUnderWay() const;
    // Every tile's picture is here (a page brings most of them after its first frame).
    bool PicturesHere() const;
    // board/tile_tap.cpp: no board tile is shown and none is on its way back.
    bool BoardCleared() const;
    // board/tutorial.cpp: the first level's pointing hand.
    void instantiatedOn();
    // The tutorial has pointed at its first tile, or this is not level 1; until then
    // no tile takes a tap and no booster plays one.
    bool TutorialReady() const;
    // The tutorial hand is leading the first triple.
    bool TutorialActive() const;
    // A tap on a tile the tutorial holds back: the pointer bobs toward the player.
    void NudgeHand();
    // board/clock.cpp: the draining clock and its stars.
    void TimeCounter();
    // Pause and resume: a decided board's clock does not start again.
    void SetClockRunning(bool running);
    // The stars the clock shows lit, counted from the third down.
    int LitStars() const;
    // board/level_result.cpp: the win sequence (LevelWin, below) and the fail.
    void LevelFailed();
    // The tap of the last tile: won while the first star is lit (the win sequence
    // starts), else lost a second later.
    void DecideBoardEnd();
    // board/undo.cpp, board/hint.cpp, board/shuffle.cpp: the boosters.
    void UndoFunction();
    void HintFunction();
    void RefreshFunction();
    // board/rewards.cpp: rewarded extra time and coin doubling.
    void ExtraTime();
    void DoubleXCoins();

private:
    // board/level_setup.cpp
    // `draw(a, b)`: a uniform integer in [a, b), from the game's stream or the day's.
    void InstantiateAllObjects(const std::function<int(int, int)>& draw);
    // board/daily_play.cpp: the daily board's end (its result kept, its panel shown).
    void DailyEnd(bool won, int stars);
    // The three booster labels show the stored counts.
    void ShowBoosterCounts();
    // The coin counter's group: the parent of CoinText's parent.
    eng::GameObject* CoinGroup() const;
    // board/tile_tap.cpp
    eng::Task AnimationDownOff(eng::ObjectRef MainObject, eng::ObjectRef AnimationObject);
    // The board's tiles by column (1 to 7), as places in AllObjects in its order: a tap
    // looks at its own column only. Made again when AllObjects has grown.
    const std::vector<size_t>& ColumnTiles(int x);
    // Which tiles of a column drop slide: those in sight (the board's area and two rows
    // around it, as the board may settle by a row while they move), any still moving, and
    // the column's top tile, whose slide the board's scroll extent follows. The rest rest
    // out of sight and take their new row at once: the frames after a tap on a tall
    // board move only what shows.
    struct DropSight {
        bool on = false;
        eng::Rect sight;
        const eng::GameObject* grid = nullptr;
        eng::Vec3 gridPos;
        float gridScale = 1, drop = 0;
        const eng::GameObject* top = nullptr;
        int topRow = 0;
        bool slides(const eng::GameObject& t, const Objectscript& rec) const;
    };
    DropSight DropSightFor(int x, int y);
    std::vector<std::vector<size_t>> columnTiles_;
    size_t columnTilesOf_ = 0;
    // board/tutorial.cpp
    void TutorialStep(eng::GameObject& t, int k, int& count);
    void HoldTilesForTutorial();
    void PointHandAt(eng::GameObject& target, const std::string& caption);
    // board/level_result.cpp
    eng::Task LevelWin();
    // board/undo.cpp, board/hint.cpp
    eng::Task AnimationBackOff(eng::ObjectRef MainObject, eng::ObjectRef AnimationObject);
    eng::Task HintFunctionComp(eng::ObjectRef myreqobj, eng::SpriteRef icon, float time);
    // board/rewards.cpp
    void ExtraTimeDone(RewardedAdResult result, const std::string& message);
    void DoubleCoinsDone(RewardedAdResult result, const std::string& message);
};
