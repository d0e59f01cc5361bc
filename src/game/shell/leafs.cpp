#include "game/shell/leafs.h"

#include "engine/random.h"
#include "engine/tween.h"

using namespace eng;

namespace {
constexpr float kFirstLeaf = 1.0f;  // seconds after creation
constexpr float kLeafEvery = 3.0f;
constexpr int kDropNear = -50;  // the leaf's fall, the draw's first and second bound
constexpr int kDropFar = -350;

// An integer draw between two bounds given in either order; the first bound can come
// up, the second cannot.
int drawBetween(int first, int second) {
    if (first <= second) return Random::range(first, second);
    return first - Random::range(0, first - second);
}
}  // namespace

void LeafsManager::Awake() {
    for (GameObject* c : gameObject().children()) Leafs.emplace_back(c);
    Invoke(
        "LeafActivate", [this] { LeafActivate(); }, kFirstLeaf);
}

void LeafsManager::LeafActivate() {
    if (!Leafs.empty()) {
        int i = Random::range(0, static_cast<int>(Leafs.size()));
        GameObject* leaf = Leafs[i].get();
        if (leaf && !leaf->activeSelf()) {
            leaf->setActive(true);
            if (auto* tw = leaf->getComponent<TweenAnimation>()) {
                tw->restart();
                // Not rebuilt: this fall runs as built, the new end value is for the next one.
                float y = static_cast<float>(drawBetween(kDropNear, kDropFar));
                tw->endValue() = {0, y, 0};
            }
        }
    }
    Invoke(
        "LeafActivate", [this] { LeafActivate(); }, kLeafEvery);
}

void LeafsScript::OnTriggerEnter(GameObject&) { gameObject().setActive(false); }
