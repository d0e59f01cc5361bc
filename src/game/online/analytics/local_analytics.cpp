#include "game/online/analytics/local_analytics.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/log.h"
#include "engine/platform.h"
#include "game/common/game_context.h"

namespace fs = std::filesystem;

namespace analytics {

const char* StatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableStorageMissing:
            return "UnavailableStorageMissing";
        case DependencyStatus::UnavailableStorageCorrupt:
            return "UnavailableStorageCorrupt";
    }
    return "Unknown";
}

// One thread for all of the SDK's work, started on first use and joined when its game
// ends (its queue done first).
// Where the platform has no threads, the caller's thread does the jobs in order, each
// after the post that queued it returns its lock.
struct Worker {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false, stopping = false;
    std::thread thread;
    const bool threaded = eng::platform::backgroundThreads();

    // The SDK's state, touched only under `mutex` or on the worker thread.
    Options options;
    bool up = false;
    bool hasFirstOpen = false;  // what the last check found
    std::string eventsPath;
    App app;

    // Continuations log: the log's state is made first, so that it is destroyed
    // after this worker's thread has been joined at exit.
    Worker() { (void)eng::Log::lines(); }

    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
            if (threaded) {
                if (!thread.joinable()) thread = std::thread([this] { run(); });
                wake.notify_all();
                return;
            }
            if (busy) return;  // a job posted from a job: the loop below takes it next
        }
        runQueued();
    }

    // Without threads: the jobs in order, on the thread that posted the first.
    void runQueued() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!jobs.empty()) runNext(lock);
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !jobs.empty(); });
            if (jobs.empty()) return;  // stopping, and nothing left
            runNext(lock);
        }
    }

    // The first job, run with the lock let go.
    void runNext(std::unique_lock<std::mutex>& lock) {
        auto job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        lock.unlock();
        Worker* outer = running;
        running = this;
        job();
        running = outer;
        lock.lock();
        busy = false;
        if (jobs.empty()) idle.notify_all();
    }

    bool onWorker() const { return threaded ? std::this_thread::get_id() == thread.get_id() : busy; }

    // The worker whose job runs on this thread, else the running game's.
    static Worker& get();
    static thread_local Worker* running;
};

thread_local Worker* Worker::running = nullptr;

Worker& Worker::get() { return running ? *running : GameContext::current().get<Worker>(); }

namespace {

std::string eventsFile(const std::string& dataDir) {
    return (fs::path(dataDir) / "analytics" / "events.jsonl").string();
}

// The event file is kept small: once it grows past kMaxEventBytes it is cut back to its
// first line (first_open, which the status needs) and its most recent kKeptEventBytes.
// Only that much is ever read, so a file that grew huge elsewhere costs no more.
constexpr size_t kMaxEventBytes = 64 * 1024;
constexpr size_t kKeptEventBytes = 32 * 1024;
constexpr size_t kFirstLineBytes = 1024;

// The event's name, or nothing when the line is not an event object this SDK wrote.
std::optional<std::string> eventName(const std::string& line) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("event") || !j["event"].is_string())
        return std::nullopt;
    return j["event"].get<std::string>();
}

// Every line in `text` an event; notes a first_open.
bool allEvents(const std::string& text, bool& hasFirstOpen) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::optional<std::string> name = eventName(line);
        if (!name) return false;
        if (*name == "first_open") hasFirstOpen = true;
    }
    return true;
}

// Reads the event file bounded and cuts it back when it has grown past its cap. Any
// line that is not an event makes it a file this SDK did not write: it is left as it is.
DependencyStatus checkEvents(const std::string& path, bool& hasFirstOpen) {
    namespace platform = eng::platform;
    platform::FileEnds ends;
    std::string why;
    switch (platform::readFileEnds(path, kFirstLineBytes, kMaxEventBytes - kFirstLineBytes, ends, why,
                                   {.followLinks = false})) {
        case platform::ReadStatus::Missing:
            return DependencyStatus::Available;
        case platform::ReadStatus::Refused:
            eng::Log::error("Analytics events in " + path + " are not read: it " + why);
            return DependencyStatus::UnavailableStorageCorrupt;
        case platform::ReadStatus::Ok:
            break;
    }
    if (ends.whole)
        return allEvents(ends.head, hasFirstOpen) ? DependencyStatus::Available
                                                  : DependencyStatus::UnavailableStorageCorrupt;
    // Too large: its first line, and whole lines from the end.
    const size_t firstEnd = ends.head.find('\n');
    const size_t tailStart = ends.tail.find('\n');
    if (firstEnd == std::string::npos || tailStart == std::string::npos)
        return DependencyStatus::UnavailableStorageCorrupt;
    const std::string first = ends.head.substr(0, firstEnd + 1);
    bool firstIsOpen = false;
    std::string recent = ends.tail.substr(tailStart + 1);
    if (recent.size() > kKeptEventBytes) {
        const size_t cut = recent.find('\n', recent.size() - kKeptEventBytes);
        recent = cut == std::string::npos ? std::string() : recent.substr(cut + 1);
    }
    if (!allEvents(first, firstIsOpen) || !allEvents(recent, hasFirstOpen))
        return DependencyStatus::UnavailableStorageCorrupt;
    hasFirstOpen |= firstIsOpen;
    if (!platform::writeFileAtomic(path, (firstIsOpen ? first : std::string()) + recent, why)) {
        eng::Log::error("Could not cut back the analytics events in " + path + " (" + why + ")");
    } else {
        eng::Log::info("Analytics events in " + path + " were cut back from " + std::to_string(ends.size) +
                       " bytes to the most recent ones");
    }
    return DependencyStatus::Available;
}

DependencyStatus check(const Options& o, bool& hasFirstOpen) {
    if (!o.enabled) return DependencyStatus::UnavailableDisabled;
    if (o.dataDir.empty()) return DependencyStatus::UnavailableStorageMissing;
    const std::string dir = (fs::path(o.dataDir) / "analytics").string();
    std::string why;
    if (!eng::platform::makeDirs(dir, why)) return DependencyStatus::UnavailableStorageMissing;
    std::error_code ec;
    if (fs::is_symlink(dir, ec)) {
        // Like every file in the data directory, the SDK's folder is not followed through a link.
        eng::Log::error("Analytics folder " + dir + " is a link, not a folder, and is not followed");
        return DependencyStatus::UnavailableStorageCorrupt;
    }
    // The SDK is the only writer in its folder, and it writes only from this thread.
    eng::platform::removeStaleTemporaries(dir);
    return checkEvents(eventsFile(o.dataDir), hasFirstOpen);
}

std::string eventLine(const std::string& event) {
    using namespace std::chrono;
    nlohmann::json line = {
        {"event", event},
        {"time", duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()}};
    return line.dump() + "\n";
}

}  // namespace

void PendingStatus::ContinueWith(std::function<void(DependencyStatus)> then) {
    Worker& w = Worker::get();
    // Attached on the worker's queue, so it always runs on the worker thread, after
    // the check if the check has not run yet.
    auto self = shared_from_this();
    w.post([self, then = std::move(then)] {
        DependencyStatus status;
        {
            std::lock_guard<std::mutex> lock(Worker::get().mutex);
            status = self->status_;
        }
        then(status);
    });
}

std::shared_ptr<PendingStatus> CheckAndFixDependenciesAsync(const Options& options) {
    auto pending = std::make_shared<PendingStatus>();
    Worker& w = Worker::get();
    w.post([pending, options] {
        bool hasFirstOpen = false;
        DependencyStatus status = check(options, hasFirstOpen);
        std::lock_guard<std::mutex> lock(Worker::get().mutex);
        Worker::get().options = options;
        Worker::get().hasFirstOpen = hasFirstOpen;
        pending->status_ = status;
    });
    return pending;
}

App& App::DefaultInstance() {
    Worker& w = Worker::get();
    App& app = w.app;
    Options o;
    bool first, hasFirstOpen;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        o = w.options;
        first = !w.up;
        hasFirstOpen = w.hasFirstOpen;
        w.up = true;
    }
    if (first && o.enabled && !o.dataDir.empty()) {
        // What the check read is enough: the file is not read again.
        const std::string path = eventsFile(o.dataDir);
        std::string why;
        if (!eng::platform::appendToFile(
                path, (hasFirstOpen ? "" : eventLine("first_open")) + eventLine("session_start"), why))
            eng::Log::error("Could not record analytics events: " + why);
        std::lock_guard<std::mutex> lock(w.mutex);
        app.eventsPath_ = path;
    }
    return app;
}

void WaitIdle() {
    Worker& w = Worker::get();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.idle.wait(lock, [&] { return w.jobs.empty() && !w.busy; });
}

}  // namespace analytics
