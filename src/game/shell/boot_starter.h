// The boot scene's starter: starts advertising, holds the splash, opens the game.
// (Its class name differs from the ad manager's only in case, hence the file name.)
#pragma once
#include "engine/object.h"
#include "engine/task.h"

class Adsmanager : public eng::Component {
public:
    // Scene-set values.
    float splashSeconds = 2.5f;
    int gameScene = 1;

    void Awake() override { StartCoroutine(Boot()); }

private:
    eng::Task Boot();
};

namespace shell {

// A run that opens straight into play on `level` (the developer option --level):
// the first-run values when they were never written, the level (0 keeps the stored
// one), and the one-time start-up steps done at once, as if the loading
// interstitial had taken too long.
// Call before the game scene loads; then StartLevelMusic once it has.
void PrepareStraightIntoPlay(int level);
// The analytics start-up, once per process: the boot scene's, or the one above.
void StartAnalytics(eng::World& world);
void StartLevelMusic(eng::World& world);

}  // namespace shell
