// The screen-flow object: panels around the level, start-up, the back key and the
// scene reloads.
#include "game/shell/canvas_manager.h"

#include <algorithm>
#include <cstdint>

#include "engine/focus.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/saturating.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/common/daily_run.h"
#include "game/common/game_context.h"
#include "game/common/game_settings.h"
#include "game/common/links.h"
#include "game/common/prefs.h"
#include "game/common/texts.h"
#include "game/common/wallet.h"
#include "game/shell/ask_dialog.h"
#include "game/shell/plain_dialog.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

namespace {
struct StartUpFlags {
    bool StartedDone = false;
    bool flag = false;
    bool reloadedIntoPlay = false;
    bool reopenSettings = false;
};
StartUpFlags& startUp() { return GameContext::current().get<StartUpFlags>(); }
}  // namespace

bool& CanvasManager::StartedDone() { return startUp().StartedDone; }
bool& CanvasManager::flag() { return startUp().flag; }
bool& CanvasManager::reloadedIntoPlay() { return startUp().reloadedIntoPlay; }

void ShowImage(const ObjectRef& panel) {
    if (!panel) return;
    if (GameObject* img = panel->findChild("Image")) img->setActive(true);
}

void ShowPanel(const ObjectRef& panel) {
    if (!panel) return;
    ShowImage(panel);
    panel->setActive(true);
}

void HidePanel(const ObjectRef& panel) {
    if (panel) panel->setActive(false);
}

bool IsShown(const ObjectRef& panel) { return panel && panel->activeInHierarchy(); }

namespace {
void hideImage(const ObjectRef& panel) {
    if (!panel) return;
    if (GameObject* img = panel->findChild("Image")) img->setActive(false);
}
}  // namespace

void CanvasManager::Awake() {
    if (prefs::GetInt(keys::Restarted) == 1) {
        prefs::SetInt(keys::Restarted, 0);
        StartButton();
    }
    constructor();
    // A first run shows the privacy notice before this: no ad until it is accepted.
    bannerWaits = true;
    showBannerOnceAccepted();
    soundmanagerscript = Handle<SoundsManager>(world().findComponent<SoundsManager>(true));
    // A full-screen ad over live play must neither drain the clock nor let the
    // level be lost behind it: scaled time stands still while one is up.
    Handle<CanvasManager> self(this);
    world().holdScaledTime = [self] {
        return self && IsShown(self->GamePlayPanel) && AdsManager::Instance().IsShowingFullScreenAd();
    };
    // The board has a highlight of its own (KeyboardPlay): the focus ring leaves it the keys.
    world().focus().standAside = [self] { return self && self->boardInSight(); };
    // A level opened by Retry or Next follows the press that asked for it; one
    // opened straight into play by the process itself is ready at once.
    boardWasInSight = boardInSight();
    hadFocus = world().hasFocus();
    if (reloadedIntoPlay()) boardSettlesAt = world().time().realtimeSinceStartup + kBoardSettleSeconds;
    reloadedIntoPlay() = false;
    if (reopenSettings()) {
        reopenSettings() = false;
        ShowPanel(SettingPanel);
    }
}

bool& CanvasManager::reopenSettings() { return startUp().reopenSettings; }

void CanvasManager::Relabel() {
    if (!beginReload()) return;
    // Only the menu offers the choice: no level is under way, and the music plays on.
    reopenSettings() = true;
    world().loadScene(world().activeSceneName());
}

bool CanvasManager::boardInSight() const {
    if (!IsShown(GamePlayPanel)) return false;
    GameObject* img = GamePlayPanel->findChild("Image");
    if (!img || !img->activeInHierarchy()) return false;
    for (const ObjectRef* over :
         {&pausepanel, &winpanel, &failpanel, &dailypanel, &store, &SettingPanel, &QuitPanel, &boosterOffer})
        if (IsShown(*over)) return false;
    return !AdsManager::Instance().IsShowingFullScreenAd() && !PlainDialog::AnyShown() &&
           !AskDialog::AnyShown() && !PlainLoading::AnyShown();
}

void CanvasManager::watchBoard() {
    const bool inSight = boardInSight();
    if (inSight == boardWasInSight) return;
    boardWasInSight = inSight;
    // A press that began on the screen before the change ends with it.
    world().endPress();
    if (inSight) boardSettlesAt = world().time().realtimeSinceStartup + kBoardSettleSeconds;
}

bool CanvasManager::BoardTakesPresses() const {
    // What changed in this frame's input phase (Play, say) counts from this frame's
    // end: until then the board was not in sight.
    return boardWasInSight && boardInSight() && world().time().realtimeSinceStartup + 1e-9 >= boardSettlesAt;
}

void CanvasManager::showBannerOnceAccepted() {
    if (!bannerWaits || IsShown(privacypanel)) return;
    bannerWaits = false;
    AdsManager::Instance().ShowBanner();
}

void CanvasManager::Update() {
    showBannerOnceAccepted();
    if (StartedDone()) {
        if (Loading) Loading->setActive(false);
        if (MainMenuPanel) MainMenuPanel->setActive(true);
    } else if (!flag() && IsShown(Loading) && !IsShown(privacypanel) && !IsShown(updatepanel)) {
        Image* bar = loadingbar ? loadingbar->getComponent<Image>() : nullptr;
        if (bar && bar->fillAmount() < 1) {
            bar->setFillAmount(bar->fillAmount() + static_cast<float>(world().time().deltaTime) * 0.5f);
        } else {
            flag() = true;
            StartCoroutine(IfAdIsTakingTime());
            // The listener list lives as long as the ad manager: this one checks
            // that its screen-flow object still exists.
            Handle<CanvasManager> self(this);
            AdsManager::Instance().OnLoadingInterstitialDidFinishOrFail.add([self] {
                if (self) self->OnLoadingInterstitialDone();
            });
        }
    }
    if (world().backKeyUp()) applyBackKey();
    // A level left for another window, the home screen or a call pauses by itself: its
    // clock would drain while nobody looks. No interstitial for a pause nobody pressed.
    // Under a panel, a dialog or an ad the clock already stands.
    const bool focused = world().hasFocus();
    if (hadFocus && !focused && boardInSight()) pause(false);
    hadFocus = focused;
    sayFailedLinks();
    watchBoard();
}

std::string CanvasManager::LinkFailureText(const platform::FailedUrl& failure) {
    if (failure.why == platform::UrlFailure::Refused)
        return texts::tr("This link could not be opened:\nthe game opens web links only.");
    // The address, so the player can type it into a browser elsewhere; a long one is
    // cut to fit a line of the dialog.
    constexpr size_t kLine = 34;
    std::string url = Log::printable(failure.url);
    if (url.size() > kLine) url = url.substr(0, kLine - 3) + "...";
    return texts::fill(texts::tr("This link could not be opened:\nno web browser was found.\n{address}"),
                       {{"address", url}});
}

void CanvasManager::sayFailedLinks() {
    const std::vector<platform::FailedUrl> failed = platform::takeUrlFailures();
    // Several in one frame (a press repeated, say) make one dialog, for the latest.
    if (!failed.empty()) PlainDialog::ShowMessage(LinkFailureText(failed.back()), nullptr);
}

void CanvasManager::applyBackKey() {
    // The back key belongs to a full-screen ad while one is up.
    if (AdsManager::Instance().IsShowingFullScreenAd()) return;
    // Then to a dialog (it closes, as its OK would) or a loading overlay.
    if (PlainDialog::CloseTopmost() || PlainLoading::AnyShown() || AskDialog::BackTopmost()) return;
    // Then to the booster offer over play, which it closes as its X would.
    if (IsShown(boosterOffer)) {
        HidePanel(boosterOffer);
        return;
    }
    // The quit confirmation closes as its Stay would, back to what it was asked over.
    if (IsShown(QuitPanel)) {
        HidePanel(QuitPanel);
        return;
    }
    // The credits go back to the settings under them.
    if (IsShown(CreditsPanel)) {
        HidePanel(CreditsPanel);
        return;
    }
    // A finished level is not paused: the pause panel's Resume would restart the
    // clock of a level already won or lost.
    const bool inPlay = IsShown(GamePlayPanel) && !IsShown(pausepanel) && !IsShown(winpanel) &&
                        !IsShown(failpanel) && !IsShown(dailypanel);
    // In play while the level ends, the key waits for the result panel: neither the
    // pause nor the quit confirmation may come up under it.
    if (inPlay && levelEnding && levelEnding()) return;
    // Each rule sees the panels as the rules before it left them. In play the menu
    // is still shown under the board, so the key both pauses and asks to quit: the
    // confirmation over the pause panel is the one the player asked for.
    if (IsShown(MainMenuPanel) && !IsShown(QuitPanel) && !IsShown(SettingPanel) && !IsShown(store))
        ShowPanel(QuitPanel);
    if (IsShown(SettingPanel)) {
        HidePanel(SettingPanel);
        ShowImage(MainMenuPanel);
    }
    if (inPlay) Pause();
    if (IsShown(store)) {
        HidePanel(store);
        ShowImage(MainMenuPanel);
    }
}

void CanvasManager::EndStartup() {
    StartedDone() = true;
    HidePanel(Loading);
    if (MainMenuPanel) MainMenuPanel->setActive(true);
}

void CanvasManager::OnLoadingInterstitialDone() {
    AdsManager::Instance().RequestRewardedAd();
    EndStartup();
}

Task CanvasManager::IfAdIsTakingTime() {
    co_await WaitForSeconds{5};
    if (!IsShown(Loading)) co_return;
    AdsManager& ads = AdsManager::Instance();
    ads.isLoadingInterstitial = false;
    ads.RequestRewardedAd();
    EndStartup();
}

void CanvasManager::constructor() {
    if (LevelNumber)
        LevelNumber->text = texts::fill(texts::tr("Level\n{level}"), {{"level", prefs::GetInt(keys::Level)}});
}

void CanvasManager::StartButton() {
    HidePanel(MainMenuPanel);
    ShowPanel(GamePlayPanel);
    if (SoundsManager* sm = soundmanagerscript.get()) PlayOn(sm->BG, sm->GameBG);
}

void CanvasManager::SetingButon() { ShowPanel(SettingPanel); }

void CanvasManager::Pause() { pause(true); }

void CanvasManager::pause(bool withAd) {
    if (levelEnding && levelEnding()) return;
    if (withAd) {
        AdsManager& ads = AdsManager::Instance();
        ads.NoteMoment(AdMoment::Pause);
        ads.ShowIntersitial();
    }
    ShowPanel(pausepanel);
    if (setClockRunning) setClockRunning(false);
    // The board goes out of sight while the clock stands; Resume brings it back
    // with its 0.5-second animation.
    hideImage(GamePlayPanel);
}

void CanvasManager::Resume() {
    world().time().timeScale = 1;
    HidePanel(pausepanel);
    if (GamePlayPanel)
        if (GameObject* img = GamePlayPanel->findChild("Image")) {
            if (auto* tw = img->getComponent<TweenAnimation>()) tw->setDuration(0.5f);
            img->setActive(true);
        }
    if (setClockRunning) setClockRunning(true);
}

bool CanvasManager::Revive() {
    HidePanel(failpanel);
    if (IsShown(pausepanel)) return false;
    ShowImage(GamePlayPanel);
    return true;
}

bool CanvasManager::beginReload() {
    if (reloading) return false;
    reloading = true;
    world().time().timeScale = 1;
    return true;
}

void CanvasManager::reloadIntoPlay() {
    // The reloaded scene's screen flow reads it and goes straight to play.
    prefs::SetInt(keys::Restarted, 1);
    reloadedIntoPlay() = true;
    world().loadScene(world().activeSceneName());
    if (SoundsManager* sm = soundmanagerscript.get()) PlayOn(sm->BG, sm->GameBG);
}

void CanvasManager::DailyButton() {
    if (!beginReload()) return;
    DailyRun::current().requested = true;
    reloadIntoPlay();
}

void CanvasManager::ReplayCode(const daily::ResultCode& code) {
    if (!beginReload()) return;
    DailyRun::current().replayRequested = code;
    reloadIntoPlay();
}

void CanvasManager::Retry() {
    if (!beginReload()) return;
    if (IsShown(winpanel))
        prefs::SetInt(keys::Level, std::max(1, saturatingAdd(prefs::GetInt(keys::Level), -1)));
    reloadIntoPlay();
}

void CanvasManager::Home() {
    if (!beginReload()) return;
    world().loadScene(world().activeSceneName());
    if (SoundsManager* sm = soundmanagerscript.get())
        if (AudioSource* bg = sm->BG.get()) {
            bg->clip = sm->MainMenu;
            // The player loops: left running it would keep the level's music on the
            // menu. Stopped, the reloaded scene starts the menu music a second later.
            bg->stop();
        }
}

void CanvasManager::Next() {
    if (!beginReload()) return;
    reloadIntoPlay();
}

void CanvasManager::RateUs() {}

void CanvasManager::PrivacyPolicy() {
    const std::string& url = GameSettings::Current().privacyPolicyUrl;
    if (!links::Open(url)) Log::error("Cannot open the privacy policy at '" + Log::quoted(url) + "'");
}

void CanvasManager::Share() { Log::info("Share"); }

void CanvasManager::MoreGames() {
    const std::string& url = GameSettings::Current().moreGamesUrl;
    if (!links::Open(url)) Log::error("Cannot open the developer's page at '" + Log::quoted(url) + "'");
}

void CanvasManager::Quit() { world().requestQuit(); }

void CanvasManager::showStoreTab(bool gold) {
    ShowPanel(store);
    GameObject* bg = store ? store->findChild("BG") : nullptr;
    auto tab = [bg](const char* name) -> Image* {
        GameObject* t = bg ? bg->findChild(name) : nullptr;
        return t ? t->getComponent<Image>() : nullptr;
    };
    if (Image* shop = tab("Shop")) shop->sprite = gold ? unselected : selected;
    if (Image* g = tab("Gold")) g->sprite = gold ? selected : unselected;
    if (SVShop) SVShop->setActive(!gold);
    if (SVGold) SVGold->setActive(gold);
}

void CanvasManager::Store() {
    showStoreTab(false);
    Log::info("Store");
}

void CanvasManager::Goldstore() { showStoreTab(true); }

namespace {
void addStored(const std::string& key, int32_t amount) {
    prefs::SetInt(key, saturatingAdd(prefs::GetInt(key), amount));
}
}  // namespace

void CanvasManager::TestingFunc() {
    addStored(keys::Undo, 10);
    addStored(keys::Shuffle, 10);
    addStored(keys::Hint, 10);
    Wallet::Add(1000);
}
