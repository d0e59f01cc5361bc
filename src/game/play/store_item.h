// One entry of the coin store: spends coins to raise a stored counter.
#pragma once
#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class StoreItem : public eng::Component {
public:
    int32_t cost = 0;
    int32_t reward = 0;
    std::string key;

    // The entry's buy button. Too few coins: nothing changes and nothing plays.
    void Purchase();
    bool Affordable() const;
};

// The entry's buy button looks and reads as refused while the balance is short.
class StoreEntryLook : public eng::Component {
public:
    eng::Handle<StoreItem> entry;
    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Image> buyFace;
    eng::Handle<eng::Text> buyLabel;
    std::string readyText = "Buy";
    std::string shortText = "Need coins";

    void Update() override;

private:
    static constexpr eng::Color kReady{255, 255, 255, 255};
    static constexpr eng::Color kDimmed{140, 140, 140, 200};
    int shownAffordable_ = -1;  // unknown until the first frame
};
