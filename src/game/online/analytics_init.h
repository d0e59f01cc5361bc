// Brings the analytics SDK up at start: its dependency check runs on the SDK's worker
// thread, and the continuation (on that thread) only calls the SDK and logs.
#pragma once
#include "engine/object.h"

class AnalyticsInit : public eng::Component {
public:
    void Awake() override;
};
