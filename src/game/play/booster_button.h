// A booster button's look: its badge shows the stored count, and the button dims
// while the count is 0 or the booster is resting. A resting booster takes no press;
// one at 0 still does, and the press offers the way to get more (BoosterOffer),
// which a "+" on the button promises.
#pragma once
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class GameManager;
class BoosterOffer;

class BoosterButton : public eng::Component {
public:
    enum class Kind { Undo, Hint, Shuffle };
    Kind kind = Kind::Undo;
    eng::Handle<GameManager> game;
    eng::Handle<eng::Text> badge;
    eng::ObjectRef plus;              // shown while the count is 0
    eng::Handle<BoosterOffer> offer;  // where a press at 0 goes
    std::function<void()> use;        // the booster itself

    // Bound to the button: the booster, or at 0 the offer of more.
    void Press();
    // The count is 0 and the offer can open now.
    bool Offerable() const;

    void Update() override;
    // What the button shows now: usable, or dimmed.
    bool Usable() const;
    static const char* StoredKey(Kind k);

private:
    // The same, with the stored count already read.
    bool UsableWith(int stored) const;
    bool OfferableWith(int stored) const;
    // A count of three digits or more spills out of the round badge: the badge grows
    // into a pill as wide as the count needs (the round one as the scene made it, else).
    void fitBadge(eng::Text& label);
    eng::SpriteRef roundBadge_;
    eng::Vec2 roundSize_, labelSize_;
    size_t fittedDigits_ = 0;
    int shownUsable_ = -1;
};
