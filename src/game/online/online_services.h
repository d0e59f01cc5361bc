// What the online features send about this installation, and where they send it.
// What they remember (the data directory, the offline note, the creatives, the limits)
// is the game's, kept in its context.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/http.h"

namespace online {

// The data directory that keeps the device id and the analytics events. The session
// sets it from its store; empty keeps the id for this process only.
void SetDataDir(const std::string& dir);
std::string DataDir();

// A random id made once and kept in the data directory (the desktop has no device id).
std::string DeviceId();
// The application identifier set in the build ("appPackage").
std::string AppPackage();

// The house-ad service's base address from the settings. Empty means offline, and the
// first ask in the process says so in the log.
std::string HouseAdBaseUrl();

// Limits of the house-ad requests: a service that hangs costs seconds, not a frame.
struct HouseAdLimits {
    double connectTimeoutSeconds = 5;
    double timeoutSeconds = 10;
    size_t maxAnswerBytes = 64u << 10;  // the ad endpoint's JSON, a statistics answer
    size_t maxImageBytes = 2u << 20;    // one creative
    // What a card can show: it fits a creative in 540 x 250 canvas units, about 1080 x
    // 500 pixels on a 4K display; 2 million pixels is more than a card ever shows
    // sharp. Read from the picture's header, so a small file of a huge picture is
    // refused before anything is decoded.
    uint64_t maxDecodedBytes = uint64_t(2048) * 1024 * 4;
};
HouseAdLimits& Limits();
eng::HttpOptions TextOptions();
eng::HttpOptions ImageOptions();

// The statistics report of one action ("impression", "click"), headers in their order.
eng::HttpHeaders StatisticsHeaders(const std::string& publisherID, const std::string& action,
                                   const std::string& proCode);

// The creatives of this session, by address: each is downloaded and decoded once,
// however often its ad comes back. A creative the client turned down is kept as the
// reason, so it is neither fetched again nor logged twice. At most kCreativeBytes of
// pictures are kept; the oldest go first.
struct Creative {
    eng::TextureRef picture;  // never shown itself: each ad shows a copy, released by its view
    std::string refusal;      // why it was turned down, when it was
};
inline constexpr size_t kCreativeBytes = 16u << 20;
const Creative* FindCreative(const std::string& url);
void KeepCreative(const std::string& url, Creative creative);
size_t KeptCreatives();
// A creative's download on its way (null when none is): whoever asks for the same
// address meanwhile waits for that one instead of starting another, as the pause panel's
// card and the quit notice's do at once. Held weakly: it goes with its last waiter.
std::shared_ptr<eng::HttpRequest> CreativeOnItsWay(const std::string& url);
void CreativeSetOff(const std::string& url, const std::shared_ptr<eng::HttpRequest>& download);

}  // namespace online
