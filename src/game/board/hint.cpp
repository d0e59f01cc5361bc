// Hint: the game taps the board tiles that complete a triple of the tray.
#include "engine/log.h"
#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/prefs.h"
#include "game/common/scene_config.h"
#include "game/shell/canvas_manager.h"

using namespace eng;

namespace {
int groupSize(const std::vector<GameObject*>& tray, const std::string& name) {
    int n = 0;
    for (GameObject* c : tray)
        if (tile::iconName(*c) == name) ++n;
    return n;
}
}  // namespace

void GameManager::HintFunction() {
    // The daily board is the same for everyone: no booster and no reward changes it.
    if (Daily) return;
    if (Hintcooldowntime > 0 || prefs::GetInt(keys::Hint) < 1) return;
    if (!TutorialReady()) return;
    // A tray with no room takes no tap (a full one's fail is a second away): the hint
    // would tap nothing and must cost nothing.
    if (Stackobjectparent && Stackobjectparent->childCount() >= scene::kTrayCapacity) return;
    Hintcooldowntime = scene::kHintRest;

    // The tray as it is about to be: the landed copies, less one an undo is taking
    // back, then the copies still flying in. Counting only the landed ones, the hint
    // tapped a fourth copy of a triple already on its way, or its two taps for a single
    // overfilled a tray that had one copy in flight.
    std::vector<GameObject*> tray;
    for (auto& c : StackObjects)
        if (c && c != ReturningCopy) tray.push_back(c.get());
    for (auto& c : FlyingCopies)
        if (c) tray.push_back(c.get());

    // Pair pass: the first icon standing twice in the tray gets its third tile.
    for (GameObject* copy : tray) {
        const std::string name = tile::iconName(*copy);
        if (groupSize(tray, name) != 2) continue;
        Log::info("two");
        const SpriteRef sprite = tile::iconSprite(*copy);
        for (auto& t : AllObjects) {
            if (!t || !t->activeInHierarchy() || tile::iconSprite(*t) != sprite) continue;
            if (Hintcounter == 0) {
                Hintcounter = 1;
                StartCoroutine(HintFunctionComp(t, sprite, 0.0f));
            }
        }
    }

    // Single pass: an icon standing once gets its other two tiles, half a second apart.
    if (Hintcounter == 0) {
        for (GameObject* copy : tray) {
            const std::string name = tile::iconName(*copy);
            if (groupSize(tray, name) > 1 || tray.size() > 5) continue;
            Log::info("one");
            const SpriteRef sprite = tile::iconSprite(*copy);
            for (auto& t : AllObjects) {
                if (!t || !t->activeInHierarchy() || tile::iconSprite(*t) != sprite) continue;
                if (Hintcounter == 2) continue;
                const float wait = Hintcounter == 0 ? 0.0f : scene::kHintSecondTap;
                Hintcounter += 1;
                StartCoroutine(HintFunctionComp(t, sprite, wait));
            }
        }
    }

    if (Hintcounter == 0) return;
    prefs::SetInt(keys::Hint, prefs::GetInt(keys::Hint) - 1);
    if (HintText) HintText->text = std::to_string(prefs::GetInt(keys::Hint));
    Hintcounter = 0;
}

Task GameManager::HintFunctionComp(ObjectRef myreqobj, SpriteRef icon, float time) {
    co_await WaitForSeconds{time};
    // The pause hides the board: a tap due under it waits for Resume, or the hint that
    // was paid for would end with its triple one tile short.
    CanvasManager* flow = canvasmanager.get();
    while (flow && IsShown(flow->pausepanel)) {
        co_await NextFrame{};
        flow = canvasmanager.get();
    }
    GameObject* t = myreqobj.get();
    if (!t || !t->activeInHierarchy() || !Stackobjectparent ||
        Stackobjectparent->childCount() >= scene::kTrayCapacity)
        co_return;
    // A shuffle in the wait gave the tile another icon: the triple the hint was paid
    // for needs the one it chose, from whichever tile shows it now.
    if (tile::iconSprite(*t) != icon) {
        t = nullptr;
        for (auto& o : AllObjects)
            if (o && o->activeInHierarchy() && tile::iconSprite(*o) == icon) {
                t = o.get();
                break;
            }
        if (!t) co_return;
    }
    // A level that has failed meanwhile takes no more taps.
    if (CanvasManager* cm = canvasmanager.get(); cm && cm->failpanel && cm->failpanel->activeInHierarchy())
        co_return;
    auto* rec = t->getComponent<Objectscript>();
    IconTouched(rec->posx, rec->posy);
    rec->Selected = true;
    t->setActive(false);
}
