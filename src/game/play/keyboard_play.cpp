/*
 * Turns key presses into moves of a highlight over the board's tiles and into taps at points on
 * the screen. Each frame first moves the highlight on if its tile has gone, then works through the
 * presses in order. Arrow presses are applied one after another, while a press that taps ends the
 * frame's work and drops the presses behind it. The marked tile and the place it was last seen are
 * kept together by mark, so that a vanished tile can be replaced by a neighbour.
 */
#include "game/play/keyboard_play.h"

#include <cmath>
#include <limits>

#include "engine/ui.h"
#include "game/board/game_manager.h"
#include "game/play/tips.h"
#include "game/shell/ask_dialog.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/plain_dialog.h"

using namespace eng;

namespace {

// The highlighted tile stays this far inside the view: at the top clear of the fade
// that says rows are hidden above.
constexpr float kViewMargin = 12, kViewMarginTop = 100;

// A tile already queued for destruction can still be active, so it is ruled out separately.
bool shown(const ObjectRef& t) { return t && t->activeInHierarchy() && !t->destroyPending(); }

GameObject* boardArea(GameManager& gm) {
    return gm.Gridobjectparent ? gm.Gridobjectparent->parent() : nullptr;
}

}  // namespace

GameManager* KeyboardPlay::game() {
    // Looked up on first use and again whenever the handle has gone empty; a null result is tried
    // afresh on the next call.
    if (!game_) game_ = Handle<GameManager>(world().findComponent<GameManager>(true));
    return game_.get();
}

CanvasManager* KeyboardPlay::flow() {
    if (!flow_) flow_ = Handle<CanvasManager>(world().findComponent<CanvasManager>(true));
    return flow_.get();
}

Tips* KeyboardPlay::tips() {
    if (!tips_) tips_ = Handle<Tips>(world().findComponent<Tips>(true));
    return tips_.get();
}

GameObject* KeyboardPlay::target() const {
    // Both the highlight and its tile must be in sight, so an Enter never taps a tile that has
    // left.
    return highlight && highlight->activeInHierarchy() && shown(target_) ? target_.get() : nullptr;
}

GameObject* KeyboardPlay::nearest(GameManager& gm, Vec3 at) {
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (auto& t : gm.AllObjects) {
        if (!shown(t)) continue;
        const Vec3 p = t->worldPosition();
        // Sideways distance costs half as much again: a tile 100 to the side scores 150 and loses
        // to one 140 above, which scores 140.
        const float score = 1.5f * std::abs(p.x - at.x) + std::abs(p.y - at.y);
        if (score < bestScore) {
            bestScore = score;
            best = t.get();
        }
    }
    return best;
}

GameObject* KeyboardPlay::startTile(GameManager& gm) {
    if (gm.TutorialActive()) {
        // The counter is one ahead of the list index, so 1 means entry 0. An index out of range or
        // a tile no longer shown falls through to the nearest tile.
        const int k = gm.TrainingCounter - 1;
        if (k >= 0 && k < static_cast<int>(gm.TrainingObjectsList.size()) && shown(gm.TrainingObjectsList[k]))
            return gm.TrainingObjectsList[k].get();
    }
    GameObject* area = boardArea(gm);
    return nearest(gm, area ? area->worldPosition() : Vec3{});
}

GameObject* KeyboardPlay::next(GameManager& gm, GameObject& from, Key arrow) {
    const Vec3 a = from.worldPosition();
    const float dirX = arrow == Key::Right ? 1.0f : arrow == Key::Left ? -1.0f : 0.0f;
    const float dirY = arrow == Key::Up ? 1.0f : arrow == Key::Down ? -1.0f : 0.0f;
    // A tile must lie at least 0.3 of a tile width along the arrow to count. With tiles 100 wide,
    // one only 20 higher is still in the same row for Up.
    const float step = from.size().x * from.worldScale() * 0.3f;
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (auto& t : gm.AllObjects) {
        if (!shown(t) || t.get() == &from) continue;
        const Vec3 p = t->worldPosition();
        // Projects the offset on the arrow: for Right, along is the x difference and across the y
        // difference; for Left, along changes sign, so tiles on the right come out negative and
        // are skipped.
        const float along = (p.x - a.x) * dirX + (p.y - a.y) * dirY;
        if (along < step) continue;
        // Across weighs three times along: a tile 200 straight ahead scores 200 and beats one 100
        // ahead but 50 aside, at 250.
        const float across = std::abs((p.x - a.x) * dirY) + std::abs((p.y - a.y) * dirX);
        // The same row or column first, the nearest in it.
        const float score = along + 3 * across;
        if (score < bestScore) {
            bestScore = score;
            best = t.get();
        }
    }
    return best;
}

void KeyboardPlay::mark(GameObject* tile) {
    GameObject* h = highlight.get();
    if (!h) return;
    // Set before the null check, so that marking nothing also forgets the old tile.
    target_ = ObjectRef(tile);
    if (!tile) {
        h->setActive(false);
        return;
    }
    // A child of the tile: it moves, scrolls, drops and is clipped with it, and draws
    // over its icon.
    if (h->parent() != tile) h->setParent(tile, false);
    h->setAsLastSibling();
    h->setLocalPosition(Vec3{});
    h->setSize(tile->size());
    h->setActive(true);
    lastAt_ = tile->worldPosition();
}

void KeyboardPlay::scrollIntoView(GameManager& gm, GameObject& tile) {
    GameObject* area = boardArea(gm);
    ScrollView* scroll = area ? area->getComponent<ScrollView>() : nullptr;
    if (!scroll) return;
    // The upper edge is tested first and wins if the tile overruns both. With the view's top at
    // 1000 the limit is 900, so a tile reaching 950 scrolls by 50; past the lower limit the amount
    // is negative.
    const Rect v = area->worldRect(), t = tile.worldRect();
    if (t.y + t.h > v.y + v.h - kViewMarginTop)
        scroll->scrollBy(t.y + t.h - (v.y + v.h - kViewMarginTop));
    else if (t.y < v.y + kViewMargin)
        scroll->scrollBy(t.y - (v.y + kViewMargin));
}

void KeyboardPlay::Update() {
    GameManager* gm = game();
    CanvasManager* cm = flow();
    if (!gm || !cm) return;
    // The marked tile left the board (tapped, hinted): the highlight moves on to the
    // tutorial's next tile or to the one nearest where it was.
    if (highlight && highlight->activeSelf() && !shown(target_)) {
        // With no tile left this is null, and mark then hides the highlight.
        GameObject* t = gm->TutorialActive() ? startTile(*gm) : nearest(*gm, lastAt_);
        mark(t);
    }
    // The tile can scroll or drop between presses, so its place is noted every frame; once it is
    // gone there is nothing left to ask.
    if (GameObject* t = target()) lastAt_ = t->worldPosition();
    const auto& presses = world().keyPresses();
    if (presses.empty()) return;

    Tips* tip = tips();
    const bool tipUp = tip && tip->showing() >= 0;
    const bool inPlay = cm->BoardInSight();
    // Anything lying over the pause panel keeps the key from reaching Resume underneath.
    const bool onPause = IsShown(cm->pausepanel) && !IsShown(cm->QuitPanel) && !IsShown(cm->winpanel) &&
                         !IsShown(cm->failpanel) && !PlainDialog::AnyShown() && !AskDialog::AnyShown() &&
                         !PlainLoading::AnyShown();
    auto tapOn = [this](const ObjectRef& o) {
        if (o && o->activeInHierarchy()) world().tapAt({o->worldPosition().x, o->worldPosition().y});
    };
    for (const World::KeyPress& p : presses) {
        const Key k = p.key;
        // A held key must not flip between pause and resume, so only the first press counts.
        if ((k == keyOfChar('p') || k == Key::PadStart) && !p.repeat) {
            if (inPlay)
                tapOn(pauseButton);
            else if (onPause)
                tapOn(resumeButton);
            return;  // what the tap opened or closed is the next frame's
        }
        // Skips this press but not the rest, so a pause key later in the same frame still works.
        if (!inPlay) continue;
        if (k == Key::Enter || k == Key::Space) {
            if (p.repeat) continue;
            if (tipUp) {
                // The tap reads the tip, wherever it lands on the level.
                if (GameObject* area = boardArea(*gm))
                    world().tapAt({area->worldPosition().x, area->worldPosition().y});
                return;
            }
            // Without a highlight the first press only places one; it takes a second press to tap
            // the tile.
            if (GameObject* t = target())
                world().tapAt({t->worldPosition().x, t->worldPosition().y});
            else
                mark(startTile(*gm));
            return;
        }
        // A pad's X and Y are undo and hint, either shoulder the shuffle.
        const Key pad[3] = {Key::PadX, Key::PadY, Key::PadRightShoulder};
        // The letters, the pad keys and the boosters share one order, so index 2 is S, either
        // shoulder and the third booster.
        for (int i = 0; i < 3; ++i)
            if ((k == keyOfChar("uhs"[i]) || k == pad[i] || (i == 2 && k == Key::PadLeftShoulder)) &&
                !p.repeat) {
                tapOn(boosters[i]);
                return;
            }
        // Arrows wait while a tip is up; the booster keys above do not.
        if (tipUp) continue;
        if (k == Key::Up || k == Key::Down || k == Key::Left || k == Key::Right) {
            // Repeats are let through here, so holding an arrow walks the highlight. With no tile
            // that way it stays where it is.
            GameObject* from = target();
            GameObject* to = from ? next(*gm, *from, k) : startTile(*gm);
            if (to) {
                mark(to);
                scrollIntoView(*gm, *to);
            }
        }
    }
}
