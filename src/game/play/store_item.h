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
    // Coins the balance lacks for this entry (0 when it is affordable).
    int32_t CoinsMissing() const;
};

// What the player sees of an entry: how many of it they own, a buy button that looks
// refused while the balance is short, and an answer to every press: a purchase lands
// (the owned count bumps as it rises), a short balance says how many coins are missing.
class StoreEntryLook : public eng::Component {
public:
    eng::Handle<StoreItem> entry;
    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Image> buyFace;
    eng::Handle<eng::Text> owned;  // "You have N"
    eng::Handle<eng::Text> note;   // the answer to a press with too few coins
    // Seconds the answer stays.
    float noteSeconds = 2.5f;

    // Bound to the buy button: buys, or says what is missing.
    void Press();
    void Update() override;
    static std::string MissingText(int32_t coins);

private:
    static constexpr eng::Color kReady{255, 255, 255, 255};
    static constexpr eng::Color kDimmed{125, 125, 130, 190};
    int shownAffordable_ = -1;  // unknown until the first frame
    int32_t shownOwned_ = -1;
    double noteUntil_ = 0;
};

// On a coin balance label: coins that leave the balance run the shown number down
// to it and rise from it as "-N", so a purchase is seen to cost. Coins that arrive,
// and changes made while the label is hidden, show at once.
class CoinBalanceTicker : public eng::Component {
public:
    eng::Handle<eng::Text> label;
    std::string prefix;    // before the number ("Total ")
    float seconds = 0.5f;  // the run from the old to the new balance

    void Update() override;
    // The number on the label now.
    int32_t shown() const { return static_cast<int32_t>(shown_); }

private:
    double shown_ = 0, from_ = 0, t_ = 1;
    int32_t target_ = 0;
    bool started_ = false;
};
