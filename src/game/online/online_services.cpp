/*
 * Holds the state the house-ad client shares and builds its request options, headers and parsed
 * answers. The state is one Remembered record in the current GameContext: the mutex guards the
 * data directory and session id, an atomic covers the offline note, and the rest has no lock. A
 * loader looks for a kept creative first, then joins a download on its way, and only then starts
 * and registers one; the outcome goes back in through KeepCreative.
 */
#include "game/online/online_services.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <random>

#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "game/common/game_context.h"
#include "game/common/game_settings.h"
#include "game/online/house_ad_records.h"

namespace online {
namespace {

struct KeptCreative {
    std::string url;
    Creative creative;
    size_t bytes = 0;
};

struct Remembered {
    std::mutex mutex;
    std::string dataDir;
    std::string sessionId;  // when there is no data directory to keep one in
    std::atomic<bool> offlineNoted{false};
    std::deque<KeptCreative> creatives;  // main thread only, oldest first
    // Downloads of creatives on their way, by address (main thread only).
    std::map<std::string, std::weak_ptr<eng::HttpRequest>> onItsWay;
    HouseAdLimits limits;
};
Remembered& remembered() { return GameContext::current().get<Remembered>(); }

std::deque<KeptCreative>& creatives() { return remembered().creatives; }

std::map<std::string, std::weak_ptr<eng::HttpRequest>>& onItsWay() { return remembered().onItsWay; }

// Counts the decoded pixels when there are any, otherwise the encoded bytes; a refused creative
// has no picture and counts 0.
size_t pictureBytes(const eng::TextureRef& t) {
    if (!t) return 0;
    return t->pixels() ? t->pixels()->size() : t->encoded().size();
}

}  // namespace

void SetDataDir(const std::string& dir) {
    Remembered& r = remembered();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.dataDir = dir;
}

std::string DataDir() {
    Remembered& r = remembered();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.dataDir;
}

std::string DeviceId() {
    // DataDir locks and frees the same mutex, so it has to run before the lock below: a std::mutex
    // must not be locked twice by one thread.
    std::string dir = DataDir();
    if (!dir.empty()) return eng::platform::deviceId(dir);
    Remembered& r = remembered();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string& sessionId = r.sessionId;
    if (sessionId.empty()) {
        // Same shape as a kept id, for this process only.
        std::random_device rd;
        // Eight hex digits and the terminator; four rounds give an id of 32 characters.
        char buf[9];
        for (int i = 0; i < 4; ++i) {
            std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
            sessionId += buf;
        }
    }
    return sessionId;
}

std::string AppPackage() { return eng::platform::applicationId(); }

std::string HouseAdBaseUrl() {
    std::string url = GameSettings::Current().houseAdServiceUrl;
    // The exchange returns the old value, so only one caller logs even when several threads ask at
    // once. It runs only for an empty address, so the note is not used up while a service is set.
    if (url.empty() && !remembered().offlineNoted.exchange(true))
        eng::Log::info(
            "House ads are offline: no house-ad service address in the settings (houseAdServiceUrl)");
    return url;
}

HouseAdLimits& Limits() { return remembered().limits; }

eng::HttpOptions TextOptions() {
    eng::HttpOptions o;
    o.connectTimeoutSeconds = Limits().connectTimeoutSeconds;
    o.timeoutSeconds = Limits().timeoutSeconds;
    o.maxBytes = Limits().maxAnswerBytes;
    return o;
}

eng::HttpOptions ImageOptions() {
    // Keeps the timeouts of the text requests and changes only the size limits.
    eng::HttpOptions o = TextOptions();
    o.maxBytes = Limits().maxImageBytes;
    o.maxDecodedBytes = Limits().maxDecodedBytes;
    return o;
}

// The result points into the queue and may dangle after the next KeepCreative, which can erase
// entries; copy what is needed before that.
const Creative* FindCreative(const std::string& url) {
    for (const KeptCreative& k : creatives())
        if (k.url == url) return &k.creative;
    return nullptr;
}

void KeepCreative(const std::string& url, Creative creative) {
    auto& kept = creatives();
    // An address has at most one entry, because the earlier one is removed here. Keeping it again
    // also makes it the newest, last in line to be dropped.
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->url == url) {
            kept.erase(it);
            break;
        }
    // Measured before the creative is moved from. Address and refusal text count too, so entries
    // without a picture also use some of the budget.
    const size_t bytes = pictureBytes(creative.picture) + url.size() + creative.refusal.size();
    kept.push_back({url, std::move(creative), bytes});
    size_t total = 0;
    for (const KeptCreative& k : kept) total += k.bytes;
    // The newest entry stays even if it exceeds the budget alone. With 16 MiB allowed, entries of
    // 8, 6 and 5 MiB total 19, so the oldest goes and 11 remain.
    while (kept.size() > 1 && total > kCreativeBytes) {
        total -= kept.front().bytes;
        kept.pop_front();
    }
}

size_t KeptCreatives() { return creatives().size(); }

std::shared_ptr<eng::HttpRequest> CreativeOnItsWay(const std::string& url) {
    auto& downloads = onItsWay();
    auto it = downloads.find(url);
    if (it == downloads.end()) return nullptr;
    std::shared_ptr<eng::HttpRequest> download = it->second.lock();
    // A finished request counts as none, so an address whose download failed can be started again.
    if (!download || download->done()) {
        downloads.erase(it);
        return nullptr;
    }
    return download;
}

void CreativeSetOff(const std::string& url, const std::shared_ptr<eng::HttpRequest>& download) {
    auto& downloads = onItsWay();
    // Finished or abandoned ones go, so the map never outgrows what is on its way.
    std::erase_if(downloads, [](const auto& d) {
        auto r = d.second.lock();
        return !r || r->done();
    });
    downloads[url] = download;
}

eng::HttpHeaders StatisticsHeaders(const std::string& publisherID, const std::string& action,
                                   const std::string& proCode) {
    return {{"publisherID", publisherID},
            {"deviceId", DeviceId()},
            {"action", action},
            {"proCode", proCode},
            {"appPackage", AppPackage()}};
}

}  // namespace online

std::optional<App> ReadApp(const std::string& text) {
    auto obj = eng::parseObject(text);
    if (!obj) return std::nullopt;
    App app;
    eng::readField(*obj, "msg", app.msg);
    eng::readField(*obj, "creative_video", app.creative_video);
    eng::readField(*obj, "creative_img", app.creative_img);
    eng::readField(*obj, "click_url", app.click_url);
    eng::readField(*obj, "pro_code", app.pro_code);
    return app;
}
