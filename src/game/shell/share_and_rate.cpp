/*
 * Runs the share button as a coroutine that tries the platform's share sheet first and falls back
 * to the clipboard, with a dialog for each outcome of the copy. A finished or cancelled share
 * returns before the clipboard is touched. Rating waits for nothing: it picks an address for the
 * platform and opens it.
 */
#include "game/shell/share_and_rate.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/world.h"
#include "game/common/game_settings.h"
#include "game/common/links.h"
#include "game/common/texts.h"
#include "game/shell/plain_dialog.h"

using namespace eng;

// Both strings are fixed here, so a change of settings or language after construction does not
// reach them; the chooser title and the dialogs are translated at use.
ShareAndRate::ShareAndRate()
    : subject(GameSettings::Current().shareSubject),
      body(texts::tr(kBodyIntro) + " " + GameSettings::Current().storePageUrl) {}

void ShareAndRate::OnAndroidTextSharingClick() { StartCoroutine(ShareAndroidText()); }

Task ShareAndRate::ShareAndroidText() {
    using Status = PlatformResult::Status;
    co_await EndOfFrame{};
    Backend& platform = world().backend();
    // Either may answer in a later frame (the browser's promises); the player hears
    // what became of it, never a success that was not one.
    const PlatformResultPtr shared = platform.shareText(subject, body, texts::tr(kChooserTitle));
    co_await shared->settled();
    if (shared->status() == Status::Done) {
        Log::info("Share: the share sheet took the message");
        co_return;
    }
    if (shared->status() == Status::Cancelled) co_return;  // the player closed the sheet
    if (shared->status() == Status::Failed)
        Log::error("Share: the share sheet failed (" + Log::quoted(shared->why()) + "); copying instead");
    // No share sheet here: the clipboard carries the message instead.
    const PlatformResultPtr copied = platform.copyText(subject + "\n" + body);
    co_await copied->settled();
    switch (copied->status()) {
        case Status::Done:
            Log::info("Share: message copied to the clipboard");
            PlainDialog::ShowMessage(texts::tr(kCopiedText), nullptr);
            break;
        case Status::Unavailable:
            // With no clipboard either, the sheet's own result picks the words: Failed gives
            // kShareFailedText, while a sheet that was not there gives kUnavailableText.
            PlainDialog::ShowMessage(
                texts::tr(shared->status() == Status::Failed ? kShareFailedText : kUnavailableText), nullptr);
            break;
        // Takes a copy that ended Cancelled as well as Failed, so the player still hears that
        // nothing was copied.
        default:
            Log::error("Share: the message could not be copied to the clipboard (" +
                       Log::quoted(copied->why()) + ")");
            PlainDialog::ShowMessage(texts::tr(kCopyFailedText), nullptr);
            break;
    }
}

std::string ShareAndRate::MarketAddress() { return std::string(kMarketPrefix) + platform::applicationId(); }

std::string ShareAndRate::RateAddress() {
    return platform::marketLinks() ? MarketAddress() : GameSettings::Current().storePageUrl;
}

void ShareAndRate::RateUs() { links::Open(RateAddress()); }
