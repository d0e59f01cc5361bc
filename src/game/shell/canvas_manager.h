// The screen-flow object: owns the panels of the game scene.
#pragma once
#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui.h"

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
    static bool StartedDone;
    static bool flag;

    void Awake() override;
    // Every frame: the back key (the start-up display and loading bar come with the menus).
    void Update() override;
    void constructor();
    void StartButton();
    void Pause();
    void Resume();
    void Retry();
    void Home();
    void Next();
    // The ad manager reports that the loading interstitial finished or failed.
    void OnLoadingInterstitialDone();
    eng::Task IfAdIsTakingTime();

private:
    // Start-up is over: the main menu replaces the loading panel.
    void EndStartup();
    eng::Handle<SoundsManager> soundmanagerscript;
};

// Shows a panel and its "Image" child.
void ShowPanel(const eng::ObjectRef& panel);
// Shows just the panel's "Image" child.
void ShowImage(const eng::ObjectRef& panel);
