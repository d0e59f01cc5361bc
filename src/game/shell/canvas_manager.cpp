// The screen-flow object: panels around the level, and the scene reloads.
#include "game/shell/canvas_manager.h"

#include <algorithm>

#include "engine/saturating.h"
#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/board/game_manager.h"
#include "game/shell/prefs.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

bool CanvasManager::StartedDone = false;
bool CanvasManager::flag = false;

void ShowImage(const ObjectRef& panel) {
    if (!panel) return;
    if (GameObject* img = panel->findChild("Image")) img->setActive(true);
}

void ShowPanel(const ObjectRef& panel) {
    if (!panel) return;
    ShowImage(panel);
    panel->setActive(true);
}

void CanvasManager::Awake() {
    if (prefs::GetInt("Restarted") == 1) prefs::SetInt("Restarted", 0);
    // Until the menus arrive the scene opens straight into play.
    StartButton();
    constructor();
    AdsManager::Instance().ShowBanner();
    soundmanagerscript = Handle<SoundsManager>(world().findComponent<SoundsManager>());
    // Until the loading bar arrives, start-up ends as if the bar were already full.
    if (!flag) {
        flag = true;
        StartCoroutine(IfAdIsTakingTime());
        Handle<CanvasManager> self(this);
        // Listeners stay registered for the whole process: this one checks that its
        // screen-flow object still exists.
        AdsManager::Instance().OnLoadingInterstitialDidFinishOrFail.add([self] {
            if (self) self->OnLoadingInterstitialDone();
        });
    }
}

namespace {
bool shown(const ObjectRef& o) { return o && o->activeInHierarchy(); }
}  // namespace

void CanvasManager::Update() {
    if (!world().backKeyUp()) return;
    // Each rule sees the panels as the rules before it left them.
    if (shown(MainMenuPanel) && !shown(QuitPanel) && !shown(SettingPanel) && !shown(store)) ShowPanel(QuitPanel);
    if (shown(SettingPanel)) {
        SettingPanel->setActive(false);
        ShowImage(MainMenuPanel);
    }
    if (shown(GamePlayPanel) && !shown(pausepanel)) Pause();
    if (shown(store)) {
        store->setActive(false);
        ShowImage(MainMenuPanel);
    }
}

void CanvasManager::EndStartup() {
    StartedDone = true;
    if (Loading) Loading->setActive(false);
    if (MainMenuPanel) MainMenuPanel->setActive(true);
}

void CanvasManager::OnLoadingInterstitialDone() {
    AdsManager::Instance().RequestRewardedAd();
    EndStartup();
}

Task CanvasManager::IfAdIsTakingTime() {
    co_await WaitForSeconds{5};
    // Without a loading panel, start-up counts as loading until it has ended.
    const bool loading = Loading ? Loading->activeInHierarchy() : !StartedDone;
    if (!loading) co_return;
    AdsManager& ads = AdsManager::Instance();
    ads.isLoadingInterstitial = false;
    ads.RequestRewardedAd();
    EndStartup();
}

void CanvasManager::constructor() {
    const std::string coins = std::to_string(prefs::GetInt("TotalCoins"));
    if (TotalCoins) TotalCoins->text = coins;
    if (TotalCoinsStore) TotalCoinsStore->text = coins;
    if (LevelNumber) LevelNumber->text = std::to_string(prefs::GetInt("Level")) + "\nLevel";
}

void CanvasManager::StartButton() {
    if (MainMenuPanel) MainMenuPanel->setActive(false);
    ShowPanel(GamePlayPanel);
    if (SoundsManager* sm = soundmanagerscript.get()) PlayOn(sm->BG, sm->GameBG);
}

void CanvasManager::Pause() {
    AdsManager::Instance().ShowIntersitial();
    ShowPanel(pausepanel);
    if (auto* gm = world().findComponent<GameManager>()) gm->TimeCountdownStart = false;
}

void CanvasManager::Resume() {
    world().time().timeScale = 1;
    if (pausepanel) pausepanel->setActive(false);
    if (GamePlayPanel)
        if (GameObject* img = GamePlayPanel->findChild("Image")) {
            if (auto* tw = img->getComponent<TweenAnimation>()) tw->setDuration(0.5f);
            img->setActive(true);
        }
    if (auto* gm = world().findComponent<GameManager>()) gm->TimeCountdownStart = true;
}

void CanvasManager::Retry() {
    world().time().timeScale = 1;
    prefs::SetInt("Restarted", 1);
    if (winpanel && winpanel->activeInHierarchy()) prefs::SetInt("Level", std::max(1, saturatingAdd(prefs::GetInt("Level"), -1)));
    world().loadScene(world().activeSceneName());
    if (SoundsManager* sm = soundmanagerscript.get()) PlayOn(sm->BG, sm->GameBG);
}

void CanvasManager::Home() {
    world().time().timeScale = 1;
    world().loadScene(world().activeSceneName());
    if (SoundsManager* sm = soundmanagerscript.get())
        if (AudioSource* bg = sm->BG.get()) bg->clip = sm->MainMenu;
}

void CanvasManager::Next() {
    world().time().timeScale = 1;
    prefs::SetInt("Restarted", 1);
    world().loadScene(world().activeSceneName());
    if (SoundsManager* sm = soundmanagerscript.get()) PlayOn(sm->BG, sm->GameBG);
}
