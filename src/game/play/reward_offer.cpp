/*
 * Keeps a reward button's tint and caption in step with whether a rewarded ad is available,
 * touching them only when that changes.
 */
#include "game/play/reward_offer.h"

#include "game/ads/ads_manager.h"

using namespace eng;

void RewardOffer::Update() {
    const bool ready = AdsManager::Instance().IsRewardedAdAvailable();
    if (static_cast<int>(ready) == shownReady_) return;
    shownReady_ = ready;
    if (auto* img = gameObject().getComponent<Image>())
        img->color = ready ? Color{255, 255, 255, 255} : Color{150, 150, 160, 190};
    if (Text* t = label.get()) t->text = ready ? readyText : unavailableText;
}

void RewardOffer::setReadyText(std::string text) {
    readyText = std::move(text);
    // Forgetting the last state makes Update write the new caption at once.
    shownReady_ = -1;
    Update();
}
