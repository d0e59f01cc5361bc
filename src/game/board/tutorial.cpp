// The first level's pointing hand: one tappable tile at a time until the first triple.
#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/prefs.h"
#include "game/common/scene_config.h"
#include "game/common/texts.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

namespace {

void setButtonEnabled(GameObject& t, bool on) {
    if (auto* b = t.getComponent<Button>()) b->setEnabled(on);
}

// The caption never covers a tile: it sits above the board's container, or below it
// when the board area has no room above, centred on the board and inside the area.
void placeCaption(GameObject& desc, GameObject& board, GameObject* area) {
    const Rect b = board.worldRect();
    const float halfH = desc.size().y / 2;
    float y = b.y + b.h + scene::kCaptionGap + halfH;
    if (area) {
        const Rect r = area->worldRect();
        if (y + halfH > r.y + r.h) y = b.y - scene::kCaptionGap - halfH;
        // A board that fills its area leaves no clear room: the area's top edge it is.
        if (y - halfH < r.y) y = r.y + r.h - halfH;
    }
    desc.setWorldPosition({b.x + b.w / 2, y, 0});
}

}  // namespace

bool GameManager::TutorialReady() const { return instantiated || BoardLevel() != 1; }

bool GameManager::TutorialActive() const {
    return instantiated && BoardLevel() == 1 && Hand && Hand->activeSelf();
}

void GameManager::instantiatedOn() {
    instantiated = true;
    if (Hand && Hand->childCount() > 0) Hand->child(0)->setActive(true);
    const int level = BoardLevel();
    for (auto& ref : AllObjects) {
        GameObject* t = ref.get();
        if (!t) continue;
        if (level == 1 && TrainingCounter >= 1) {
            setButtonEnabled(*t, false);
            if (!TrainingObjectsList.empty() &&
                tile::iconSprite(*t) == tile::iconSprite(*TrainingObjectsList[0]))
                TrainingObjectsList.push_back(ref);
        } else if (level == 1 && TrainingCounter == 0) {
            TrainingCounter = 1;
            TrainingObjectsList.push_back(ref);
            // The set-up held every tile until now (a tap before the hand pointed would
            // have left it pointing at a tile that is gone); the first one opens.
            setButtonEnabled(*t, true);
            PointHandAt(*t, texts::tr("Tap To Move Item"));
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
        PointHandAt(target, texts::tr("Match 3 Items"));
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
    if (Gridobjectparent) placeCaption(*desc, *Gridobjectparent, Gridobjectparent->parent());
}

void GameManager::NudgeHand() {
    if (!TutorialActive() || Hand->childCount() == 0) return;
    GameObject* pointer = Hand->child(0);
    if (!pointer->activeInHierarchy()) return;
    if (auto* tw = pointer->getComponent<TweenAnimation>()) tw->playById("Nudge");
    if (SoundsManager* sm = soundmanagerscript.get()) PlayOn(sm->Sounds, sm->ButtonClick);
}
