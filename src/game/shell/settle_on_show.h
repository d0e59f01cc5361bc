// A panel that comes up under presses meant for what was there before (a level's end
// comes by itself; a panel opened by a press catches the second click of a double
// click): its buttons take none until it has been up a moment.
#pragma once
#include "engine/object.h"

class SettleOnShow : public eng::Component {
public:
    static constexpr double kSettleSeconds = 0.35;  // as the board's own settling moment

    void OnEnable() override;
    void Update() override;

private:
    void setButtons(bool on);
    double shownAt_ = 0;
    bool on_ = true;
};
