// Tile tap and tray entry, and the per-frame step.
#include "engine/log.h"
#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/daily_run.h"
#include "game/common/daily_texts.h"
#include "game/common/game_context.h"
#include "game/common/prefs.h"
#include "game/common/scene_config.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

namespace {
struct NoTaps {
    bool on = false;
};
}  // namespace
bool& Objectscript::Nonclickable() { return GameContext::current().get<NoTaps>().on; }

void Objectscript::Awake() { GMobject = Handle<GameManager>(world().findComponent<GameManager>()); }

// The record is never switched off itself: it is enabled exactly while its tile shows.
void Objectscript::OnEnable() {
    if (GameManager* gm = board.get()) ++gm->ShownBoardTiles;
}
void Objectscript::OnDisable() {
    if (GameManager* gm = board.get()) --gm->ShownBoardTiles;
}
void Objectscript::OnDestroy() {
    // A hidden tile has already left the count in OnDisable, so only one that still shows is
    // subtracted here.
    if (GameManager* gm = board.get(); gm && isActiveAndEnabled()) --gm->ShownBoardTiles;
}

// IconTouched has to run before the tile is hidden: it finds the tile only while it is active, and
// it relies on ShownBoardTiles still including it.
void Objectscript::selectButton() {
    GameManager* gm = GMobject.get();
    if (!gm || !gm->Stackobjectparent) return;
    // The tray's children include copies still in flight. Without this check IconTouched would
    // turn the tap down and the tile would be hidden with no copy made.
    if (gm->Stackobjectparent->childCount() >= scene::kTrayCapacity) return;
    Selected = true;
    gm->IconTouched(posx, posy);
    gameObject().setActive(false);
}

// Clears the flag that DropSight::slides reads, so the resting tile is again judged by whether its
// next drop can be seen.
void Objectscript::tweeningcompleted() {
    tweening = false;
    if (auto* tw = gameObject().getComponent<TweenAnimation>()) tw->endValue() = {0, 0, 0};
}

namespace {
void setButtonEnabled(GameObject& t, bool on) {
    if (auto* b = t.getComponent<Button>()) b->setEnabled(on);
}
}  // namespace

// Takes the shown tile at column x, row y: puts an unseen copy in the tray, starts a flying
// picture from the tile's place and, from level 6 on, drops the tiles above by one row.
// AnimationDownOff later reveals the copy and has it checked; selectButton hides the tile itself.
void GameManager::IconTouched(int x, int y) {
    TotalElementsCounter = 0;
    if (!Stackobjectparent) return;
    if (StackObjects.size() >= scene::kTrayCapacity ||
        Stackobjectparent->childCount() >= scene::kTrayCapacity)
        return;

    // The grid layout places only shown tiles, in sibling order: a tap while it is
    // still on would close the gap and slide every later tile one place on, on top of
    // its neighbour. The tiles keep the places they have now.
    if (Gridobjectparent)
        if (auto* layout = Gridobjectparent->getComponent<GridLayout>(); layout && layout->enabled()) {
            layout->apply();
            GridOff();
        }

    if (SoundsManager* sm = soundmanagerscript.get()) PlayOn(sm->Sounds, sm->ItemClick);

    // The tapped tile still shows: one shown (and none on its way back) is the last.
    TotalElementsCounter = ShownBoardTiles;

    if (Daily) {
        DailyRun& run = DailyRun::current();
        // The replayed code says how it was played; a play of one's own, the setting.
        if (!RelaxedTaken)
            Relaxed = run.replaying ? run.replay.relaxed : prefs::GetInt(keys::Relaxed) == 1,
            RelaxedTaken = true;
        // During a replay, a tap that the replay did not make is noted as a fault, and only the
        // first one is kept.
        if (run.replaying && !run.replayTapping && run.replayFault.empty())
            run.replayFault = texts::tr(texts::daily_words::kForeignTap);
        if (!run.begun) {
            run.begun = true;
            run.relaxed = Relaxed;
            // The scored attempt counts from its first tap: leaving it unfinished
            // does not open another.
            if (run.scored) {
                auto& store = world().store();
                daily::WriteRecord(store, daily::BeginScored(daily::ReadRecord(store).record, run.day));
            }
        }
        run.taps.push_back({x, y, run.tick()});
    }
    // The daily branch has settled Relaxed by now, so this reads the setting only on ordinary
    // levels, and once.
    if (!RelaxedTaken) Relaxed = prefs::GetInt(keys::Relaxed) == 1, RelaxedTaken = true;
    if (!TimeCountdownStart && boardEnd == BoardEnd::Open) TimeCountdownStart = true;
    if (TotalElementsCounter == 1 && !ReturnTarget) DecideBoardEnd();

    const int level = BoardLevel();
    const int k = TrainingCounter;
    int tutorialCount = 0;
    // Only the tapped column changes, except on the first level, whose tutorial looks
    // at every tile.
    std::vector<size_t> every;
    if (level == 1) {
        every.resize(AllObjects.size());
        for (size_t i = 0; i < every.size(); ++i) every[i] = i;
    }
    // Taken before the loop, because moveOneRow changes the rows and positions it is measured
    // from.
    const DropSight sight = DropSightFor(x, y);
    for (size_t place : level == 1 ? every : ColumnTiles(x)) {
        ObjectRef& ref = AllObjects[place];
        GameObject* t = ref.get();
        if (!t) continue;
        auto* rec = t->getComponent<Objectscript>();
        if (rec->posy == y && rec->posx == x && t->activeInHierarchy()) {
            GameObject& copy = world().instantiate(GridObject, Stackobjectparent.get());
            test = ObjectRef(&copy);
            copy.getComponent<Objectscript>()->objectID = rec->objectID;
            if (!TouchedObjects.empty()) TouchedObjects.erase(TouchedObjects.begin());
            TouchedObjects.emplace_back(&copy);

            GameObject* trayFrame = Stackobjectparent->parent();
            GameObject* from = trayFrame ? trayFrame->findChild("AnimationPosition") : nullptr;
            if (!from) {
                Log::error("The tray has no AnimationPosition; the tile cannot fly");
                world().destroy(&copy);
                return;
            }
            GameObject& flying = world().instantiate(GridObjectAnimate, from);
            Dummytest = ObjectRef(&flying);
            flying.setWorldPosition(t->worldPosition());
            if (Image* img = tile::icon(flying)) img->sprite = tile::iconSprite(*t);
            flying.setParent(from->parent(), true);

            StartCoroutine(AnimationDownOff(ObjectRef(&copy), ObjectRef(&flying)));
            FlyingCopies.emplace_back(&copy);

            tile::icon(copy)->sprite = tile::iconSprite(*t);
            // The copy takes up its tray slot at once, but its images stay off until
            // AnimationDownOff turns them on at the landing.
            setButtonEnabled(copy, false);
            if (auto* img = copy.getComponent<Image>()) img->setEnabled(false);
            tile::icon(copy)->setEnabled(false);

            LastObjectSelected = ref;
            // Has to be read before setAsLastSibling, which moves the tile to the end and loses
            // its old index.
            lastobjectselectedindex = t->siblingIndex();
            t->setAsLastSibling();
            LastStackedObject = ObjectRef(&copy);
        } else if (rec->posy <= y && rec->posx == x && level >= 6) {
            // A tap on row 5 takes rows 1 to 4 to rows 2 to 5. A hidden tile already on row 5,
            // left from an earlier tap, moves too but keeps its row, as its rowStep is 0. The draw
            // order steps by 7, one full row of siblings.
            tile::moveOneRow(*t, *rec, 1, rec->posy < y ? 1 : 0, 7, sight.slides(*t, *rec));
        }
        if (level == 1 && k <= 2) TutorialStep(*t, k, tutorialCount);
    }
    TrainingCounter += 1;
}

// Gathers what slides needs to spare the animation of tiles outside the view. All of it describes
// the column as it stands before the drop.
GameManager::DropSight GameManager::DropSightFor(int x, int y) {
    DropSight s;
    GameObject* area = Gridobjectparent ? Gridobjectparent->parent() : nullptr;
    if (!area || !Gridobjectparent->activeInHierarchy()) return s;  // slides them all
    const float scale = Gridobjectparent->worldScale();
    const float margin = 2 * scene::kRowPitch * scale;
    const Rect view = area->worldRect();
    // Adds two rows below and two above: with a scaled pitch of 100, a view from 0 to 600 becomes
    // -200 to 800.
    s.sight = {view.x, view.y - margin, view.w, view.h + 2 * margin};
    s.grid = Gridobjectparent.get();
    s.gridPos = Gridobjectparent->worldPosition();
    s.gridScale = scale;
    s.drop = scene::kRowPitch * scale;
    s.on = true;
    for (size_t place : ColumnTiles(x))
        if (GameObject* t = AllObjects[place].get();
            t && t->activeSelf() && t->parent() == Gridobjectparent.get()) {
            const int row = t->getComponent<Objectscript>()->posy;
            // Leaves top at the shown tile with the lowest row number down to the tapped row;
            // slides lets that one move whatever the view.
            if (row <= y && (!s.top || row < s.topRow)) s.top = t, s.topRow = row;
        }
    return s;
}

bool GameManager::DropSight::slides(const GameObject& t, const Objectscript& rec) const {
    // The order counts: a tile still moving or under another parent slides even when hidden,
    // because these tests come before the activeSelf one.
    if (!on || rec.tweening || &t == top || t.parent() != grid) return true;
    if (!t.activeSelf()) return false;  // hidden: nothing to see
    const Vec3 p = gridPos + t.localPosition() * gridScale;
    const float w = t.size().x * t.scale() * gridScale, h = t.size().y * t.scale() * gridScale;
    // Where it rests now and where it comes to rest, and the way between.
    const Rect path{p.x - w / 2, p.y - h / 2 - drop, w, h + drop};
    // The path reaches down by one drop: a tile 80 high centred at 300, with a drop of 100, covers
    // 160 to 340, so it slides if either resting place or the way between is in sight.
    return path.overlaps(sight);
}

// Lists the AllObjects indices by column and keeps them until AllObjects changes size. Column
// drops leave posx alone, so the lists stay valid; changing posx at the same size would make them
// stale. A tile can go after the lists are built, so callers test each reference.
const std::vector<size_t>& GameManager::ColumnTiles(int x) {
    if (columnTilesOf_ != AllObjects.size() || columnTiles_.empty()) {
        columnTiles_.assign(8, {});
        for (size_t i = 0; i < AllObjects.size(); ++i)
            if (GameObject* t = AllObjects[i].get()) {
                const int column = t->getComponent<Objectscript>()->posx;
                if (column >= 0 && column < 8) columnTiles_[static_cast<size_t>(column)].push_back(i);
            }
        columnTilesOf_ = AllObjects.size();
    }
    static const std::vector<size_t> none;
    return x >= 0 && x < 8 ? columnTiles_[static_cast<size_t>(x)] : none;
}

// The references are taken by value because the coroutine outlives the IconTouched call, and
// either object may be gone after the wait.
Task GameManager::AnimationDownOff(ObjectRef MainObject, ObjectRef AnimationObject) {
    co_await WaitForSeconds{scene::kLandingDelay};
    // This and the picture's removal come before the early exit, so a copy taken back in flight
    // also leaves FlyingCopies and loses its picture.
    std::erase(FlyingCopies, MainObject);
    if (AnimationObject) world().destroy(AnimationObject.get());
    GameObject* copy = MainObject.get();
    // A copy taken back before it landed has nothing left to land.
    if (!copy || copy->destroyPending()) co_return;
    if (auto* img = copy->getComponent<Image>()) img->setEnabled(true);
    if (Image* icon = tile::icon(*copy)) icon->setEnabled(true);
    copy->setActive(true);
    if (auto* tw = copy->getComponent<TweenAnimation>()) tw->playById("Land");
    StackObjects.push_back(MainObject);
    StackCheck(MainObject.get());
}

// A tile on its way back keeps the board open even while none shows; with no tiles at all the
// board counts as cleared.
bool GameManager::BoardCleared() const {
    if (ReturnTarget) return false;
    for (const auto& t : AllObjects)
        if (t && t->activeSelf()) return false;
    return true;
}

void GameManager::Update() {
    if (Testing) {
        Testing = false;
        prefs::SetInt(keys::Undo, 10);
        prefs::SetInt(keys::Shuffle, 10);
        prefs::SetInt(keys::Hint, 10);
        ShowBoosterCounts();
        GameTime += 10;
    }
    if (Daily) ReplayStep();
    TimeCounter();
    // Reduced motion flies faster; the landing keeps its own time, so no rule waits on it.
    const float dt = static_cast<float>(world().time().deltaTime) / std::max(0.05f, world().motionShare);
    // With a motionShare of 0.5 the step doubles, and the floor of 0.05 caps it at twenty times.
    // AnimationDownOff removes the picture after its own delay, whether or not it has arrived.
    if (GameObject* d = Dummytest.get(); d && AnimationPoint)
        d->setLocalPosition(
            moveTowards(d->localPosition(), AnimationPoint->localPosition(), scene::kFlySpeed * dt));
    if (GameObject* d = DummytestBack.get(); d && ReturnTarget)
        d->setWorldPosition(
            moveTowards(d->worldPosition(), ReturnTarget->worldPosition(), scene::kFlySpeed * dt));
    if (GameObject* c = coinanimobject.get()) {
        GameObject* group = CoinGroup();
        GameObject* drop = group ? group->findChild("CoinDropPoint") : nullptr;
        if (drop)
            c->setWorldPosition(
                moveTowards(c->worldPosition(), drop->worldPosition(), scene::kCoinSpeed * dt));
    }
}
