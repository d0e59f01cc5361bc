// Share and rate buttons. Sharing opens the platform's share sheet where there is one
// (Android, a browser with Web Share); elsewhere the message goes to the clipboard and
// a dialog says so, or says that it could not.
// Rating opens the game's page in the app store (Android) or the store page setting.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/task.h"
#include "game/common/texts.h"

class ShareAndRate : public eng::Component {
public:
    ShareAndRate();

    void OnAndroidTextSharingClick();
    eng::Task ShareAndroidText();
    void RateUs();

    const std::string& Subject() const { return subject; }
    const std::string& Body() const { return body; }

    static constexpr const char* kBodyIntro =
        texts::N_("hey! i just downloaded this game and it is awesome do try it,");
    static constexpr const char* kChooserTitle = texts::N_("Share Via");
    static constexpr const char* kMarketPrefix = "market://details?id=";
    // What the player is told when the message went to the clipboard instead, or did not.
    static constexpr const char* kCopiedText =
        texts::N_("The message is on your clipboard:\npaste it to a friend!");
    static constexpr const char* kCopyFailedText =
        texts::N_("The message could not be copied to the clipboard.\nPlease try again.");
    static constexpr const char* kShareFailedText = texts::N_("The message could not be shared.");
    static constexpr const char* kUnavailableText = texts::N_("Sharing is not available here.");
    // The store's rating page for this app: the market prefix and the package name.
    static std::string MarketAddress();
    // Where RateUs sends the player on this platform: the market link on Android,
    // the store page setting on the desktop (which has no market app).
    static std::string RateAddress();

private:
    std::string subject;
    std::string body;
};
