// Helpers for booster and reward tests: find board tiles by icon and tap them through
// the pointer path, read the tray as the player sees it.
#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/harness.h"

namespace play_support {

using eng::GameObject;
using eng::ObjectRef;

inline Objectscript* rec(const ObjectRef& t) { return t->getComponent<Objectscript>(); }
inline Objectscript* rec(GameObject* t) { return t->getComponent<Objectscript>(); }

// Board tiles a pointer at their centre would hit, in board order.
inline std::vector<GameObject*> reachable(testing_support::Harness& h) {
    std::vector<GameObject*> out;
    for (auto& ref : h.gm().AllObjects) {
        GameObject* t = ref.get();
        if (!t || !t->activeInHierarchy() || rec(t)->tweening) continue;
        const eng::Vec3 p = t->worldPosition();
        if (h.world().raycast({p.x, p.y}) == t) out.push_back(t);
    }
    return out;
}

// Reachable tiles grouped by icon name, in board order.
inline std::map<std::string, std::vector<GameObject*>> byIcon(testing_support::Harness& h) {
    std::map<std::string, std::vector<GameObject*>> m;
    for (GameObject* t : reachable(h)) m[tile::iconName(*t)].push_back(t);
    return m;
}

// Taps the tile through the pointer path and runs one frame.
inline void tapObj(testing_support::Harness& h, GameObject* t) {
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(h.tap(rec(t)->posx, rec(t)->posy));
}

// Taps and waits until the copy has landed and the tray check has run.
inline void tapAndLand(testing_support::Harness& h, GameObject* t) {
    tapObj(h, t);
    h.advance(0.35);
}

// Icon names of the landed, shown tray copies, in landing order.
inline std::vector<std::string> trayNames(GameManager& gm) {
    std::vector<std::string> out;
    for (auto& c : gm.StackObjects)
        if (c && tile::icon(*c)->enabled()) out.push_back(tile::iconName(*c));
    return out;
}

// Distinct icons among the reachable tiles, each with at least `need` tiles.
inline std::vector<std::string> iconsWith(testing_support::Harness& h, size_t need) {
    std::vector<std::string> out;
    for (auto& [name, tiles] : byIcon(h))
        if (tiles.size() >= need) out.push_back(name);
    return out;
}

// A board tile's first reachable tile of that icon.
inline GameObject* firstOf(testing_support::Harness& h, const std::string& name) {
    auto m = byIcon(h);
    auto it = m.find(name);
    return it == m.end() || it->second.empty() ? nullptr : it->second.front();
}

// Six copies in the tray, two each of three icons; returns a shown tile of a fourth
// icon with two more reachable, whose copy fills the tray with no triple.
inline GameObject* fillSixPairs(testing_support::Harness& h) {
    auto pairs = iconsWith(h, 2);
    EXPECT_GE(pairs.size(), 4u);
    if (pairs.size() < 4) return nullptr;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 2; ++k) tapAndLand(h, firstOf(h, pairs[i]));
    return firstOf(h, pairs[3]);
}

// The tray filled by those six and the fourth icon's copy, landed: seven with no triple,
// the fail a second away.
inline void fillTrayWithNoTriple(testing_support::Harness& h) {
    GameObject* seventh = fillSixPairs(h);
    ASSERT_NE(seventh, nullptr);
    tapAndLand(h, seventh);
}

}  // namespace play_support
