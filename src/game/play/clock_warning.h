// The clock bar says plainly when the last star is about to go and when it has
// gone: the bar turns orange and pulses with the star in the last seconds, then
// red, with the star greyed out, once clearing the board can no longer win. A relaxed
// level has no clock: the bar stands dimmed under a "No clock" note.
#pragma once
#include "engine/object.h"

class GameManager;

class ClockWarning : public eng::Component {
public:
    enum class State { Calm, LastStarGoing, NoStarLeft };

    eng::ObjectRef fill, lastStar;
    // A relaxed level: the bar and the two stars a relaxed win cannot earn dim, and
    // the note says why.
    eng::ObjectRef relaxedNote, secondStar, thirdStar;
    eng::SpriteRef calmFill, goingFill, goneFill;  // the bar's face in each state
    // How far above the last star's mark the warning starts (fraction of the full clock).
    float warnBand = 0.1f;

    State state() const { return state_; }
    void Update() override;

private:
    State state_ = State::Calm;
    double phase_ = 0;
    bool relaxedShown_ = false;
};
