// Tray sorting, matching and clearing.
#include <algorithm>
#include <locale>

#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/prefs.h"
#include "game/common/scene_config.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

namespace {

// The player's locale orders the tray display; a broken locale setting falls back to
// the classic byte order.
const std::collate<char>& collation() {
    // Built on the first call and kept for the life of the program, so the facet reference handed
    // out stays valid. A locale setting changed later is not picked up.
    static const std::locale loc = [] {
        try {
            return std::locale("");
        } catch (const std::exception&) {
            return std::locale::classic();
        }
    }();
    return std::use_facet<std::collate<char>>(loc);
}

int compareNames(const std::string& a, const std::string& b) {
    return collation().compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}

}  // namespace

// Rebuilds sortedObjects by insertion and leaves StackObjects in its own order. The search stops
// at a strictly greater name, so equal names keep their StackObjects order: B1, A, B2 becomes A,
// B1, B2.
void GameManager::Sortit() {
    sortedObjects.clear();
    for (auto& c : StackObjects) {
        if (!c) continue;
        const std::string& name = tile::iconName(*c);
        size_t j = 0;
        for (; j < sortedObjects.size(); ++j)
            if (compareNames(name, tile::iconName(*sortedObjects[j])) < 0) break;
        sortedObjects.insert(sortedObjects.begin() + static_cast<long>(j), c);
    }
    // StackCheck reads this index back to place AnimationPoint, so it must be set first.
    for (size_t k = 0; k < sortedObjects.size(); ++k) sortedObjects[k]->setSiblingIndex(static_cast<int>(k));
}

void GameManager::StackCheck(GameObject* TouchedObject) {
    // Runs before the null test, so a call without a touched object still sorts the tray again.
    Sortit();
    if (!TouchedObject) return;
    const std::string name = tile::iconName(*TouchedObject);
    // A copy an undo is taking back is on its way to the board: it makes no triple
    // and takes no slot in the full-tray test.
    std::vector<ObjectRef> group;
    for (auto& c : StackObjects)
        if (c && c != ReturningCopy && tile::iconName(*c) == name) group.push_back(c);

    if (AnimationPoint && !TouchedObject->destroyPending()) {
        int s = TouchedObject->siblingIndex();
        // Places lie 150 apart: index 0 gives x = -439, index 3 gives 11 and index 6 gives 461.
        AnimationPoint->setLocalPosition({static_cast<float>(150 * s - 439), 27.0f, 0.0f});
    }

    if (group.size() >= 3) {
        BonusTimeAddedBool = true;
        GainedCoins += 1;
        if (AnimationPoint) {
            // The coin's look ticks CoinText and bumps the counter when it arrives there.
            GameObject& coin = world().instantiate(CoinPrefeb, AnimationPoint.get());
            coinanimobject = ObjectRef(&coin);
            world().destroy(&coin, scene::kCoinLifetime);
        } else if (CoinText) {
            CoinText->text = std::to_string(GainedCoins);
            if (GameObject* group = CoinGroup())
                if (auto* tw = group->getComponent<TweenAnimation>()) tw->play();
        }
        if (SoundsManager* sm = soundmanagerscript.get()) PlayOn(sm->SoundsComplete, sm->ItemDestroy);
        // A triple on level 1 ends the tutorial: hiding Hand makes TutorialActive false, and the
        // tiles held disabled take taps again.
        if (BoardLevel() == 1) {
            if (Hand) Hand->setActive(false);
            for (auto& t : AllObjects)
                if (t)
                    if (auto* b = t->getComponent<Button>()) b->setEnabled(true);
        }
        // The first three in StackObjects order go, even from a larger group. They leave
        // StackObjects at once, so the next sort and count pass over them, while the objects live
        // on for kMatchDestroyDelay to play their tween.
        for (size_t i = 0; i < 3; ++i) {
            GameObject* c = group[i].get();
            std::erase(StackObjects, group[i]);
            auto* tw = c->getComponent<TweenAnimation>();
            tw->rebuild();
            tw->playById("Destroy");
            c->getComponent<Objectscript>()->tweening = true;
            world().destroy(c, scene::kMatchDestroyDelay);
        }
    }
    // A triple rules the fail out. During the one-second wait UndoFunction can still cancel it,
    // and EndUnderWay already reports it; both find it by this same string.
    if (TrayFull() && group.size() <= 2)
        Invoke(
            "LevelFailed", [this] { LevelFailed(); }, 1.0f);
}

bool GameManager::EndUnderWay() const { return boardEnd != BoardEnd::Open || IsInvoking("LevelFailed"); }

bool GameManager::TrayFull() const {
    // With seven entries, one of them returning, the count tested is 6.
    const auto returning = std::count(StackObjects.begin(), StackObjects.end(), ReturningCopy);
    return StackObjects.size() - static_cast<size_t>(returning) >= scene::kTrayCapacity;
}
