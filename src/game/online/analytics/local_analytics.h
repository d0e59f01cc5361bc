// The game's analytics SDK: a small local one. It keeps its events (first open,
// session start) in the data directory of this machine and sends nothing anywhere.
// Its work runs on a worker thread of its own; continuations run there too. The SDK is
// the game's (kept in its context): a new game brings it up anew.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace analytics {

// What the dependency check found.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,        // turned off in the game's settings
    UnavailableStorageMissing,  // no data directory, or it cannot be made
    UnavailableStorageCorrupt,  // the event file is there but cannot be read as events
};
const char* StatusName(DependencyStatus status);

struct Options {
    std::string dataDir;  // events go to <dataDir>/analytics/events.jsonl
    bool enabled = true;
};

// A result that arrives later on the SDK's worker thread.
class PendingStatus : public std::enable_shared_from_this<PendingStatus> {
public:
    // Runs `then` on the worker thread once the status is there (at once, on that
    // thread, if it already is).
    void ContinueWith(std::function<void(DependencyStatus)> then);

private:
    friend std::shared_ptr<PendingStatus> CheckAndFixDependenciesAsync(const Options& options);
    DependencyStatus status_ = DependencyStatus::Available;  // guarded by the worker's lock
};

// Checks the event storage on the worker thread, making the folder if it is missing.
std::shared_ptr<PendingStatus> CheckAndFixDependenciesAsync(const Options& options);

// The SDK's default application object. Getting it brings the SDK up: the first time
// in a data directory it records "first_open", and once per process "session_start".
// Call it after an Available status.
struct Worker;

class App {
public:
    static App& DefaultInstance();
    const std::string& eventsPath() const { return eventsPath_; }

private:
    friend struct Worker;
    App() = default;
    std::string eventsPath_;
};

// Waits until the worker has nothing left to do (tests, an orderly exit).
void WaitIdle();

}  // namespace analytics
