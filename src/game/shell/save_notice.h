// Tells the player, without stopping play, that progress cannot be saved right now.
#pragma once
#include "engine/object.h"

class SaveNotice : public eng::Component {
public:
    // Shown while the store reports that saving fails; hidden again once a save works.
    eng::ObjectRef Notice;

    void Awake() override { Update(); }
    void Update() override;
};
