#include "game/shell/rewarded_ad_dialogs.h"

#include <memory>

#include "engine/task.h"
#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_manager_settings.h"
#include "game/shell/plain_dialog.h"

using namespace eng;

namespace rewarded {

namespace {

void noVideo() { PlainDialog::ShowMessage(kNoVideoText, nullptr); }

// Shows the ad; a failure reported during the call itself (nothing could be shown)
// becomes the dialog, every later result goes to the caller.
void showNow(const RewardedAdEvent& onResult) {
    auto showing = std::make_shared<bool>(true);
    auto failedAtOnce = std::make_shared<bool>(false);
    AdsManager::Instance().ShowRewardedAd([onResult, showing, failedAtOnce](RewardedAdResult r, const std::string& m) {
        if (*showing && r == RewardedAdResult::Failed) {
            *failedAtOnce = true;
            return;
        }
        if (onResult) onResult(r, m);
    });
    *showing = false;
    if (*failedAtOnce) noVideo();
}

// Lives on the loading overlay: the wait ends with it (a scene load, say).
class RewardedAdWait : public Component {
public:
    RewardedAdEvent onResult;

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
        RewardedAdEvent done = onResult;
        close();
        showNow(done);
    }

private:
    void close() {
        if (auto* overlay = gameObject().getComponent<PlainLoading>()) overlay->Hide();
    }
};

}  // namespace

void ShowWithDialogs(RewardedAdEvent onResult) {
    AdsManager& ads = AdsManager::Instance();
    if (ads.CanShowRewardedAdNow()) {
        showNow(onResult);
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
        showNow(onResult);
        return;
    }
    overlay->Show(kLoadingText);
    auto* wait = overlay->gameObject().addComponent<RewardedAdWait>();
    wait->onResult = std::move(onResult);
    wait->StartCoroutine(wait->Wait());
}

}  // namespace rewarded
