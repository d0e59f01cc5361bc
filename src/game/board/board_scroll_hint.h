// A board taller than its area says so: the top edge fades out while rows are
// hidden above, and a slim bar at the right shows how much of the board is in
// view and where.
#pragma once
#include <vector>

#include "engine/object.h"

class BoardScrollHint : public eng::Component {
public:
    // Made as the last children of the scroll view's object, so they draw over the tiles.
    void Awake() override;
    void Update() override;

    bool fadeShown() const;
    bool indicatorShown() const;

private:
    std::vector<eng::ObjectRef> fade_;
    eng::ObjectRef track_, thumb_;
    // What the fade and the bar were last worked out from: unchanged, they stand.
    float shownMax_ = -1, shownOffset_ = -1, shownView_ = -1, shownTrack_ = -1;
};
