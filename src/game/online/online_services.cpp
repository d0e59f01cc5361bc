#include "game/online/online_services.h"

#include <atomic>
#include <cstdio>
#include <random>
#include <mutex>

#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "game/online/house_ad_records.h"
#include "game/common/game_settings.h"

namespace online {
namespace {

std::mutex mutex;
std::string dataDir;
std::string sessionId;  // when there is no data directory to keep one in
std::atomic<bool> offlineNoted{false};

}  // namespace

void SetDataDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex);
    dataDir = dir;
}

std::string DataDir() {
    std::lock_guard<std::mutex> lock(mutex);
    return dataDir;
}

std::string DeviceId() {
    std::string dir = DataDir();
    if (!dir.empty()) return eng::platform::deviceId(dir);
    std::lock_guard<std::mutex> lock(mutex);
    if (sessionId.empty()) {
        // Same shape as a kept id, for this process only.
        std::random_device rd;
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
    if (url.empty() && !offlineNoted.exchange(true))
        eng::Log::info("House ads are offline: no house-ad service address in the settings (houseAdServiceUrl)");
    return url;
}

HouseAdLimits& Limits() {
    static HouseAdLimits limits;
    return limits;
}

eng::HttpOptions TextOptions() {
    eng::HttpOptions o;
    o.connectTimeoutSeconds = Limits().connectTimeoutSeconds;
    o.timeoutSeconds = Limits().timeoutSeconds;
    o.maxBytes = Limits().maxAnswerBytes;
    return o;
}

eng::HttpOptions ImageOptions() {
    eng::HttpOptions o = TextOptions();
    o.maxBytes = Limits().maxImageBytes;
    return o;
}

eng::HttpHeaders StatisticsHeaders(const std::string& publisherID, const std::string& action,
                                   const std::string& proCode) {
    return {{"publisherID", publisherID},
            {"deviceId", DeviceId()},
            {"action", action},
            {"proCode", proCode},
            {"appPackage", AppPackage()}};
}

void ResetForTests() {
    offlineNoted = false;
    Limits() = HouseAdLimits{};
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
