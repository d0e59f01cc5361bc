// Removes its own object as soon as it is created: authoring guides in a scene
// that must never reach the player.
#pragma once
#include "engine/object.h"
#include "engine/world.h"

class DestroyThisOnLoad : public eng::Component {
public:
    void Awake() override { world().destroy(&gameObject()); }
};
