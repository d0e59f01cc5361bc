// The star sequencer: lights its first `ea` star objects one after another, `delay`
// seconds apart, from its first frame and again whenever the down-arrow key is pressed.
#pragma once
#include <vector>

#include "engine/object.h"

class starFxController : public eng::Component {
public:
    std::vector<eng::ObjectRef> starFX;
    int ea = 0;
    int currentEa = 0;
    float delay = 0.5f;
    float currentDelay = 0;
    bool isEnd = false;
    int idStar = 0;
    // The most recently created sequencer (empty once it is gone), in the game's context.
    static eng::Handle<starFxController>& myStarFxController();

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void Reset();
};
