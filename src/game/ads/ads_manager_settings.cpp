/*
 * Reads the ad configuration from JSON text once and serves it through static getters and setters.
 * Each property goes through Instance(), which loads the asset on first need and keeps it in the
 * game context, so callers need no start-up call. Loading is all or nothing: parse() either
 * returns a complete object or null with a reason. Setters change the object in memory, and
 * nothing here writes it back to the asset.
 */
#include "game/ads/ads_manager_settings.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"
#include "game/common/game_context.h"

namespace {

constexpr const char* kAssetPath = "AdsManagerSettings";

// Lives in the current GameContext rather than in a global, so the loaded asset and its last
// failure belong to one context and are replaced together.
struct Loaded {
    std::unique_ptr<AdsManagerSettings> asset;
    // Why the last load failed; a repeat of the same reason is not logged again, so
    // a missing asset read on every show does not flood the log.
    std::string lastLoadError;
};
Loaded& loaded() { return GameContext::current().get<Loaded>(); }

using nlohmann::json;

// An absent key counts as success and leaves `out` alone, which is how defaults survive. A key
// that is present must have the right type: null, 0 or "true" in quotes all fail. The other two
// readers keep the same contract.
bool readBool(const json& root, const char* key, bool& out, std::string& error) {
    auto it = root.find(key);
    if (it == root.end()) return true;
    if (!it->is_boolean()) {
        error = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool readText(const json& root, const char* key, std::string& out, std::string& error) {
    auto it = root.find(key);
    if (it == root.end()) return true;
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" must be a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool readInt(const json& root, const char* key, int& out, std::string& error) {
    auto it = root.find(key);
    if (it == root.end()) return true;
    bool fits = false;
    // Tested first because the library also reports unsigned values as integers, and one above the
    // signed range would change its value if read as long long. So 3000000000 is refused here,
    // while -1 goes to the signed branch. A fraction, even 1.0, matches neither branch and leaves
    // `fits` false.
    if (it->is_number_unsigned()) {
        fits = it->get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
    } else if (it->is_number_integer()) {
        long long v = it->get<long long>();
        fits = v >= INT_MIN && v <= INT_MAX;
    }
    if (!fits) {
        error = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    out = static_cast<int>(it->get<long long>());
    return true;
}

}  // namespace

std::unique_ptr<AdsManagerSettings> AdsManagerSettings::parse(const std::string& text, std::string& error) {
    json root;
    // parse_error derives from json::exception, so it has to be caught first to keep its own
    // message. Both handlers turn the exception into a reason, so bad text never throws out to a
    // property read.
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // The library's text names the line and column of the fault.
        error = std::string("not valid JSON: ") + e.what();
        return nullptr;
    } catch (const json::exception& e) {
        // A number too large for a double, for one.
        error = std::string("not readable: ") + e.what();
        return nullptr;
    }
    // Lookups on an array or a plain number find no key, so without this check text such as []
    // would pass as a settings object full of defaults.
    if (!root.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto s = std::make_unique<AdsManagerSettings>();
    // The enums are read through int locals that start at the defaults, so an absent key casts
    // back to the same value below.
    int position = static_cast<int>(s->bannerPosition);
    int size = static_cast<int>(s->bannerSize);
    // The chain stops at the first reader that fails, so `error` names the first bad key in this
    // order and later keys are not looked at. The half-filled object is then dropped.
    bool ok = readBool(root, "isTestModeEnabled", s->isTestModeEnabled, error) &&
              readBool(root, "isPrimaryNetworkEnabled", s->isPrimaryNetworkEnabled, error) &&
              readText(root, "videoNetworkGameId", s->videoNetworkGameId, error) &&
              readText(root, "primaryNetworkAndroidAppId", s->primaryNetworkAndroidAppId, error) &&
              readText(root, "primaryNetworkIOSAppId", s->primaryNetworkIOSAppId, error) &&
              readBool(root, "isLoadingInterstitialEnabled", s->isLoadingInterstitialEnabled, error) &&
              readText(root, "loadingInterstitalId", s->loadingInterstitalId, error) &&
              readText(root, "interstitalId", s->interstitalId, error) &&
              readBool(root, "isRewardedEnabled", s->isRewardedEnabled, error) &&
              readText(root, "rewardedAdId", s->rewardedAdId, error) &&
              readBool(root, "isBannerEnabled", s->isBannerEnabled, error) &&
              readText(root, "bannerId", s->bannerId, error) &&
              readInt(root, "bannerPosition", position, error) && readInt(root, "bannerSize", size, error) &&
              readBool(root, "delayAppMeasurementInit", s->delayAppMeasurementInit, error);
    if (!ok) return nullptr;
    // Only the int range has been checked, not membership of the enum: a stored size of 9 is kept
    // as 9, and the code that uses it has to choose a fallback.
    s->bannerPosition = static_cast<AdPosition>(position);
    s->bannerSize = static_cast<::BannerSize>(size);
    return s;
}

// Returns a reference to the owning pointer, so Instance() can fill it in place.
std::unique_ptr<AdsManagerSettings>& AdsManagerSettings::instance() { return loaded().asset; }

// The context keeps ownership, so callers must not delete the result. Callers test it for null on
// each use, since a load that failed earlier may succeed on a later call.
AdsManagerSettings* AdsManagerSettings::Instance() {
    std::unique_ptr<AdsManagerSettings>& instance = AdsManagerSettings::instance();
    std::string& lastLoadError = loaded().lastLoadError;
    // Once loaded, the asset is not read again, so later edits to the file do not show and values
    // set at run time are not overwritten.
    if (instance) return instance.get();
    std::string error;
    std::optional<std::string> text = eng::Resources::loadText(kAssetPath);
    if (!text) {
        error = "not found in \"" + eng::Resources::root() + "\"";
    } else {
        instance = parse(*text, error);
    }
    if (instance) {
        // Forgetting the old reason lets the same failure be logged again if the asset is ever
        // dropped and then fails to load.
        lastLoadError.clear();
        return instance.get();
    }
    if (error != lastLoadError) {
        eng::Log::error(std::string("Ad settings \"") + kAssetPath + ".json\" cannot be loaded (" + error +
                        "); ads stay off");
        lastLoadError = error;
    }
    return nullptr;
}

// Plain properties: read and write the loaded asset as they are.
#define TT_PLAIN_PROPERTY(Type, Property, field)                  \
    Type AdsManagerSettings::Property() {                         \
        AdsManagerSettings* s = Instance();                       \
        return s ? s->field : Type{};                             \
    }                                                             \
    void AdsManagerSettings::Property(Type value) {               \
        if (AdsManagerSettings* s = Instance()) s->field = value; \
    }

// Type{} is the fallback while nothing is loaded: false for a bool, the member with value 0 for an
// enum, whatever default the field declares. The size type needs its leading :: because inside the
// class the plain name means the property.
TT_PLAIN_PROPERTY(bool, IsTestModeEnabled, isTestModeEnabled)
TT_PLAIN_PROPERTY(bool, IsPrimaryNetworkEnabled, isPrimaryNetworkEnabled)
TT_PLAIN_PROPERTY(bool, IsLoadingInterstitialEnabled, isLoadingInterstitialEnabled)
TT_PLAIN_PROPERTY(bool, IsRewardedAdEnabled, isRewardedEnabled)
TT_PLAIN_PROPERTY(bool, IsBannerEnabled, isBannerEnabled)
TT_PLAIN_PROPERTY(AdPosition, BannerPosition, bannerPosition)
TT_PLAIN_PROPERTY(::BannerSize, BannerSize, bannerSize)
TT_PLAIN_PROPERTY(bool, DelayAppMeasurementInit, delayAppMeasurementInit)
#undef TT_PLAIN_PROPERTY

std::string AdsManagerSettings::VideoNetworkGameId() {
    AdsManagerSettings* s = Instance();
    return s ? s->videoNetworkGameId : std::string();
}

// Written out by hand because the declared setter takes a const reference, while the plain macro
// would define one taking its value by copy.
void AdsManagerSettings::VideoNetworkGameId(const std::string& value) {
    if (AdsManagerSettings* s = Instance()) s->videoNetworkGameId = value;
}

// Id properties: in test mode they serve the sample id and keep the stored one.
#define TT_ID_PROPERTY(Property, field, sampleId)                       \
    std::string AdsManagerSettings::Property() {                        \
        AdsManagerSettings* s = Instance();                             \
        if (!s) return std::string();                                   \
        return s->isTestModeEnabled ? std::string(sampleId) : s->field; \
    }                                                                   \
    void AdsManagerSettings::Property(const std::string& value) {       \
        AdsManagerSettings* s = Instance();                             \
        if (s && !s->isTestModeEnabled) s->field = value;               \
    }

// The stored id survives a spell of test mode. With "a" stored and test mode on, reads give the
// sample id and writing "b" is dropped; after switching it off, reads give "a" again. To change an
// id, turn test mode off first.
TT_ID_PROPERTY(LoadingInterstitalId, loadingInterstitalId, ad_sample_ids::kInterstitial)
TT_ID_PROPERTY(InterstitalId, interstitalId, ad_sample_ids::kInterstitial)
TT_ID_PROPERTY(RewardedAdId, rewardedAdId, ad_sample_ids::kRewarded)
TT_ID_PROPERTY(BannerId, bannerId, ad_sample_ids::kBanner)
TT_ID_PROPERTY(PrimaryNetworkAndroidAppId, primaryNetworkAndroidAppId, ad_sample_ids::kApp)
TT_ID_PROPERTY(PrimaryNetworkIOSAppId, primaryNetworkIOSAppId, ad_sample_ids::kApp)
#undef TT_ID_PROPERTY
