#include "game/online/version_manager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "engine/http.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/world.h"
#include "game/common/game_context.h"
#include "game/common/game_settings.h"

using namespace eng;

namespace {

struct Registered {
    Handle<VersionManager> checker;
};

constexpr double kRetrySeconds = 3;
// A failure that outlasts the first few quick retries is an outage, not a blip: the
// wait doubles from there up to this, so a dead address costs a line every few minutes.
constexpr int kQuickRetries = 3;
constexpr double kMaxRetrySeconds = 300;
// The answer is one short line; anything longer is not a version string.
constexpr size_t kMaxAnswerBytes = 4096;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// An optionally signed decimal integer in the 32-bit range, with white space around.
bool readInt(const std::string& part, int32_t& out) {
    size_t b = 0, e = part.size();
    while (b < e && isBlank(part[b])) ++b;
    while (e > b && isBlank(part[e - 1])) --e;
    size_t i = b;
    bool negative = false;
    if (i < e && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
    if (i == e) return false;
    int64_t value = 0;
    for (; i < e; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(part[i]))) return false;
        value = value * 10 + (part[i] - '0');
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

}  // namespace

double VersionManager::RetryDelay(int failures) {
    double wait = kRetrySeconds;
    for (int i = kQuickRetries; i < failures && wait < kMaxRetrySeconds; ++i) wait *= 2;
    return std::min(wait, kMaxRetrySeconds);
}

bool VersionManager::IsPermanent(const HttpRequest& request) {
    // Refused before it was sent (scheme, plain http off this machine, a malformed
    // address): the same address is refused every time.
    if (request.status() == 0) return !Http::checkUrl(request.url()).empty();
    // A 4xx says the request is wrong, and the check sends the same one every pass;
    // only these three mean "not now".
    const long s = request.status();
    return s >= 400 && s < 500 && s != 408 && s != 425 && s != 429;
}

void VersionManager::TakeAnswer(const std::string& text) {
    if (text.size() > 1) {
        onlineVersionString = text;
        onlineVersion = VersionNumber(onlineVersionString, parsingFailed);
        onlineVersionFetched = true;
    }
    Log::info("Online Version: " + std::to_string(onlineVersion));
}

int32_t VersionManager::VersionNumber(const std::string& version, bool& failed) {
    uint32_t number = 0;  // unsigned, so overflow wraps instead of being undefined
    size_t start = 0;
    while (true) {
        size_t dot = version.find('.', start);
        std::string part = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        int32_t value = 0;
        if (readInt(part, value))
            number = number * 10u + static_cast<uint32_t>(value);
        else
            failed = true;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return static_cast<int32_t>(number);
}

Handle<VersionManager>& VersionManager::_instance() {
    return GameContext::current().get<Registered>().checker;
}

VersionManager& VersionManager::Instance() {
    if (!_instance()) {
        World& w = World::current();
        GameObject& o = w.createObject("VersionManager");
        o.dontDestroyOnLoad = true;
        o.addComponent<VersionManager>();  // its creation registers it
    }
    return *_instance();
}

void VersionManager::Awake() {
    gameObject().dontDestroyOnLoad = true;
    _instance() = Handle<VersionManager>(this);
}

void VersionManager::Start() { StartCoroutine(Check()); }

Task VersionManager::Check() {
    int failures = 0;
    while (true) {
        installedVersionString = platform::applicationVersion();
        installedVersion = 0;
        installedVersion = VersionNumber(installedVersionString, parsingFailed);
        Log::info("Installed Version: " + std::to_string(installedVersion));

        const std::string base = GameSettings::Current().versionServiceUrl;
        if (base.empty()) {
            Log::info("Version check: no version service address is set; not checking");
            co_return;
        }
        HttpOptions opts;
        opts.connectTimeoutSeconds = 10;
        opts.timeoutSeconds = 20;
        opts.maxBytes = kMaxAnswerBytes;
        auto request =
            Http::of(world()).get(base + "/get_version.php?package=" + platform::applicationId(), {}, opts);
        co_await request->wait();
        if (!request->ok()) {
            if (IsPermanent(*request)) {
                Log::error("ERROR: " + request->error() +
                           "; the version check stops: asking again would get the same answer");
                co_return;
            }
            Log::error("ERROR: " + request->error());
            ++failures;
            const double wait = RetryDelay(failures);
            if (failures == kQuickRetries + 1)
                Log::info("Version check: still failing; trying less often, up to every " +
                          std::to_string(static_cast<int>(kMaxRetrySeconds)) + " s");
            request.reset();
            co_await WaitForSecondsRealtime{wait};
            continue;
        }
        TakeAnswer(request->text());
        co_return;
    }
}
