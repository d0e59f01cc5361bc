/*
 * Supplies the game's settings, read from a JSON text on first use and cached in the GameContext.
 * Current() loads when the cache is empty; LoadFrom and OverrideServices only record where to look
 * and clear the cache, so their effect comes with the next Current(). Parse is strict and rejects
 * the whole text on the first problem, while loading logs the failure and carries on with the
 * defaults.
 */
#include "game/common/game_settings.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"
#include "game/common/game_context.h"

namespace {

constexpr const char* kAssetPath = "GameSettings";

struct Source {
    std::optional<std::string> overridePath;
    // One base address that stands in for both the version service and the house ad service.
    std::optional<std::string> servicesOverride;
    std::optional<GameSettings> loaded;
};
Source& source() { return GameContext::current().get<Source>(); }

// Takes off every slash at the end, not just one; a text of slashes alone becomes empty.
std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

GameSettings load() {
    const std::optional<std::string>& overridePath = source().overridePath;
    const std::optional<std::string>& servicesOverride = source().servicesOverride;
    // From here on this string hides the function source(), so both overrides have to be fetched
    // above it.
    std::string source;
    std::optional<std::string> text;
    if (overridePath) {
        source = "'" + *overridePath + "'";
        text = eng::Resources::loadTextFile(*overridePath);
    } else {
        source = std::string("the data asset \"") + kAssetPath + "\"";
        text = eng::Resources::loadText(kAssetPath);
    }
    GameSettings s;
    if (!text) {
        eng::Log::error("Game settings: cannot read " + source + "; using the defaults");
    } else {
        std::string error;
        // Parse fills an object of its own, so a file that fails halfway leaves s at its defaults
        // rather than partly set.
        if (auto parsed = GameSettings::Parse(*text, error))
            s = std::move(*parsed);
        else
            eng::Log::error("Game settings in " + source + " are not valid (" + error +
                            "); using the defaults");
    }
    // Applied after the file so that it wins over the file's addresses, and it holds even when the
    // file could not be read. It comes before the trimming so that an override ending in a slash
    // is trimmed too.
    if (servicesOverride) s.versionServiceUrl = s.houseAdServiceUrl = *servicesOverride;
    s.versionServiceUrl = withoutTrailingSlash(s.versionServiceUrl);
    s.houseAdServiceUrl = withoutTrailingSlash(s.houseAdServiceUrl);
    return s;
}

}  // namespace

// The reference points into the cached copy, which LoadFrom and OverrideServices destroy, so a
// caller must not keep it across either call.
const GameSettings& GameSettings::Current() {
    Source& s = source();
    if (!s.loaded) s.loaded = load();
    return *s.loaded;
}

void GameSettings::LoadFrom(const std::string& path) {
    Source& s = source();
    s.overridePath = path;
    s.loaded.reset();
}

void GameSettings::OverrideServices(const std::string& baseUrl) {
    Source& s = source();
    // An empty address takes the override away, and the file's own addresses count again at the
    // next load.
    if (baseUrl.empty())
        s.servicesOverride.reset();
    else
        s.servicesOverride = baseUrl;
    s.loaded.reset();
}

std::optional<GameSettings> GameSettings::Parse(const std::string& text, std::string& error) {
    using nlohmann::json;
    // Starts from the defaults, so a key absent from the text keeps its default value.
    GameSettings s;
    // Any failure of the JSON library (not only a parse error: a number too large
    // for a double throws out_of_range) is a settings file that is not valid.
    try {
        json root = json::parse(text);
        if (!root.is_object()) {
            error = "the settings must be one JSON object";
            return std::nullopt;
        }
        struct TextKey {
            const char* key;
            std::string GameSettings::*field;
        };
        // Each row ties a key to the member it fills; a new text setting needs a row here, or its
        // key is refused as unknown.
        static const TextKey texts[] = {
            {"versionServiceUrl", &GameSettings::versionServiceUrl},
            {"houseAdServiceUrl", &GameSettings::houseAdServiceUrl},
            {"privacyPolicyUrl", &GameSettings::privacyPolicyUrl},
            {"moreGamesUrl", &GameSettings::moreGamesUrl},
            {"storePageUrl", &GameSettings::storePageUrl},
            {"publisherId", &GameSettings::publisherId},
            {"shareSubject", &GameSettings::shareSubject},
            {"shareMessage", &GameSettings::shareMessage},
        };
        for (const auto& [key, value] : root.items()) {
            // A key starting with an underscore is skipped whatever its value, which leaves room
            // for notes in the file.
            if (!key.empty() && key[0] == '_') continue;
            if (key == "analyticsEnabled") {
                if (!value.is_boolean()) {
                    error = "\"analyticsEnabled\" must be true or false";
                    return std::nullopt;
                }
                s.analyticsEnabled = value.get<bool>();
                continue;
            }
            const TextKey* match = nullptr;
            for (const TextKey& t : texts)
                if (key == t.key) match = &t;
            // An unknown key fails the whole text, so a misspelt setting is reported instead of
            // silently keeping its default.
            if (!match) {
                // Quote at most a short piece of an unknown key: it may be anything.
                error = "unknown key \"" + key.substr(0, 40) + (key.size() > 40 ? "..." : "") + "\"";
                return std::nullopt;
            }
            if (!value.is_string()) {
                error = std::string("\"") + match->key + "\" must be a text";
                return std::nullopt;
            }
            s.*(match->field) = value.get<std::string>();
        }
    } catch (const json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    return s;
}
