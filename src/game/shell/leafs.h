// Falling leaves: the manager starts one of its hidden child leaves every few
// seconds; a leaf hides itself when its trigger volume meets another one.
#pragma once
#include <vector>

#include "engine/object.h"

class LeafsManager : public eng::Component {
public:
    std::vector<eng::ObjectRef> Leafs;

    void Awake() override;
    void LeafActivate();
};

class LeafsScript : public eng::Component {
public:
    eng::ObjectRef RefPosition;  // set by the scene; nothing reads it

    void OnTriggerEnter(eng::GameObject& other) override;
};
