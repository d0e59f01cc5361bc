// Hint: the game taps the board tiles that complete a triple of the tray.
#include "engine/log.h"
#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/scene_config.h"
#include "game/shell/canvas_manager.h"
#include "game/common/prefs.h"

using namespace eng;

namespace {
int groupSize(const std::vector<ObjectRef>& stack, const std::string& name) {
    int n = 0;
    for (auto& c : stack)
        if (c && tile::iconName(*c) == name) ++n;
    return n;
}
}  // namespace

void GameManager::HintFunction() {
    if (Hintcooldowntime > 0 || prefs::GetInt(keys::Hint) < 1) return;
    if (!TutorialReady()) return;
    // A tray with no room takes no tap (a full one's fail is a second away): the hint
    // would tap nothing and must cost nothing.
    if (Stackobjectparent && Stackobjectparent->childCount() > 6) return;
    Hintcooldowntime = scene::kHintRest;

    // Pair pass: the first icon standing twice in the tray gets its third tile.
    for (size_t i = 0; i < StackObjects.size(); ++i) {
        if (!StackObjects[i]) continue;
        const std::string name = tile::iconName(*StackObjects[i]);
        if (groupSize(StackObjects, name) < 2) continue;
        Log::info("two");
        SpriteRef sprite;
        for (auto& c : StackObjects)
            if (c && tile::iconName(*c) == name) {
                sprite = tile::iconSprite(*c);
                break;
            }
        for (auto& t : AllObjects) {
            if (!t || !t->activeInHierarchy() || tile::iconSprite(*t) != sprite) continue;
            if (Hintcounter == 0) {
                Hintcounter = 1;
                StartCoroutine(HintFunctionComp(t, 0.0f));
            }
        }
    }

    // Single pass: an icon standing once gets its other two tiles, half a second apart.
    if (Hintcounter == 0) {
        for (size_t i = 0; i < StackObjects.size(); ++i) {
            if (!StackObjects[i]) continue;
            const std::string name = tile::iconName(*StackObjects[i]);
            if (groupSize(StackObjects, name) > 1 || StackObjects.size() > 5) continue;
            Log::info("one");
            const SpriteRef sprite = tile::iconSprite(*StackObjects[i]);
            for (auto& t : AllObjects) {
                if (!t || !t->activeInHierarchy() || tile::iconSprite(*t) != sprite) continue;
                if (Hintcounter == 2) continue;
                const float wait = Hintcounter == 0 ? 0.0f : scene::kHintSecondTap;
                Hintcounter += 1;
                StartCoroutine(HintFunctionComp(t, wait));
            }
        }
    }

    if (Hintcounter == 0) return;
    prefs::SetInt(keys::Hint, prefs::GetInt(keys::Hint) - 1);
    if (HintText) HintText->text = std::to_string(prefs::GetInt(keys::Hint));
    Hintcounter = 0;
}

Task GameManager::HintFunctionComp(ObjectRef myreqobj, float time) {
    co_await WaitForSeconds{time};
    GameObject* t = myreqobj.get();
    if (!t || !t->activeInHierarchy() || !Stackobjectparent || Stackobjectparent->childCount() > 6) co_return;
    // A level that has failed meanwhile takes no more taps.
    if (CanvasManager* cm = canvasmanager.get(); cm && cm->failpanel && cm->failpanel->activeInHierarchy()) co_return;
    auto* rec = t->getComponent<Objectscript>();
    IconTouched(rec->posx, rec->posy);
    rec->Selected = true;
    t->setActive(false);
}
