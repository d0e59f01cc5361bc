// Trigger volumes: box sensors that report when they start to touch. Box2D does the
// overlap tests; the physics world is the engine's own business and no game code
// sees it. Volumes follow their objects (moved by tweens, layouts or code), and a
// begin contact calls OnTriggerEnter on every enabled component of both objects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/types.h"

namespace eng {

class TriggerVolume : public Component {
public:
    // Canvas units; zero takes the object's own size. Scaled with the object.
    Vec2 size;
    // Two volumes meet only when each one's layer is in the other's mask.
    uint16_t layer = 1;
    uint16_t meets = 0xFFFF;
    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void* body_ = nullptr;  // the volume's Box2D body
    Vec2 builtSize_;
};

// Owned by the world and made when the first volume appears; stepped once a frame,
// after layout, so it sees where everything was drawn.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void add(TriggerVolume* v);
    void remove(TriggerVolume* v);
    // Moves every volume to its object (a hidden object's volume is switched off),
    // steps the simulation and delivers the contacts that began.
    void step();
    size_t volumeCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
