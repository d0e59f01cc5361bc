// The card around a house-ad view: its frame and "Ad" badge show only while the view
// shows an ad, and the view takes the creative's proportions inside the card.
#pragma once
#include <vector>

#include "engine/object.h"
#include "engine/types.h"
#include "game/online/native_ad.h"

class HouseAdCard : public eng::Component {
public:
    eng::Handle<NativeAd> view;
    std::vector<eng::ObjectRef> chrome;  // frame, badge: shown with the ad
    eng::Vec2 maxCreativeSize{640, 320};

    void Awake() override { apply(); }
    void Update() override { apply(); }

private:
    void apply();
};
