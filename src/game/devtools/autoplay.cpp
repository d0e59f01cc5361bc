#include "game/devtools/autoplay.h"

#include <cmath>
#include <map>

#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/scene_config.h"
#include "game/shell/canvas_manager.h"
#include "game/common/prefs.h"

using namespace eng;

namespace dev {

namespace {

bool landedTrayIsFull(GameManager& gm) {
    if (gm.StackObjects.size() < 7) return false;
    std::map<std::string, int> n;
    for (auto& c : gm.StackObjects)
        if (c && ++n[tile::iconName(*c)] >= 3) return false;
    return true;
}

}  // namespace

AutoplayMove ChooseAutoplayMove(GameManager& gm, bool useBoosters) {
    using K = AutoplayMove::Kind;
    // A tap that filled the tray is taken back before its fail comes.
    if (useBoosters && landedTrayIsFull(gm) && prefs::GetInt(keys::Undo) > 0 && !gm.AnimateBackNow) return {K::Undo};

    // Copies in the tray, flying ones included, matched ones not.
    std::map<std::string, int> inTray;
    int trayCount = 0;
    if (gm.Stackobjectparent)
        for (GameObject* c : gm.Stackobjectparent->children())
            if (!c->destroyPending() && !c->getComponent<Objectscript>()->tweening) {
                ++inTray[tile::iconName(*c)];
                ++trayCount;
            }
    GameObject* area = gm.Gridobjectparent ? gm.Gridobjectparent->parent() : nullptr;
    if (!area) return {};
    const Rect view = area->worldRect();

    GameObject *pairMate = nullptr, *single = nullptr, *lowest = nullptr;
    GameObject *pairMateAnywhere = nullptr, *singleAnywhere = nullptr, *anyTile = nullptr;
    for (auto& ref : gm.AllObjects) {
        GameObject* t = ref.get();
        if (!t || !t->activeInHierarchy()) continue;
        auto* rec = t->getComponent<Objectscript>();
        if (rec->tweening) continue;  // still sliding down: wait for it to settle
        auto* button = t->getComponent<Button>();
        if (!button || !button->enabled() || !button->interactable) continue;  // the tutorial holds it
        auto it = inTray.find(tile::iconName(*t));
        const int n = it == inTray.end() ? 0 : it->second;
        if (n >= 2 && !pairMateAnywhere) pairMateAnywhere = t;
        if (n == 1 && !singleAnywhere) singleAnywhere = t;
        if (!anyTile) anyTile = t;
        const Vec3 p = t->worldPosition();
        if (!view.contains(p.x, p.y)) continue;  // off screen: it has to scroll to see it
        if (n >= 2 && !pairMate) pairMate = t;
        if (n == 1 && !single) single = t;
        if (!lowest || rec->posy > lowest->getComponent<Objectscript>()->posy) lowest = t;
    }

    auto reachableTap = [&](GameObject* t) -> AutoplayMove {
        const Vec3 p = t->worldPosition();
        if (gm.world().raycast({p.x, p.y}) == t) return {K::Tap, t};
        return {};  // covered for now (a panel, a coin): wait
    };
    auto scrollTo = [&](GameObject* t) -> AutoplayMove {
        const float dy = t->worldPosition().y - (view.y + view.h / 2);
        return {K::Scroll, nullptr, std::round(dy / scene::kRowPitch)};
    };

    if (pairMate) return reachableTap(pairMate);
    if (single && !pairMateAnywhere) return reachableTap(single);
    GameObject* wanted = pairMateAnywhere ? pairMateAnywhere : singleAnywhere;
    if (wanted) {
        if (useBoosters && gm.TutorialReady() && gm.Hintcooldowntime <= 0 && prefs::GetInt(keys::Hint) > 0) return {K::Hint};
        if (useBoosters && trayCount >= 5 && prefs::GetInt(keys::Shuffle) > 0 && !gm.TutorialActive()) return {K::Shuffle};
        return scrollTo(wanted);
    }
    if (lowest) return reachableTap(lowest);
    if (anyTile) return scrollTo(anyTile);
    return {};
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
