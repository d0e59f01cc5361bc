#include "game/shell/rewarded_ad_dialogs.h"

#include "engine/task.h"
#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_manager_settings.h"
#include "game/common/texts.h"
#include "game/shell/plain_dialog.h"

using namespace eng;

namespace rewarded {

namespace {

void noVideo() { PlainDialog::ShowMessage(texts::tr(kNoVideoText), nullptr); }

// Lives on the loading overlay: the wait ends with it (a scene load, say).
class RewardedAdWait : public Component {
public:
    std::function<void()> showAd;

    Task Wait() {
        const double until = world().time().realtimeSinceStartup + kFetchTimeout;
        AdsManager& ads = AdsManager::Instance();
        while (true) {
            co_await NextFrame{};
            if (ads.CanShowRewardedAdNow()) break;
            // The fetch failed with no stand-in ready (the manager asks again on the
            // next show), or it took too long.
            if (ads.shouldRequestRewarded || world().time().realtimeSinceStartup + 1e-6 >= until) {
                close();
                noVideo();
                co_return;
            }
        }
        auto show = std::move(showAd);
        close();
        if (show) show();
    }

private:
    void close() {
        if (auto* overlay = gameObject().getComponent<PlainLoading>()) overlay->Hide();
    }
};

}  // namespace

void ShowWhenReady(std::function<void()> showAd) {
    AdsManager& ads = AdsManager::Instance();
    if (ads.CanShowRewardedAdNow()) {
        if (showAd) showAd();
        return;
    }
    if (!AdsManagerSettings::IsRewardedAdEnabled()) {
        noVideo();
        return;
    }
    // Nothing is loading after a failed fetch: ask again now.
    if (ads.shouldRequestRewarded) ads.RequestRewardedAd();
    PlainLoading* overlay = PlainLoading::Create();
    if (!overlay) {
        noVideo();
        return;
    }
    overlay->Show(texts::tr(kLoadingText));
    auto* wait = overlay->gameObject().addComponent<RewardedAdWait>();
    wait->showAd = std::move(showAd);
    wait->StartCoroutine(wait->Wait());
}

}  // namespace rewarded
