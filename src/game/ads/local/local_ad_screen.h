// One full-screen ad of the local networks as the player sees it: a dim layer
// that takes every tap, a rounded card with the creative, an "Ad" mark, and
// either a close countdown (interstitial) or a running video with a progress bar
// and a reward at its end (rewarded). The host ticks it and sends its closing.
#pragma once
#include <functional>
#include <string>

#include "engine/object.h"

class LocalAdScreen {
public:
    enum class Mode { Interstitial, Rewarded };

    struct Look {
        Mode mode = Mode::Interstitial;
        // The second network's ads wear another colour and say whose they are.
        bool videoNetwork = false;
        std::string creative = "ui/ad_creative_1";
        bool testAd = false;
        // Interstitial: when the close button appears. Rewarded: the video's length.
        double seconds = 3;
        // Its buttons take no press this long after it opens.
        double ignorePressesSeconds = 0;
    };

    struct Events {
        std::function<void()> earned;             // rewarded: the video ran to its end
        std::function<void(bool earned)> closed;  // the player closed the ad
    };

    // Builds the ad under `layer` (the host's root), shown at once.
    LocalAdScreen(eng::GameObject& layer, Look look, Events events);
    ~LocalAdScreen();
    LocalAdScreen(const LocalAdScreen&) = delete;
    LocalAdScreen& operator=(const LocalAdScreen&) = delete;

    // One frame. `playSeconds` advances the countdown or video (0 while the
    // application has no focus, as a real video pauses); the other two keep the
    // pop-in animations running while the game's time scale is 0.
    void tick(double playSeconds, double unscaledSeconds, double scaledSeconds);
    // The player closed it; the host then calls finish() from its Update.
    bool closeRequested() const { return closeRequested_; }
    // Sends `closed` once and takes the ad off the screen.
    void finish();
    bool finished() const { return finished_; }

    const Look& look() const { return look_; }
    bool rewardEarned() const { return earned_; }
    double secondsLeft() const;
    // The ad's objects (null once gone), for tests and tools.
    eng::GameObject* root() const { return root_.get(); }
    eng::GameObject* closeButton() const { return close_.get(); }
    // Rewarded only: the close button of the "Reward earned!" panel (null before).
    eng::GameObject* rewardCloseButton() const { return rewardClose_.get(); }

private:
    void build(eng::GameObject& layer);
    void showReward();
    void requestClose();
    // A press on one of its buttons: none counts in its first moment.
    void pressed();
    void refresh();

    Look look_;
    Events events_;
    double played_ = 0;
    double age_ = 0;
    bool earned_ = false;
    bool closeRequested_ = false;
    bool finished_ = false;
    eng::ObjectRef root_, card_, close_, countdown_, progress_, fill_, timeLeft_, rewardPanel_, rewardClose_;
};
