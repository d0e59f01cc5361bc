// Undo: the latest tap's tile flies back from the tray to its place on the board.
#include <algorithm>

#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/prefs.h"
#include "game/common/scene_config.h"

using namespace eng;

namespace {
bool inTray(const std::vector<ObjectRef>& stack, const ObjectRef& copy) {
    return std::find(stack.begin(), stack.end(), copy) != stack.end();
}
}  // namespace

void GameManager::UndoFunction() {
    // The daily board is the same for everyone: no booster and no reward changes it.
    if (Daily) return;
    if (prefs::GetInt(keys::Undo) < 1 || StackObjects.empty()) return;
    // The tutorial's hand has moved on from the tile it led to: sent back, that tile
    // would sit outside the hand's triple while the hand points at the next one.
    if (TutorialActive()) return;
    // A decided board (the win's wait, the fail's) is over: a count spent now would
    // change nothing.
    if (boardEnd != BoardEnd::Open) return;
    // One return flight at a time: a second request would lift the column twice.
    if (AnimateBackNow) return;
    // The copy must have landed and still be in the tray: one that is still flying
    // would land after being taken back, and one a match has taken out is gone, so
    // bringing its tile back would put a fourth copy of that icon into play.
    GameObject* copy = LastStackedObject.get();
    GameObject* tileObj = LastObjectSelected.get();
    if (!copy || copy->destroyPending() || !inTray(StackObjects, LastStackedObject) || !tileObj) return;
    if (!Stackobjectparent) return;
    GameObject* trayFrame = Stackobjectparent->parent();
    GameObject* from = trayFrame ? trayFrame->findChild("AnimationPosition") : nullptr;
    if (!from) return;

    auto* last = tileObj->getComponent<Objectscript>();
    if (BoardLevel() >= 6) {
        for (auto& ref : AllObjects) {
            GameObject* t = ref.get();
            if (!t) continue;
            auto* rec = t->getComponent<Objectscript>();
            if (rec->posx != last->posx || rec->posy > last->posy || rec->Selected) continue;
            tile::moveOneRow(*t, *rec, -1, -1, -6);
        }
    }

    GameObject& flying = world().instantiate(GridObjectAnimateBack, from);
    DummytestBack = ObjectRef(&flying);
    flying.setWorldPosition(copy->worldPosition());
    if (Image* img = tile::icon(flying)) img->sprite = tile::iconSprite(*tileObj);
    flying.setParent(from->parent(), true);

    AnimateBackNow = true;
    ReturningCopy = LastStackedObject;
    ReturnTarget = LastObjectSelected;
    StartCoroutine(AnimationBackOff(ObjectRef(&flying), LastObjectSelected));

    if (auto* img = copy->getComponent<Image>()) img->setEnabled(false);
    if (Image* icon = tile::icon(*copy)) icon->setEnabled(false);

    last->Selected = false;
    tileObj->setSiblingIndex(lastobjectselectedindex);
    TempSprite = tile::iconSprite(*copy);
    // The fail this tap brought on (a full tray, or the last tile with no star lit)
    // is taken back with it.
    CancelInvoke("LevelFailed");

    prefs::SetInt(keys::Undo, prefs::GetInt(keys::Undo) - 1);
    if (UndoText) UndoText->text = std::to_string(prefs::GetInt(keys::Undo));
}

Task GameManager::AnimationBackOff(ObjectRef MainObject, ObjectRef AnimationObject) {
    const ObjectRef copy = ReturningCopy;
    co_await WaitForSeconds{scene::kReturnFlight};
    if (AnimationObject) AnimationObject->setActive(true);
    AnimateBackNow = false;
    if (MainObject) world().destroy(MainObject.get());
    ReturningCopy = nullptr;
    ReturnTarget = nullptr;
    if (!copy) co_return;

    const std::string name = tile::iconName(*copy);
    std::vector<ObjectRef> group;
    for (auto& c : StackObjects)
        if (c && tile::iconName(*c) == name) group.push_back(c);
    if (group.size() < 2) {
        if (!group.empty()) {
            std::erase(StackObjects, group[0]);
            world().destroy(group[0].get(), scene::kUndoDestroyDelay);
        }
    } else {
        std::erase(StackObjects, group[1]);
        if (Image* icon = tile::icon(*group[1])) icon->setEnabled(false);
        if (auto* img = group[1]->getComponent<Image>()) img->setEnabled(false);
        world().destroy(group[1].get(), scene::kUndoDestroyDelay);
        if (Image* icon = tile::icon(*group[0])) icon->setEnabled(true);
        if (auto* img = group[0]->getComponent<Image>()) img->setEnabled(true);
    }
    // A tap made during the flight keeps its own undo.
    if (LastStackedObject == copy.get()) LastStackedObject = nullptr;
}
