// Tells the player, without stopping play, that progress cannot be saved right now.
#pragma once
#include <functional>

#include "engine/object.h"

class SaveNotice : public eng::Component {
public:
    // Shown while the store reports that saving fails; hidden again once a save works.
    eng::ObjectRef Notice;
    // Where an ad's banner, drawn above the whole canvas, sits now (an empty rectangle
    // when none shows): the notice keeps clear of it, or the banner hides the warning.
    std::function<eng::Rect()> keepClearOf;

    void Awake() override;
    void Update() override;

private:
    static constexpr float kGap = 12;
    float homeY_ = 0;
};
