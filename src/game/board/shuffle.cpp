// Shuffle: shown board tiles swap icons with the tile half a container further on.
#include <vector>

#include "engine/log.h"
#include "game/board/game_manager.h"
#include "game/common/prefs.h"

using namespace eng;

void GameManager::RefreshFunction() {
    // The daily board is the same for everyone: no booster and no reward changes it.
    if (Daily) return;
    if (prefs::GetInt(keys::Shuffle) < 1 || !Gridobjectparent) return;
    // The tutorial leads one triple of one icon; swapping icons under it could leave
    // its last tappable tile with an icon that makes no triple.
    if (!TutorialReady() || TutorialActive()) return;
    // A decided board (the win's wait) has nothing left to mix, and a full tray's fail
    // comes whatever the board shows: a count spent then would change nothing.
    if (EndUnderWay()) return;
    const auto& kids = Gridobjectparent->children();
    const int n = static_cast<int>(kids.size());
    const int h = n / 2;
    int s = 0;
    for (GameObject* c : kids)
        if (c->activeSelf()) ++s;
    // The pairs that swap: child i and child i + h, both shown.
    struct Swap {
        int i;
        Image* a;
        Image* b;
    };
    std::vector<Swap> swaps;
    bool changes = false;
    for (int i = 0; i < s / 2 && i + h < n; ++i) {
        GameObject* a = kids[i];
        GameObject* b = kids[i + h];
        if (!a->activeSelf() || !b->activeSelf()) continue;
        Image* ia = tile::icon(*a);
        Image* ib = tile::icon(*b);
        if (!ia || !ib) continue;
        swaps.push_back({i, ia, ib});
        changes = changes || ia->sprite != ib->sprite;
    }
    // A shuffle that would leave every icon where it is is refused and costs nothing,
    // whatever the number of tiles shown. One with an odd number of tiles shown mixes
    // for free, as it always has.
    if (!changes) return;
    if (s % 2 == 0) {
        prefs::SetInt(keys::Shuffle, prefs::GetInt(keys::Shuffle) - 1);
        if (RefreshText) RefreshText->text = std::to_string(prefs::GetInt(keys::Shuffle));
    }
    for (const Swap& w : swaps) {
        TempSprite = w.a->sprite;
        w.a->sprite = w.b->sprite;
        w.b->sprite = TempSprite;
        Log::info(std::to_string(w.i) + "   " + std::to_string(w.i + h));
        // Both icons give a small jump so the player sees which ones changed.
        for (Image* icon : {w.a, w.b})
            if (auto* tw = icon->gameObject().getComponent<TweenAnimation>()) tw->restart();
    }
}
