// The first level's pointing hand: one tappable tile at a time until the first triple.
#include <algorithm>

#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/scene_config.h"
#include "game/common/prefs.h"

using namespace eng;

namespace {

void setButtonEnabled(GameObject& t, bool on) {
    if (auto* b = t.getComponent<Button>()) b->setEnabled(on);
}

// The caption goes above the tile it points at, or below the pointer when the board
// area has no room above, and never past the area's sides.
void placeCaption(GameObject& desc, GameObject& target, GameObject* area) {
    const Vec3 at = target.worldPosition();
    const float tileHalf = target.size.y * target.worldScale() / 2;
    const float halfW = desc.size.x / 2, halfH = desc.size.y / 2;
    float y = tileHalf + scene::kCaptionGap + halfH;
    float x = 0;
    if (area) {
        const Rect r = area->worldRect();
        if (at.y + y + halfH > r.y + r.h) y = -(scene::kPointerReach + scene::kCaptionGap + halfH);
        const float lo = r.x + halfW + scene::kCaptionGap, hi = r.x + r.w - halfW - scene::kCaptionGap;
        if (lo <= hi) x = std::clamp(at.x, lo, hi) - at.x;
    }
    desc.localPosition = {x, y, 0};
}

}  // namespace

bool GameManager::TutorialReady() const { return instantiated || prefs::GetInt(keys::Level) != 1; }

bool GameManager::TutorialActive() const {
    return instantiated && prefs::GetInt(keys::Level) == 1 && Hand && Hand->activeSelf();
}

void GameManager::instantiatedOn() {
    instantiated = true;
    if (Hand && Hand->childCount() > 0) Hand->child(0)->setActive(true);
    Training = false;
    const int level = prefs::GetInt(keys::Level);
    for (auto& ref : AllObjects) {
        GameObject* t = ref.get();
        if (!t) continue;
        if (level == 1 && TrainingCounter >= 1) {
            setButtonEnabled(*t, false);
            if (!TrainingObjectsList.empty() && tile::iconSprite(*t) == tile::iconSprite(*TrainingObjectsList[0]))
                TrainingObjectsList.push_back(ref);
        } else if (level == 1 && TrainingCounter == 0) {
            TrainingCounter = 1;
            TrainingObjectsList.push_back(ref);
            // The set-up held every tile until now (a tap before the hand pointed would
            // have left it pointing at a tile that is gone); the first one opens.
            setButtonEnabled(*t, true);
            PointHandAt(*t, "Tap To Move Item");
        }
    }
}

void GameManager::TutorialStep(GameObject& t, int k, int& count) {
    if (k >= static_cast<int>(TrainingObjectsList.size()) || !TrainingObjectsList[k]) return;
    GameObject& target = *TrainingObjectsList[k];
    if (tile::iconSprite(t) != tile::iconSprite(target)) return;
    ++count;
    if (count == k) {
        setButtonEnabled(target, true);
        PointHandAt(target, "Match 3 Items");
    }
}

void GameManager::HoldTilesForTutorial() {
    for (auto& t : AllObjects)
        if (t) setButtonEnabled(*t, false);
}

void GameManager::PointHandAt(GameObject& target, const std::string& caption) {
    if (!Hand) return;
    Hand->setWorldPosition(target.worldPosition());
    GameObject* desc = Hand->findChild("Desc");
    if (!desc) return;
    desc->setActive(true);
    if (GameObject* label = desc->childCount() > 0 ? desc->child(0) : nullptr)
        if (auto* text = label->getComponent<Text>()) text->text = caption;
    placeCaption(*desc, target, Gridobjectparent ? Gridobjectparent->parent() : nullptr);
}
