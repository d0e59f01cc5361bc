// The screen-flow object: owns the panels of the game scene, fills the loading bar,
// carries out the menu and pause buttons, reloads the scene and reads the back key.
#pragma once
#include <functional>
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/task.h"
#include "engine/ui.h"
#include "game/common/daily_code.h"

class SoundsManager;

class CanvasManager : public eng::Component {
public:
    eng::ObjectRef Loading;
    eng::ObjectRef MainMenuPanel;
    eng::ObjectRef QuitPanel;
    eng::ObjectRef SettingPanel;
    eng::ObjectRef GamePlayPanel;
    eng::ObjectRef pausepanel;
    eng::ObjectRef winpanel;
    eng::ObjectRef failpanel;
    // The daily board's result (won or lost, scored or practice, or a replay's verdict).
    eng::ObjectRef dailypanel;
    eng::ObjectRef privacypanel;
    eng::ObjectRef updatepanel;
    eng::ObjectRef store;
    eng::Handle<eng::Text> TotalCoins;
    eng::Handle<eng::Text> TotalCoinsStore;
    eng::Handle<eng::Text> LevelNumber;
    eng::SpriteRef selected;
    eng::SpriteRef unselected;
    eng::ObjectRef SVShop;
    eng::ObjectRef SVGold;
    eng::ObjectRef loadingbar;
    // The offer of more of a booster at zero, over play: it covers the board, and the
    // back key closes it.
    eng::ObjectRef boosterOffer;
    // The credits, over the settings: the back key closes them first.
    eng::ObjectRef CreditsPanel;
    // Game-wide (in the game's context, surviving scene loads): start-up is over; the
    // bar is full and the wait for the loading interstitial has begun. Never cleared
    // while the game lives.
    static bool& StartedDone();
    static bool& flag();
    // Set by Retry and Next: the scene they reload opens on a board that waits its moment.
    static bool& reloadedIntoPlay();
    // Set by Relabel for the rebuilt scene: the settings open at once.
    static bool& reopenSettings();
    // Pause and Resume stop and start the level clock through this, set by the scene
    // that holds the level controller: the screen flow sits below the level's floor.
    std::function<void(bool running)> setClockRunning;
    // Whether the level's end is under way (its result panel a moment away), set by the
    // same scene. No pause then: the result would come over the pause panel, and a Home
    // pressed there would walk away from a win not yet counted.
    std::function<bool()> levelEnding;

    void Awake() override;
    // Every frame: the start-up display, the loading bar, the back key.
    void Update() override;
    void constructor();
    eng::Task IfAdIsTakingTime();
    void StartButton();
    // The day's daily board: the scene is built again around it, straight into play.
    void DailyButton();
    // The daily board of a code's day, its taps played from the code.
    void ReplayCode(const daily::ResultCode& code);
    void SetingButon();
    void Pause();
    void Resume();
    // A revive closes the fail panel. True when play goes on at once; false with the
    // pause panel open (Pause pressed in the fail's wait): the board stays behind it
    // and the clock waits for Resume.
    bool Revive();
    void Retry();
    void Home();
    // The screen again in the language just chosen: the menu's scene rebuilt, its
    // settings open again as they were.
    void Relabel();
    void Next();
    void RateUs();
    void PrivacyPolicy();
    void Share();
    void MoreGames();
    void Quit();
    void Store();
    void Goldstore();
    void TestingFunc();
    // The dialog's words for a link that did not open.
    static std::string LinkFailureText(const eng::platform::FailedUrl& failure);
    // The ad manager reports that the loading interstitial finished or failed.
    void OnLoadingInterstitialDone();

    // The board's tiles take a press only once the level has been in sight, with
    // nothing over it, for this long of real time: the second click of a double
    // click on Play, Next or Retry lands on the new screen and must not take a tile.
    static constexpr double kBoardSettleSeconds = 0.35;
    // The board is in sight and has been for that moment.
    bool BoardTakesPresses() const;
    // The gameplay panel is up with nothing over it (no panel, dialog or full-screen ad).
    bool BoardInSight() const { return boardInSight(); }

private:
    void applyBackKey();
    // Pause with or without the pause's interstitial.
    void pause(bool withAd);
    // Whether the window had input focus at the last frame.
    bool hadFocus = true;
    // Links that did not open since the last frame say so in a dialog.
    void sayFailedLinks();
    // Start-up is over: the main menu replaces the loading panel.
    void EndStartup();
    void showStoreTab(bool gold);
    // The gameplay panel is up with nothing over it (no panel, dialog or full-screen ad).
    bool boardInSight() const;
    // Every frame: a change of what covers the board ends the press in progress and,
    // when the board comes back into sight, starts its moment again.
    void watchBoard();
    bool boardWasInSight = false;
    double boardSettlesAt = 0;
    // A reload was asked for in this frame: a second tap before it happens (Retry
    // twice on the win panel, say) must not take the level down twice.
    bool reloading = false;
    // Retry, Next and Home: false when a reload is already on its way.
    bool beginReload();
    // Retry and Next: the reloaded scene opens straight into play.
    void reloadIntoPlay();
    eng::Handle<SoundsManager> soundmanagerscript;
    // The banner waits for the privacy notice to be accepted.
    bool bannerWaits = false;
    void showBannerOnceAccepted();
};

// Shows a panel and its "Image" child.
void ShowPanel(const eng::ObjectRef& panel);
// Shows just the panel's "Image" child.
void ShowImage(const eng::ObjectRef& panel);
// Hides a panel (its "Image" child keeps its state).
void HidePanel(const eng::ObjectRef& panel);
// Shown with all its parents.
bool IsShown(const eng::ObjectRef& panel);
