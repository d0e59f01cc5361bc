#include "game/devtools/autoplay.h"

#include <map>

#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/shell/canvas_manager.h"

using namespace eng;

namespace dev {

GameObject* ChooseAutoplayTile(GameManager& gm) {
    std::map<std::string, int> inTray;
    if (gm.Stackobjectparent)
        for (GameObject* c : gm.Stackobjectparent->children())
            if (!c->destroyPending() && !c->getComponent<Objectscript>()->tweening) ++inTray[tile::iconName(*c)];
    GameObject* pairMate = nullptr;
    GameObject* single = nullptr;
    GameObject* lowest = nullptr;
    int lowestRow = -1;
    World& w = gm.world();
    for (auto& ref : gm.AllObjects) {
        GameObject* t = ref.get();
        if (!t || !t->activeInHierarchy()) continue;
        auto* rec = t->getComponent<Objectscript>();
        if (rec->tweening) continue;  // still sliding down: wait for it to settle
        auto* button = t->getComponent<Button>();
        if (!button || !button->enabled() || !button->interactable) continue;  // the tutorial holds it
        // Reachable: the pointer at its centre would hit this very tile.
        if (w.raycast({t->worldPosition().x, t->worldPosition().y}) != t) continue;
        auto it = inTray.find(tile::iconName(*t));
        int n = it == inTray.end() ? 0 : it->second;
        if (n >= 2 && !pairMate) pairMate = t;
        if (n == 1 && !single) single = t;
        if (rec->posy > lowestRow) {
            lowestRow = rec->posy;
            lowest = t;
        }
    }
    return pairMate ? pairMate : single ? single : lowest;
}

int LitWinStars(CanvasManager& cm) {
    GameObject* win = cm.winpanel.get();
    if (!win || win->childCount() == 0 || win->child(0)->childCount() == 0) return 0;
    GameObject* stars = win->child(0)->child(0);
    auto* gm = cm.world().findComponent<GameManager>(true);
    int lit = 0;
    for (GameObject* s : stars->children())
        if (auto* img = s->getComponent<Image>(); img && gm && img->sprite == gm->starfill) ++lit;
    return lit;
}

}  // namespace dev
