// What the engine's core asks of the platform file the build links (engine/desktop,
// engine/web or engine/android; each also defines the functions platform.h marks as
// the platform's own), so the core keeps no switch per platform. Only the engine's
// platform files include this.
#pragma once
#include <cstdint>
#include <string>

#include "engine/platform.h"

namespace eng::platform::port {

// A data directory the platform fixes (the browser's folder on IndexedDB); empty where
// the usual per-user folder applies.
std::string fixedDataDir();

// Called after writeFileAtomic put a file in place: where the file system does not
// outlive the process by itself, the platform keeps the write here. False with
// `error` when it could not.
bool keepWrite(std::string& error);

// Opens an address that passed the scheme check, the platform's way. Every failure,
// now or later, goes to reportUrlFailure.
bool openUrl(const std::string& url);

// From the platform file back to the core: a link that failed to open. `epoch` is
// urlFailureEpoch() when the open began; a report from before forgetUrlFailures is dropped.
uint64_t urlFailureEpoch();
void reportUrlFailure(const std::string& url, UrlFailure why, uint64_t epoch);

}  // namespace eng::platform::port
