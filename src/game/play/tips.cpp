#include "game/play/tips.h"

#include <algorithm>

#include "engine/platform.h"
#include "engine/world.h"
#include "game/board/game_manager.h"
#include "game/common/daily_run.h"
#include "game/common/game_context.h"
#include "game/common/prefs.h"
#include "game/common/texts.h"
#include "game/play/booster_button.h"
#include "game/shell/canvas_manager.h"

using namespace eng;

namespace {
struct TipsOn {
    bool on = true;
};
}  // namespace
bool& Tips::enabled() { return GameContext::current().get<TipsOn>().on; }

namespace {

// After a dismissal the layer stays for the board's settling moment.
constexpr double kLayerSettle = 0.35;
constexpr float kTailGap = 10;  // between a tail's point and what it points at
// A triple's tip waits for its payoff (the coin's flight, "+1", a combo) to play out.
constexpr double kAfterTriple = 0.9;

bool seenBit(int32_t bits, int tip) { return (bits >> tip) & 1; }

// A booster's tip names its key where players have a keyboard.
std::string keyed(std::string withKey, std::string withoutKey) {
    return platform::keyboardExpected() ? withKey : withoutKey;
}

// Landed copies in the tray, without one an undo is taking back.
std::vector<GameObject*> trayCopies(GameManager& gm) {
    std::vector<GameObject*> out;
    for (auto& c : gm.StackObjects)
        if (c && c != gm.ReturningCopy && !c->destroyPending()) out.push_back(c.get());
    return out;
}

bool boardShows(GameManager& gm, const std::string& icon, const Rect* view) {
    for (auto& t : gm.AllObjects) {
        if (!t || !t->activeInHierarchy() || tile::iconName(*t) != icon) continue;
        if (!view) return true;
        const Vec3 p = t->worldPosition();
        if (view->contains(p.x, p.y)) return true;
    }
    return false;
}

// Each booster's moment: the tray holds a pair whose third is on the board (hint);
// the tray is two from full and its latest copy can go back (undo); the tray holds
// three or more and no tile in view carries any of their icons (shuffle).
bool helps(Tips::Tip tip, GameManager& gm) {
    const std::vector<GameObject*> copies = trayCopies(gm);
    switch (tip) {
        case Tips::Hint:
            for (GameObject* c : copies) {
                const std::string& name = tile::iconName(*c);
                const auto n = std::count_if(copies.begin(), copies.end(),
                                             [&](GameObject* o) { return tile::iconName(*o) == name; });
                if (n == 2 && boardShows(gm, name, nullptr)) return true;
            }
            return false;
        case Tips::Undo: {
            const bool lastInTray =
                std::find(copies.begin(), copies.end(), gm.LastStackedObject.get()) != copies.end();
            return copies.size() >= 5 && lastInTray;
        }
        case Tips::Shuffle: {
            if (copies.size() < 3 || !gm.Gridobjectparent || !gm.Gridobjectparent->parent()) return false;
            const Rect view = gm.Gridobjectparent->parent()->worldRect();
            for (GameObject* c : copies)
                if (boardShows(gm, tile::iconName(*c), &view)) return false;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

bool Tips::Seen(Tip tip) { return seenBit(prefs::GetInt(keys::TipsSeen), tip); }

std::string Tips::TextOf(Tip tip) {
    switch (tip) {
        case Tray:
            return texts::tr(
                "The tray holds seven tiles.\nThree alike clear away; seven\nwith no three lose the "
                "level.");
        case Stars:
            return texts::tr(
                "The stars follow the clock.\nFinish with a star still lit to win;\neach triple wins back "
                "time.");
        case Keys:
            return texts::tr(
                "Keys: the arrows pick a tile,\nEnter or Space taps it. U undo,\nH hint, S shuffle, P "
                "pause.");
        case Undo:
            return keyed(texts::tr("Undo (U) sends your last tile\nback to the board."),
                         texts::tr("Undo sends your last tile\nback to the board."));
        case Hint:
            return keyed(texts::tr("Hint (H) taps the tile that\ncompletes your pair."),
                         texts::tr("Hint taps the tile that\ncompletes your pair."));
        case Shuffle:
            return keyed(texts::tr("Shuffle (S) swaps the icons\non the board for new matches."),
                         texts::tr("Shuffle swaps the icons\non the board for new matches."));
        case kTipCount:
            break;
    }
    return "";
}

GameManager* Tips::game() {
    if (!game_) game_ = Handle<GameManager>(world().findComponent<GameManager>(true));
    return game_.get();
}

CanvasManager* Tips::flow() {
    if (!flow_) flow_ = Handle<CanvasManager>(world().findComponent<CanvasManager>(true));
    return flow_.get();
}

bool Tips::mayShow() {
    GameManager* gm = game();
    CanvasManager* cm = flow();
    if (!gm || !cm || !layer) return false;
    // Live play only: a decided board, a fail on its way or a full tray is no moment.
    if (gm->EndUnderWay() || gm->TrayFull()) return false;
    if (!gm->TutorialReady() || gm->TutorialActive()) return false;
    // A calm tray: nothing on its way in, nothing clearing, no undo under way.
    if (!gm->Stackobjectparent ||
        gm->Stackobjectparent->childCount() != static_cast<int>(gm->StackObjects.size()) ||
        gm->AnimateBackNow)
        return false;
    // Where the player has stopped: a tip never comes under a tapping finger.
    if (world().time().realtimeSinceStartup < pressedAt_ + kStoppedSeconds) return false;
    return cm->BoardInSight();
}

int Tips::boosterThatHelps() {
    GameManager* gm = game();
    for (int i = 0; i < 3; ++i) {
        const Tip tip = static_cast<Tip>(Undo + i);
        if (Seen(tip) || !boosters[i]) continue;
        auto* look = boosters[i]->getComponent<BoosterButton>();
        if (look && look->Usable() && helps(tip, *gm)) return tip;
    }
    return -1;
}

void Tips::Update() {
    GameManager* gm = game();
    const double now = world().time().realtimeSinceStartup;
    // Any press, on the pointer or a key, counts as the player at play.
    const long presses = world().pointerPresses();
    const bool pressed = presses != pressesSeen_ || !world().keyPresses().empty();
    pressesSeen_ = presses;
    if (pressed) pressedAt_ = now;
    if (showing_ < 0 && layer && layer->activeSelf() && now >= layerUntil_) layer->setActive(false);
    // A replay's taps are the code's: no tip holds its clock or takes one of them.
    if (!enabled() || !gm || (gm->Daily && DailyRun::current().replaying)) return;

    const int coins = gm->GainedCoins;
    if (coins > coinsSeen_) tripleTipAt_ = world().time().time + kAfterTriple;
    coinsSeen_ = coins;

    if (showing_ >= 0) {
        // A level that ends under a tip takes it away unread; a pause only covers it.
        CanvasManager* cm = flow();
        const bool covered = cm && (IsShown(cm->winpanel) || IsShown(cm->failpanel));
        if (gm->boardEnd != GameManager::BoardEnd::Open || covered) withdraw();
        // A press in its first moment in sight went to the board: the player was at play.
        const bool armed = inSightSince_ >= 0 && now >= inSightSince_ + kReactSeconds;
        if (showing_ >= 0 && pressed && inSightSince_ >= 0 && inSightSince_ < now && !armed) withdraw();
        gm->ClockHeld = showing_ >= 0;
        if (showing_ < 0) return;
        if (!cm || !cm->BoardInSight())
            inSightSince_ = -1;
        else if (inSightSince_ < 0)
            inSightSince_ = now;
        takePresses(inSightSince_ >= 0 && now >= inSightSince_ + kReactSeconds);
        return;
    }
    gm->ClockHeld = false;
    if (!mayShow()) return;
    // The first triple opens the tips; the tray, the stars and the keys come one a
    // triple, the boosters' whenever theirs can help (after the tray's).
    if (tripleTipAt_ >= 0 && world().time().time >= tripleTipAt_) {
        tripleTipAt_ = -1;
        for (Tip t : {Tray, Stars, Keys})
            // A relaxed level has no clock for the stars to follow: that tip waits.
            if (!Seen(t) && (t != Keys || platform::keyboardExpected()) && (t != Stars || !gm->Relaxed)) {
                show(t);
                return;
            }
    }
    if (!Seen(Tray)) return;
    if (int b = boosterThatHelps(); b >= 0) show(static_cast<Tip>(b));
}

void Tips::show(Tip tip) {
    GameObject* c = card.get();
    if (!c || !layer) return;
    showing_ = tip;
    inSightSince_ = world().time().realtimeSinceStartup;
    takePresses(false);
    // Over everything made on the level so far (a payoff's sparks), the pause button
    // still above it.
    layer->setAsLastSibling();
    if (pauseButton) pauseButton->setAsLastSibling();
    layer->setActive(true);
    c->setActive(true);
    if (GameObject* label = c->findChild("Text"))
        if (auto* t = label->getComponent<Text>()) t->text = TextOf(tip);
    GameObject* down = c->findChild("TailDown");
    GameObject* up = c->findChild("TailUp");
    if (down) down->setActive(false);
    if (up) up->setActive(false);
    if (ring) ring->setActive(false);

    const float halfH = c->size().y / 2;
    // Where the tail points: the tray's top edge, a booster (through the tray's top
    // edge, its ring round the booster), the stars' lower edge; the keys' card sits mid-board.
    GameObject* tail = nullptr;
    float pointX = 0, cardY = 0;
    if ((tip == Tray || tip >= Undo) && tray) {
        const Rect r = tray->worldRect();
        tail = down;
        cardY = r.y + r.h + kTailGap + (tail ? float(tail->size().y) : 0.0f) + halfH;
        pointX = r.x + r.w / 2;
        if (tip >= Undo && boosters[tip - Undo]) {
            GameObject& b = *boosters[tip - Undo];
            pointX = b.worldPosition().x;
            if (ring) {
                ring->setActive(true);
                ring->setWorldPosition(b.worldPosition());
            }
        }
    } else if (tip == Stars && stars) {
        const Rect r = stars->worldRect();
        tail = up;
        cardY = r.y - kTailGap - (tail ? float(tail->size().y) : 0.0f) - halfH;
        pointX = r.x + r.w / 2;
    } else if (GameManager* gm = game(); gm && gm->Gridobjectparent && gm->Gridobjectparent->parent()) {
        const Rect r = gm->Gridobjectparent->parent()->worldRect();
        cardY = r.y + r.h / 2;
    }
    c->setWorldPosition({0, cardY, 0});
    // Above the tray the card may hide the board's lowest tiles for the moment it is
    // up (the clock stands), but never the one the tip is about (the third of the
    // hint's pair): it goes to the top of the board then, under the clock, and the
    // ring alone marks the booster. The pause button and the clock stay in sight.
    if (tail == down && hidesWhatItIsAbout(tip, c->worldRect()) > 0) {
        if (GameManager* gm = game(); gm && gm->Gridobjectparent && gm->Gridobjectparent->parent()) {
            const Rect view = gm->Gridobjectparent->parent()->worldRect();
            const Vec3 low = c->worldPosition();
            const int lowHides = hidesWhatItIsAbout(tip, c->worldRect());
            c->setWorldPosition({0, view.y + view.h - kTailGap - halfH, 0});
            if (hidesWhatItIsAbout(tip, c->worldRect()) >= lowHides)
                c->setWorldPosition(low);  // no better there: it keeps its tail
            else
                tail = nullptr;
        }
    }
    if (tail) {
        tail->setActive(true);
        const float ty = tail == down ? -halfH - tail->size().y / 2 + 4 : halfH + tail->size().y / 2 - 4;
        const float reach = c->size().x / 2 - 70;
        tail->setLocalPosition({std::clamp(pointX - c->worldPosition().x, -reach, reach), ty, 0});
    }
    if (GameManager* gm = game()) gm->ClockHeld = true;
}

int Tips::hidesWhatItIsAbout(Tip tip, const Rect& r) {
    GameManager* gm = game();
    if (tip != Hint || !gm || !gm->Gridobjectparent || !gm->Gridobjectparent->parent()) return 0;
    const std::vector<GameObject*> copies = trayCopies(*gm);
    auto pairIcon = [&](const std::string& name) {
        return std::count_if(copies.begin(), copies.end(),
                             [&](GameObject* o) { return tile::iconName(*o) == name; }) == 2;
    };
    // What of a tile shows is what lies in the board's view (a tall board's are clipped to it).
    const Rect view = gm->Gridobjectparent->parent()->worldRect();
    int n = 0;
    for (auto& t : gm->AllObjects) {
        if (!t || !t->activeInHierarchy() || t->destroyPending() || !pairIcon(tile::iconName(*t))) continue;
        const Rect seen = t->worldRect().intersect(view);
        n += seen.w > 0 && seen.h > 0 && seen.overlaps(r);
    }
    return n;
}

void Tips::takePresses(bool take) {
    if (!layer) return;
    if (auto* image = layer->getComponent<Image>()) image->raycastTarget = take;
}

void Tips::withdraw() {
    showing_ = -1;
    if (card) card->setActive(false);
    if (ring) ring->setActive(false);
    if (layer) layer->setActive(false);
    if (GameManager* gm = game()) gm->ClockHeld = false;
}

void Tips::Dismiss() {
    if (showing_ < 0) return;
    // Too soon to have been read: the tap is taken by the layer and does nothing.
    if (inSightSince_ < 0 || world().time().realtimeSinceStartup + 1e-9 < inSightSince_ + kReadSeconds)
        return;
    prefs::SetInt(keys::TipsSeen, prefs::GetInt(keys::TipsSeen) | (1 << showing_));
    showing_ = -1;
    if (card) card->setActive(false);
    if (ring) ring->setActive(false);
    layerUntil_ = world().time().realtimeSinceStartup + kLayerSettle;
    takePresses(true);  // the second click of a double click takes no tile
    if (GameManager* gm = game()) gm->ClockHeld = false;
}
