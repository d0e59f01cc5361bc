// A reward button of the fail or win panel: it says so, and takes no press, while no
// rewarded ad is available.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class RewardOffer : public eng::Component {
public:
    eng::Handle<eng::Text> label;
    std::string readyText;
    std::string unavailableText = "No video right now";

    void Update() override;

private:
    int shownReady_ = -1;
};
