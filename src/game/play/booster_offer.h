// The way on from a booster at zero: a panel over play with the store's entry for it
// (its price, the balance, a Buy that works there) and, while a rewarded ad can be
// shown, one booster for watching it. The level stands still while the panel is up:
// the clock stops and the board takes no press. Once the booster has come, "Play On"
// takes the ad's place; the player closes the panel (it never goes away under a
// press meant for it), except when the level ends under it.
#pragma once
#include <array>

#include "engine/object.h"
#include "engine/ui.h"
#include "game/play/booster_button.h"

class GameManager;
class StoreItem;

class BoosterOffer : public eng::Component {
public:
    using Kind = BoosterButton::Kind;

    eng::Handle<GameManager> game;
    eng::Handle<eng::Text> title;
    eng::Handle<eng::Text> body;
    eng::Handle<eng::Image> icon;
    std::array<eng::SpriteRef, 3> icons;
    // The store entry of each booster, one shown at a time.
    std::array<eng::ObjectRef, 3> entries;
    eng::ObjectRef watchAd;  // the ad button
    eng::ObjectRef earn;     // in its place while no ad is offered
    eng::ObjectRef playOn;   // in their place once the booster has come
    eng::Handle<eng::Text> watchLabel;

    // Opens the panel for `kind`; the clock stops until it closes.
    void Open(Kind kind);
    void Close();
    bool IsOpen() const;
    Kind kind() const { return kind_; }
    // Whether the ad offer is there now: an ad can be shown and this level has not had
    // its ad booster of this kind yet.
    bool AdOffered() const;
    // Bound to the ad button.
    void WatchAd();

    void Update() override;
    void OnDisable() override;

private:
    static int index(Kind k) { return static_cast<int>(k); }
    void showAdOffer();
    Kind kind_ = Kind::Undo;
    bool resumeClock_ = false;
    // One booster by ad per kind in a level: an ad watched to the end gives it once.
    std::array<bool, 3> adUsed_{};
};
