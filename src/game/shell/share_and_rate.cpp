#include "game/shell/share_and_rate.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/world.h"
#include "game/common/game_settings.h"
#include "game/common/links.h"
#include "game/shell/plain_dialog.h"

using namespace eng;

ShareAndRate::ShareAndRate()
    : subject(GameSettings::Current().shareSubject),
      body(std::string(kBodyIntro) + " " + GameSettings::Current().storePageUrl) {}

void ShareAndRate::OnAndroidTextSharingClick() { StartCoroutine(ShareAndroidText()); }

Task ShareAndRate::ShareAndroidText() {
    co_await EndOfFrame{};
    Backend& platform = world().backend();
    if (platform.shareText(subject, body, kChooserTitle)) co_return;
    // No share sheet here: the clipboard carries the message instead.
    if (platform.setClipboardText(subject + "\n" + body)) {
        Log::info("Share: message copied to the clipboard");
        PlainDialog::ShowMessage("The message is on your clipboard:\npaste it to a friend!", nullptr);
    } else {
        PlainDialog::ShowMessage("Sharing is not available here.", nullptr);
    }
}

std::string ShareAndRate::MarketAddress() { return std::string(kMarketPrefix) + platform::applicationId(); }

std::string ShareAndRate::RateAddress() {
    return platform::marketLinks() ? MarketAddress() : GameSettings::Current().storePageUrl;
}

void ShareAndRate::RateUs() { links::Open(RateAddress()); }
