// What the online features send about this installation, and where they send it.
#pragma once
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
};
HouseAdLimits& Limits();
eng::HttpOptions TextOptions();
eng::HttpOptions ImageOptions();

// The statistics report of one action ("impression", "click"), headers in their order.
eng::HttpHeaders StatisticsHeaders(const std::string& publisherID, const std::string& action,
                                   const std::string& proCode);

// Resets what the process remembers (the offline note); for tests.
void ResetForTests();

}  // namespace online
