/*
 * Turns JSON text into the ad network's settings and keeps the result in the game's context.
 * Current() loads on first use, from the path given to LoadFrom() or else from the data asset, and
 * hands out the stored copy afterwards. Parse() starts from the defaults and lets a Reader
 * overwrite the keys that are present, one section after another. The first bad key or value
 * rejects the text as a whole, and load() then logs the reason and falls back to the defaults, so
 * settings are never half applied.
 */
#include "game/ads/local/local_ad_settings.h"

#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/common/game_context.h"

namespace {

using nlohmann::json;

constexpr const char* kAssetPath = "LocalAdNetwork";
// Limits only a file named by path; the data asset is loaded without this check.
constexpr size_t kMaxFileBytes = 1024 * 1024;

// Lives in the game context, so a new context starts with no path and nothing loaded.
struct Source {
    std::optional<std::string> overridePath;
    // Empty means not loaded yet. A failed load stores the defaults here, so the error is logged
    // once and not at each Current().
    std::optional<LocalAdNetworkSettings> loaded;
};
Source& source() { return GameContext::current().get<Source>(); }

// Reads the keys of one JSON object. A wrong type, a value out of range or an
// unknown key (a typo would otherwise be ignored in silence) fails the whole
// file; keys starting with "_" are comments.
class Reader {
public:
    // Keeps references to the object and the error string, so both must outlive the reader. An
    // empty `where` stands for the top level of the file.
    Reader(const json& object, std::string where, std::string& error)
        : object_(object), where_(std::move(where)), error_(error) {}

    // Call this before the value readers. find() on something that is not an object reports the
    // key as absent, so without the type check here a section written as a number would pass as
    // empty.
    bool keys(std::initializer_list<const char*> known) {
        if (!object_.is_object()) return fail(where_.empty() ? "the file" : where_, "must be a JSON object");
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            const std::string& k = it.key();
            if (!k.empty() && k[0] == '_') continue;
            bool ok = false;
            // Compares text, not pointers: k is a std::string. The list must therefore hold no
            // null pointer.
            for (const char* n : known) ok = ok || k == n;
            if (!ok) return fail(name(k), "is not a known setting");
        }
        return true;
    }

    bool seconds(const char* key, double& out) {
        return number(key, out, 0.0, 86400.0, "seconds from 0 to 86400");
    }
    bool rate(const char* key, double& out) { return number(key, out, 0.0, 1.0, "a number from 0 to 1"); }
    // Goes through a double to share the range check, starting from the current value so an absent
    // key changes nothing. The type is checked first: 4 is accepted, while 4.0 is a floating-point
    // value to the parser and is refused. Up to 1000 the cast back loses nothing.
    bool count(const char* key, int& out) {
        double v = out;
        auto it = object_.find(key);
        if (it != object_.end() && !(it->is_number_integer() || it->is_number_unsigned()))
            return fail(name(key), "must be a whole number from 0 to 1000");
        if (!number(key, v, 0.0, 1000.0, "a whole number from 0 to 1000")) return false;
        out = static_cast<int>(v);
        return true;
    }

    bool flag(const char* key, bool& out) {
        auto it = object_.find(key);
        if (it == object_.end()) return true;
        // No conversion is made, so 0, 1 or "true" is an error.
        if (!it->is_boolean()) return fail(name(key), "must be true or false");
        out = it->get<bool>();
        return true;
    }

    // Gives "banner" in quotes at the top level and banner.fillRate inside a section, so the log
    // points at the exact key.
    std::string name(const std::string& key) const {
        return where_.empty() ? "\"" + key + "\"" : where_ + "." + key;
    }

private:
    // An absent key succeeds and leaves `out` at its default. `out` is written only after the type
    // and range checks pass.
    bool number(const char* key, double& out, double lo, double hi, const char* what) {
        auto it = object_.find(key);
        if (it == object_.end()) return true;
        if (!it->is_number()) return fail(name(key), std::string("must be ") + what);
        double v = it->get<double>();
        // Written as a negated range test so that a NaN, which fails every comparison, would be
        // refused too.
        if (!(v >= lo && v <= hi)) return fail(name(key), std::string("must be ") + what);
        out = v;
        return true;
    }
    // The constant false lets a caller record the reason and stop in one return statement.
    bool fail(const std::string& who, const std::string& why) {
        error_ = who + " " + why;
        return false;
    }

    const json& object_;
    std::string where_;
    std::string& error_;
};

// `countdown` and `countdownKey` go together: both set for interstitial and rewarded, both null
// for banner. An absent section keeps its defaults.
bool readKind(const json& root, const char* key, LocalAdKindSettings& kind, double* countdown,
              const char* countdownKey, std::string& error) {
    auto it = root.find(key);
    if (it == root.end()) return true;
    Reader r(*it, key, error);
    if (countdown) {
        if (!r.keys({"loadSeconds", "fillRate", "failToShow", countdownKey})) return false;
        if (!r.seconds(countdownKey, *countdown)) return false;
    } else if (!r.keys({"loadSeconds", "fillRate"})) {
        return false;
    }
    return r.seconds("loadSeconds", kind.loadSeconds) && r.rate("fillRate", kind.fillRate) &&
           r.flag("failToShow", kind.failToShow);
}

bool readPlacements(const json& root, std::map<std::string, LocalPlacementSettings>& out,
                    std::string& error) {
    auto it = root.find("videoPlacements");
    if (it == root.end()) return true;
    // Checked by hand because the keys are free names here, so there is no list of known ones for
    // a Reader to check.
    if (!it->is_object()) {
        error = "videoPlacements must be a JSON object of placements by name";
        return false;
    }
    // A file that lists placements lists all of them.
    std::map<std::string, LocalPlacementSettings> placements;
    for (auto p = it->begin(); p != it->end(); ++p) {
        if (!p.key().empty() && p.key()[0] == '_') continue;
        // Each entry starts from the struct's own defaults, not from an earlier placement of the
        // same name.
        LocalPlacementSettings s;
        // The name sets only the default, in line with defaultPlacements(); an explicit "rewarded"
        // key read below overrides it.
        s.rewarded = p.key() == "rewardedVideo";
        Reader r(p.value(), "videoPlacements." + p.key(), error);
        if (!r.keys({"readyAfterSeconds", "fillRate", "rewarded", "closeAfterSeconds", "videoSeconds",
                     "failToShow"}) ||
            !r.seconds("readyAfterSeconds", s.readyAfterSeconds) || !r.rate("fillRate", s.fillRate) ||
            !r.flag("rewarded", s.rewarded) || !r.seconds("closeAfterSeconds", s.closeAfterSeconds) ||
            !r.seconds("videoSeconds", s.videoSeconds) || !r.flag("failToShow", s.failToShow))
            return false;
        placements[p.key()] = s;
    }
    // Replaces the defaults only after all entries were read. An empty object is valid and leaves
    // no placements at all.
    out = std::move(placements);
    return true;
}

bool readPacing(const json& root, LocalInterstitialPacing& pacing, std::string& error) {
    auto it = root.find("interstitialPacing");
    if (it == root.end()) return true;
    Reader r(*it, "interstitialPacing", error);
    // The chain stops at the first failure, so `error` holds the first problem found. A new
    // setting needs both its name in this list and a read below: without the first it is rejected
    // as unknown, without the second it is accepted but has no effect.
    return r.keys({"minSecondsBetween", "maxPerWindow", "windowSeconds", "noneDuringFirstLevel",
                   "firstSessionQuietSeconds", "returningSessionQuietSeconds", "noTwoLevelEndsInARow",
                   "quietAfterPauseSeconds", "showDelaySeconds", "ignorePressesSeconds"}) &&
           r.seconds("minSecondsBetween", pacing.minSecondsBetween) &&
           r.count("maxPerWindow", pacing.maxPerWindow) && r.seconds("windowSeconds", pacing.windowSeconds) &&
           r.flag("noneDuringFirstLevel", pacing.noneDuringFirstLevel) &&
           r.seconds("firstSessionQuietSeconds", pacing.firstSessionQuietSeconds) &&
           r.seconds("returningSessionQuietSeconds", pacing.returningSessionQuietSeconds) &&
           r.flag("noTwoLevelEndsInARow", pacing.noTwoLevelEndsInARow) &&
           r.seconds("quietAfterPauseSeconds", pacing.quietAfterPauseSeconds) &&
           r.seconds("showDelaySeconds", pacing.showDelaySeconds) &&
           r.seconds("ignorePressesSeconds", pacing.ignorePressesSeconds);
}

LocalAdNetworkSettings load() {
    // Fetched before the local string `source` is declared, which hides the function of that name
    // for the rest of the body.
    const std::optional<std::string>& overridePath = source().overridePath;
    std::optional<std::string> text;
    std::string source;
    // A given path replaces the data asset completely: if that file cannot be read, the result is
    // the defaults, not the asset.
    if (overridePath) {
        source = "'" + *overridePath + "'";
        // A settings file is a few hundred bytes; a FIFO or a device is not waited on.
        std::string content, why;
        auto status = eng::platform::readSmallFile(*overridePath, kMaxFileBytes, content, why);
        if (status == eng::platform::ReadStatus::Ok)
            text = std::move(content);
        else if (status == eng::platform::ReadStatus::Refused)
            source += " (it " + why + ")";
    } else {
        source = std::string("the data asset \"") + kAssetPath + "\"";
        text = eng::Resources::loadText(kAssetPath);
    }
    if (!text) {
        eng::Log::error("Local ad network: cannot read settings from " + source + "; using the defaults");
        return {};
    }
    std::string error;
    auto parsed = LocalAdNetworkSettings::Parse(*text, error);
    if (!parsed) {
        eng::Log::error("Local ad network: settings in " + source + " are not valid (" + error +
                        "); using the defaults");
        return {};
    }
    return *parsed;
}

}  // namespace

// The two differ only in the rewarded flag; all else comes from the struct's defaults.
std::map<std::string, LocalPlacementSettings> LocalAdNetworkSettings::defaultPlacements() {
    LocalPlacementSettings video;
    LocalPlacementSettings rewarded;
    rewarded.rewarded = true;
    return {{"video", video}, {"rewardedVideo", rewarded}};
}

// The reference points into the context's stored copy. LoadFrom() discards that copy, so fetch the
// settings again after calling it.
const LocalAdNetworkSettings& LocalAdNetworkSettings::Current() {
    Source& s = source();
    if (!s.loaded) s.loaded = load();
    return *s.loaded;
}

// Only notes the path. The file is read, and a problem with it logged, at the next Current().
void LocalAdNetworkSettings::LoadFrom(const std::string& path) {
    Source& s = source();
    s.overridePath = path;
    s.loaded.reset();
}

std::optional<LocalAdNetworkSettings> LocalAdNetworkSettings::Parse(const std::string& text,
                                                                    std::string& error) {
    json root;
    // The parse_error handler must come first, since it is a kind of json::exception and the
    // general handler would catch it.
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // The library's text names the byte where it went wrong.
        error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    } catch (const json::exception& e) {
        // A number too large for a double, for one.
        error = std::string("not readable: ") + e.what();
        return std::nullopt;
    }
    LocalAdNetworkSettings s;
    Reader r(root, "", error);
    if (!r.keys({"interstitial", "banner", "rewarded", "videoPlacements", "interstitialPacing"}))
        return std::nullopt;
    // Sections are read in a fixed order and the first failure ends the reading. A fillRate of 2
    // under "interstitial" gives "interstitial.fillRate must be a number from 0 to 1", and the
    // partly filled `s` is thrown away.
    if (!readKind(root, "interstitial", s.interstitial, &s.interstitialCloseAfterSeconds, "closeAfterSeconds",
                  error) ||
        !readKind(root, "banner", s.banner, nullptr, nullptr, error) ||
        !readKind(root, "rewarded", s.rewarded, &s.rewardedVideoSeconds, "videoSeconds", error) ||
        !readPlacements(root, s.placements, error) || !readPacing(root, s.pacing, error))
        return std::nullopt;
    return s;
}
