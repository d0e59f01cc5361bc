// A match pays off on screen: a coin tossed from the tray lands on the coin
// counter, which ticks only when it arrives; a burst of sparks and a "+1" rise
// over the tray, and quick successive matches show a combo. All of it is look:
// the level's rules (its coin object, counts and times) are untouched.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

// On the coin counter's group: what the counter shows while coins are in the air.
class CoinCounter : public eng::Component {
public:
    eng::Handle<eng::Text> label;
    // Seconds within which a next match counts toward a combo.
    float comboWindow = 3.0f;

    int inFlight() const { return inFlight_; }
    int combo() const { return combo_; }

    // A coin has left the tray at `from` (world position) for the match just made.
    void launch(eng::Vec3 from);
    // A coin has reached the counter (landed) or vanished on the way: the label catches up.
    void arrive(bool landed);
    void Update() override;

private:
    void burst(eng::GameObject& layer, eng::Vec3 at, int combo);
    int inFlight_ = 0;
    int combo_ = 0;
    double sinceMatch_ = 1e9;
};

// On the level's coin object: hands the match to the counter's coin flight.
class CoinFlight : public eng::Component {
public:
    void Awake() override;
};

// The coin the player sees: an arc from the tray to the counter.
class FlyingCoin : public eng::Component {
public:
    eng::Vec3 from, to;
    float duration = 0.6f;
    eng::Handle<CoinCounter> counter;
    void Update() override;
    void OnDestroy() override;

private:
    float t_ = 0;
    bool arrived_ = false;
};

// A spark, a ring or a caption that drifts, grows or shrinks, and fades out.
class Spark : public eng::Component {
public:
    eng::Vec3 velocity;
    float life = 0.5f;
    float growth = 0;  // scale change per second
    void Update() override;

private:
    float age_ = 0;
};
