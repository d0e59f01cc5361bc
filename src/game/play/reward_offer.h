// A reward button of the fail or win panel: it says so while no rewarded ad is
// available (a press then waits for one behind a loading overlay).
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "game/common/texts.h"

class RewardOffer : public eng::Component {
public:
    eng::Handle<eng::Text> label;
    std::string readyText;
    std::string unavailableText = texts::tr("No video right now");

    void Update() override;
    // A new caption for when an ad is ready.
    void setReadyText(std::string text);

private:
    int shownReady_ = -1;
};
