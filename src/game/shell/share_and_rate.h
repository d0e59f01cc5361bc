// Share and rate buttons. Sharing opens the platform's share sheet where there is one
// (Android); on the desktop the message goes to the clipboard and a dialog says so.
// Rating opens the game's page in the app store (Android) or the store page setting.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/task.h"

class ShareAndRate : public eng::Component {
public:
    ShareAndRate();

    void OnAndroidTextSharingClick();
    eng::Task ShareAndroidText();
    void RateUs();

    const std::string& Subject() const { return subject; }
    const std::string& Body() const { return body; }

    static constexpr const char* kBodyIntro = "hey! i just downloaded this game and it is awesome do try it,";
    static constexpr const char* kChooserTitle = "Share Via";
    static constexpr const char* kMarketPrefix = "market://details?id=";
    // The store's rating page for this app: the market prefix and the package name.
    static std::string MarketAddress();
    // Where RateUs sends the player on this platform: the market link on Android,
    // the store page setting on the desktop (which has no market app).
    static std::string RateAddress();

private:
    std::string subject;
    std::string body;
};
