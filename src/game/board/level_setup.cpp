// Level set-up and board generation.
#include <string>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/daily_run.h"
#include "game/common/prefs.h"
#include "game/common/small_boards.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

namespace {

void setImageEnabled(const ObjectRef& o, bool on) {
    if (!o) return;
    if (auto* img = o->getComponent<Image>()) img->setEnabled(on);
}

}  // namespace

// The daily board answers 100, so tests such as level == 1 and level < 6 treat it as a late level:
// no tutorial, no small board, and tapped columns drop.
int GameManager::BoardLevel() const { return Daily ? 100 : prefs::GetInt(keys::Level); }

void GameManager::Awake() {
    instantiated = false;
    // The scene's build took the menu's request: this board is the daily one or not.
    Daily = DailyRun::current().active;
    if (BoardLevel() == 1)
        Invoke(
            "instantiatedOn", [this] { instantiatedOn(); }, 0.5f);
    TrainingCounter = 0;

    NumberOfObjects.clear();
    // Keeps the multiples of 21 from 63 to 987, 45 entries: divisible by 3 so the tiles split into
    // triples, and by 7 so the rows of seven come out full.
    for (int n = 0; n <= 999; ++n)
        if (n >= 63 && n % 3 == 0 && n % 7 == 0) NumberOfObjects.push_back(n);

    ShowBoosterCounts();

    GameTime = GameStartingTime;
    Objects = Resources::loadFolder("Assets/Assets");

    int level = BoardLevel();
    if (Daily) {
        // Built as the levels are, from the day alone.
        const daily::Board board = daily::BoardFor(DailyRun::current().day);
        NumberofObjects = board.tiles;
        VarietyOfObjects = board.variety;
        GameStartingTime = 10;
        GameTime = GameStartingTime;
    } else if (level < 6) {
        for (const scene::SmallBoard& row : scene::kSmallBoards) {
            if (row.level != level) continue;
            NumberofObjects = row.tiles;
            setImageEnabled(Gridobjectparent, false);
            GameObject* area = Gridobjectparent ? Gridobjectparent->parent() : nullptr;
            GameObject* container = area ? area->findChild(row.container) : nullptr;
            if (!container) {
                Log::error(std::string("Board container '") + row.container + "' is missing from the scene");
                break;
            }
            Gridobjectparent = ObjectRef(container);
            setImageEnabled(Gridobjectparent, true);
            // Hiding comes before showing, so a row that names BorderL as its own border still
            // ends with it shown.
            if (GameObject* b = area->findChild("BorderL")) b->setActive(false);
            if (GameObject* b = area->findChild(row.border)) b->setActive(true);
        }
    } else {
        int c = prefs::GetInt(keys::LvlCounter);
        // Levels past the end of the tile-count list keep its largest board.
        size_t entry = std::min(static_cast<size_t>(level / 10), NumberOfObjects.size() - 1);
        // Levels 6 to 9 use entry 0, 63 tiles; level 25 uses entry 2, 105 tiles; from level 440 on
        // it is entry 44, 987 tiles.
        NumberofObjects = NumberOfObjects[entry];
        GameStartingTime = 10;
        // Only 1 to 9 come from play; anything else starts the run of ten again.
        if (c >= 1 && c <= 9) {
            GameTime = GameStartingTime;
            VarietyOfObjects = 10 * prefs::GetInt(keys::LvlCounter);
        } else {
            prefs::SetInt(keys::LvlCounter, 1);
            GameTime = GameStartingTime;
            VarietyOfObjects = 10 * prefs::GetInt(keys::LvlCounter);
            Log::info(std::to_string(level) + "     Levelcounter" +
                      std::to_string(prefs::GetInt(keys::LvlCounter)));
        }
    }

    if (Daily) {
        // The day's seed feeds the draws in sequence, so the number and order of draw calls in
        // InstantiateAllObjects are part of the daily board: one added draw would change the tiles
        // after it.
        eng::RandomStream stream(daily::BoardFor(DailyRun::current().day).seed);
        InstantiateAllObjects([&stream](int a, int b) { return stream.range(a, b); });
    } else {
        InstantiateAllObjects([](int a, int b) { return Random::range(a, b); });
    }

    if (level == 1) {
        if (Hand) Hand->setActive(true);
        HoldTilesForTutorial();
        TrainingCounter = 0;
    }

    canvasmanager = Handle<CanvasManager>(world().findComponent<CanvasManager>());
    soundmanagerscript = Handle<SoundsManager>(world().findComponent<SoundsManager>());
}

// Builds the board in triples. The first N / 3 tiles are starters, each with its own objectID and
// a drawn icon; each later tile joins a random starter that still has room. N has to be a multiple
// of 3: 63 tiles give 21 starters with two free places each, exactly enough for the other 42.
void GameManager::InstantiateAllObjects(const std::function<int(int, int)>& draw) {
    const int N = NumberofObjects;
    if (N <= 0) return;
    if (!Gridobjectparent) {
        Log::error("The board container is missing; no tiles were made");
        return;
    }
    if (Objects.empty()) {
        Log::error("No icon sprites under Assets/Assets; no tiles were made");
        return;
    }
    // An empty or oversized variety still draws inside the loaded list.
    const int variety = std::min<int>(VarietyOfObjects, static_cast<int>(Objects.size()));
    AllObjects.reserve(N);
    // The starters' records and icons, kept beside DuplicateInstantiation for the picks.
    std::vector<std::pair<Objectscript*, Image*>> starters;
    starters.reserve(N / 3);
    for (int i = 0; i < N; ++i) {
        GameObject& t = world().instantiate(GridObject, Gridobjectparent.get());
        auto* rec = t.getComponent<Objectscript>();
        Image* icon = tile::icon(t);
        if (i < N / 3) {
            rec->objectID = i + 1;
            int r = draw(0, variety);
            icon->sprite = Objects[r];
            DuplicateInstantiation.emplace_back(&t);
            starters.emplace_back(rec, icon);
            rec->pair = 1;
        } else {
            // Draws again until a starter has room. The objectID taken from a refused starter is
            // overwritten by the next draw, so the tile ends with that of the starter it joined.
            while (true) {
                int a = draw(0, static_cast<int>(DuplicateInstantiation.size()));
                auto [srec, sicon] = starters[a];
                rec->objectID = srec->objectID;
                // The starter's pair counts its group, itself included: 1 and 2 leave room, 3
                // means the triple is complete.
                if (srec->pair == 1 || srec->pair == 2) {
                    icon->sprite = sicon->sprite;
                    srec->pair += 1;
                    break;
                }
            }
        }
        AllObjects.emplace_back(&t);
        rec->board = eng::Handle<GameManager>(this);
        // The tile was enabled while board was still null, so OnEnable could not count it; it is
        // added here, and from now on the record keeps the count itself.
        if (rec->isActiveAndEnabled()) ++ShownBoardTiles;
        if (objectscounter < 7) {
            rec->posx = rows;
            rec->posy = col;
            rows += 1;
            objectscounter += 1;
        } else {
            // Starts a new row. posx is the column and posy the row, although the counters are
            // called rows and col. This tile takes column 1, so rows is left at 2 for the next.
            objectscounter = 1;
            col += 1;
            rows = 1;
            rec->posx = 1;
            rec->posy = col;
            rows = 2;
        }
        // The layout gets one second to place the tiles before it goes off; a tap within that
        // second switches it off early in IconTouched.
        if (i == N - 1)
            Invoke(
                "GridOff", [this] { GridOff(); }, 1.0f);
    }
}

// Tiles that are gone or have no icon do not hold the answer back, so an empty board counts as
// ready.
bool GameManager::PicturesHere() const {
    for (const ObjectRef& ref : AllObjects) {
        GameObject* t = ref.get();
        if (!t) continue;
        SpriteRef icon = tile::iconSprite(*t);
        if (icon && !Resources::arrived(icon->path)) return false;
    }
    return true;
}

void GameManager::ShowBoosterCounts() {
    if (UndoText) UndoText->text = std::to_string(prefs::GetInt(keys::Undo));
    if (RefreshText) RefreshText->text = std::to_string(prefs::GetInt(keys::Shuffle));
    if (HintText) HintText->text = std::to_string(prefs::GetInt(keys::Hint));
}

GameObject* GameManager::CoinGroup() const {
    GameObject* box = CoinText ? CoinText->gameObject().parent() : nullptr;
    return box ? box->parent() : nullptr;
}

// May run twice, from a tap and from the timer; the second run changes nothing.
void GameManager::GridOff() {
    if (!Gridobjectparent) return;
    if (auto* layout = Gridobjectparent->getComponent<GridLayout>()) layout->setEnabled(false);
}
