// Small moving pictures for the decorations: a leaf's sway, a star's pop with its
// sparkle and chime, drifting background particles, a loading spinner, and a
// switch that shows an effect only over the screens it belongs to. The sway and the
// drift are ambient motion: they may be shown at a lower frame rate.
#pragma once
#include <functional>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/ui.h"

// Swings its object from side to side around where it was built.
class LeafSway : public eng::Component {
public:
    LeafSway() { setAmbient(true); }
    float amplitude = 60;  // canvas units
    float period = 2.4f;   // seconds per swing
    float phase = 0;
    void Awake() override { baseX_ = gameObject().localPosition().x; }
    void Update() override;

private:
    float baseX_ = 0;
    float t_ = 0;
};

// A star lighting up: its chime, and its sparkle child growing and fading out.
class StarPop : public eng::Component {
public:
    eng::ClipRef chime;
    eng::ObjectRef sparkle;
    float sparkleTime = 0.6f;
    void OnEnable() override;
    void Update() override;

private:
    float t_ = -1;  // sparkle time; below 0 when none runs
};

// A particle that drifts with a steady velocity and comes back in on the far side of
// the screen, swaying as it goes.
class Drift : public eng::Component {
public:
    Drift() { setAmbient(true); }
    eng::Vec2 velocity{0, -120};
    float sway = 40;
    float swayPeriod = 3;
    void Awake() override { baseX_ = gameObject().localPosition().x; }
    void Update() override;

private:
    float baseX_ = 0;
    float t_ = 0;
};

// Three dots that pulse one after another (real time: the game may be paused).
class LoadingDots : public eng::Component {
public:
    void Update() override;
};

// Shows `content` only while `when` answers true.
class ShownWhile : public eng::Component {
public:
    eng::ObjectRef content;
    std::function<bool()> when;
    void Awake() override { apply(); }
    void Update() override { apply(); }

private:
    void apply();
};
