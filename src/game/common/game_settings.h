// The game's settings file: web addresses, the publisher id, the share texts and the
// analytics switch. Shipped as the data asset "GameSettings"; `--settings FILE` reads
// another file and `--services URL` points every web service at one base address.
#pragma once
#include <optional>
#include <string>

struct GameSettings {
    // Base addresses of the web services (no trailing "/"); empty keeps that feature offline.
    std::string versionServiceUrl;
    std::string houseAdServiceUrl;
    // Pages the game opens in the browser.
    std::string privacyPolicyUrl = "https://tiletrio.example/privacy";
    std::string moreGamesUrl = "https://tiletrio.example/games";
    std::string storePageUrl = "https://tiletrio.example/store";
    // The house-ad service's publisher id: 30 lowercase hexadecimal characters.
    std::string publisherId = "11992cf3ff6acd05498dde27d24f62";
    std::string shareSubject = "Tile Trio";
    std::string shareMessage = "Match three alike tiles with me in Tile Trio!";
    // Local analytics (first-open and session-start events kept in the data directory).
    bool analyticsEnabled = true;

    // The settings in force in this game (kept in its context): loaded on first use,
    // from the asset or the file given to LoadFrom. A file that cannot be read or is
    // not valid gives one error line and the defaults.
    static const GameSettings& Current();
    static void LoadFrom(const std::string& path);
    // Every service base address at once (a loopback test server, say); applies on
    // top of whatever file is loaded. Empty clears the override.
    static void OverrideServices(const std::string& baseUrl);

    // Keys starting with "_" are comments; an unknown key or a value of the wrong
    // type rejects the whole text, naming the key in `error`.
    static std::optional<GameSettings> Parse(const std::string& text, std::string& error);
};
