#include "game/devtools/autoplay.h"

#include <cmath>
#include <map>

#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/prefs.h"
#include "game/common/scene_config.h"
#include "game/play/fail_reason.h"
#include "game/shell/canvas_manager.h"

using namespace eng;

namespace dev {

namespace {

bool landedTrayIsFull(GameManager& gm) {
    if (gm.StackObjects.size() < scene::kTrayCapacity) return false;
    std::map<std::string, int> n;
    for (auto& c : gm.StackObjects)
        if (c && ++n[tile::iconName(*c)] >= 3) return false;
    return true;
}

}  // namespace

AutoplayMove ChooseAutoplayMove(GameManager& gm, bool useBoosters, int shufflesDone) {
    using K = AutoplayMove::Kind;
    // A tap that filled the tray is taken back before its fail comes.
    if (useBoosters && landedTrayIsFull(gm) && prefs::GetInt(keys::Undo) > 0 && !gm.AnimateBackNow)
        return {K::Undo};

    // Copies in the tray, flying ones included, matched ones not; three alike are as
    // good as gone.
    std::map<std::string, int> inTray;
    int trayCount = 0;
    if (gm.Stackobjectparent)
        for (GameObject* c : gm.Stackobjectparent->children())
            if (!c->destroyPending() && !c->getComponent<Objectscript>()->tweening)
                ++inTray[tile::iconName(*c)];
    for (auto it = inTray.begin(); it != inTray.end();)
        if (it->second >= 3)
            it = inTray.erase(it);
        else
            trayCount += it->second, ++it;
    GameObject* area = gm.Gridobjectparent ? gm.Gridobjectparent->parent() : nullptr;
    if (!area) return {};
    const Rect view = area->worldRect();
    const float viewMid = view.y + view.h / 2;

    // The tiles it can take, by icon: the ones on screen (one still sliding down is
    // waited for) and the nearest one off screen of an icon the tray holds. Most of a
    // tall board is off screen: such a tile is looked at no further once it is no
    // nearer than the nearest found.
    std::map<std::string, std::vector<GameObject*>> shown;
    GameObject* nearestWanted = nullptr;
    // Whether the tray holds each icon picture met so far, so a tile's icon is looked up
    // by name once per picture rather than once per tile.
    std::vector<std::pair<const Sprite*, bool>> wantedPicture;
    auto wanted = [&](GameObject& t) {
        Image* i = tile::icon(t);
        const Sprite* s = i ? i->sprite.value().get() : nullptr;
        for (auto& [seen, held] : wantedPicture)
            if (seen == s) return held;
        const bool held = inTray.count(tile::iconName(t)) > 0;
        wantedPicture.emplace_back(s, held);
        return held;
    };
    // The tiles share their parent: its place and whether it is shown are worked out
    // once (the same sums worldPosition() does).
    const GameObject* parent = nullptr;
    bool parentShown = false;
    Vec3 parentPos;
    float parentScale = 1;
    auto shownAt = [&](GameObject* t, Vec3& p) {
        if (!t || !t->activeSelf()) return false;
        if (t->parent() != parent || !parent) {
            parent = t->parent();
            parentShown = !parent || parent->activeInHierarchy();
            if (parent) parentPos = parent->worldPosition(), parentScale = parent->worldScale();
        }
        if (!parentShown) return false;
        p = parent ? parentPos + t->localPosition() * parentScale : t->localPosition();
        return true;
    };
    auto takesTap = [](GameObject& t) {
        auto* button = t.getComponent<Button>();
        return button && button->enabled() && button->interactable;  // else the tutorial holds it
    };
    float nearestY = 0;
    for (auto& ref : gm.AllObjects) {
        GameObject* t = ref.get();
        Vec3 p;
        if (!shownAt(t, p)) continue;
        if (view.contains(p.x, p.y)) {
            if (takesTap(*t)) shown[tile::iconName(*t)].push_back(t);
        } else if ((!nearestWanted || std::abs(p.y - viewMid) < std::abs(nearestY - viewMid)) &&
                   takesTap(*t) && wanted(*t)) {
            nearestWanted = t;  // off screen: it has to scroll to see it
            nearestY = p.y;
        }
    }
    // Only when nothing else will do: the first tile that takes a tap.
    auto firstTile = [&]() -> GameObject* {
        parent = nullptr;
        for (auto& ref : gm.AllObjects) {
            GameObject* t = ref.get();
            Vec3 p;
            if (shownAt(t, p) && takesTap(*t)) return t;
        }
        return nullptr;
    };
    auto lowest = [](const std::vector<GameObject*>& tiles) {
        GameObject* l = tiles.front();
        for (GameObject* t : tiles)
            if (t->getComponent<Objectscript>()->posy > l->getComponent<Objectscript>()->posy) l = t;
        return l;
    };

    // A triple it can see whole (with what the tray holds) and has room for, the
    // fewest taps first; else a pair it can see, while the tray keeps a slot for its
    // third; else, with the tray nearly empty, any tile on screen. It never fills the
    // tray without a triple.
    GameObject* best = nullptr;
    int bestNeed = 4, bestUnseen = 4;
    for (auto& [icon, tiles] : shown) {
        auto it = inTray.find(icon);
        const int need = 3 - (it == inTray.end() ? 0 : it->second);
        const int seen = static_cast<int>(tiles.size());
        if (seen >= need && trayCount + need <= scene::kTrayCapacity) {
            if (need < bestNeed || bestUnseen > 0) best = lowest(tiles), bestNeed = need, bestUnseen = 0;
        } else if (bestUnseen > 0) {
            const int unseen = need - seen;
            const bool room = unseen == 1 ? trayCount + seen < scene::kTrayCapacity : trayCount <= 2;
            if (room && (unseen < bestUnseen || (unseen == bestUnseen && need < bestNeed)))
                best = lowest(tiles), bestNeed = need, bestUnseen = unseen;
        }
    }

    auto scrollTo = [&](GameObject* t) -> AutoplayMove {
        return {K::Scroll, nullptr, std::round((t->worldPosition().y - viewMid) / scene::kRowPitch)};
    };
    auto reachableTap = [&](GameObject* t) -> AutoplayMove {
        const Vec3 p = t->worldPosition();
        if (gm.world().raycast({p.x, p.y}) == t) return {K::Tap, t};
        // Under the edge of the board's area (the clock bar over its top row): brought
        // into the open. Covered for now elsewhere (a panel, a coin): wait.
        if (AutoplayMove m = scrollTo(t); m.rows != 0) return m;
        return {};
    };

    if (best) return best->getComponent<Objectscript>()->tweening ? AutoplayMove{} : reachableTap(best);
    if (nearestWanted) {
        if (useBoosters && gm.TutorialReady() && gm.Hintcooldowntime <= 0 && prefs::GetInt(keys::Hint) > 0)
            return {K::Hint};
        if (useBoosters && trayCount >= 5 && shufflesDone == 0 && prefs::GetInt(keys::Shuffle) > 0 &&
            !gm.TutorialActive())
            return {K::Shuffle};
        return scrollTo(nearestWanted);
    }
    if (GameObject* anyTile = firstTile()) return scrollTo(anyTile);
    return {};
}

int OpenTrayCopies(GameManager& gm) {
    std::map<std::string, int> n;
    if (gm.Stackobjectparent)
        for (GameObject* c : gm.Stackobjectparent->children())
            if (!c->destroyPending() && !c->getComponent<Objectscript>()->tweening) ++n[tile::iconName(*c)];
    int open = 0;
    for (auto& [icon, count] : n)
        if (count < 3) open += count;
    return open;
}

std::vector<GameObject*> TilesInView(GameManager& gm) {
    std::vector<GameObject*> tiles;
    GameObject* area = gm.Gridobjectparent ? gm.Gridobjectparent->parent() : nullptr;
    if (!area) return tiles;
    const Rect view = area->worldRect();
    for (auto& ref : gm.AllObjects) {
        GameObject* t = ref.get();
        if (!t || !t->activeInHierarchy()) continue;
        auto* button = t->getComponent<Button>();
        if (!button || !button->enabled() || !button->interactable) continue;
        if (t->getComponent<Objectscript>()->tweening) continue;  // still sliding down
        const Vec3 p = t->worldPosition();
        if (view.contains(p.x, p.y) && gm.world().raycast({p.x, p.y}) == t) tiles.push_back(t);
    }
    return tiles;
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

const char* FailTag(const GameManager& gm) {
    switch (FailReasonOf(gm)) {
        case FailReason::OutOfTime:
            return "out-of-time";
        case FailReason::NoStarsLeft:
            return "no-stars-left";
        case FailReason::TrayFull:
            return "tray-full";
        case FailReason::Other:
            break;
    }
    return "other";
}

}  // namespace dev
