// The tray warns before it fills: at six of seven its frame and the free slot
// pulse; a full tray turns red and stays on show until the fail panel opens.
#pragma once
#include "engine/object.h"
#include "game/common/scene_config.h"

class TrayWarning : public eng::Component {
public:
    enum class State { Calm, OneSlotLeft, Full };

    eng::ObjectRef frame;                        // the tray's back
    eng::ObjectRef slots[scene::kTrayCapacity];  // left to right

    State state() const { return state_; }
    void Update() override;

private:
    State state_ = State::Calm;
    double phase_ = 0;
    // The steady look last put on (calm or full): it needs no new tint until the state
    // changes. The pulse is tinted every frame.
    int steadyShown_ = -1;
};
