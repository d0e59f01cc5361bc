#include "game/online/analytics/local_analytics.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/log.h"
#include "engine/platform.h"

namespace fs = std::filesystem;

namespace analytics {

const char* StatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableStorageMissing: return "UnavailableStorageMissing";
        case DependencyStatus::UnavailableStorageCorrupt: return "UnavailableStorageCorrupt";
    }
    return "Unknown";
}

// One thread for all of the SDK's work, started on first use and joined at exit.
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
    std::string eventsPath;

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
        while (!jobs.empty()) {
            auto job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            lock.unlock();
            job();
            lock.lock();
            busy = false;
        }
        idle.notify_all();
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !jobs.empty(); });
            if (jobs.empty()) return;  // stopping, and nothing left
            auto job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            lock.unlock();
            job();
            lock.lock();
            busy = false;
            if (jobs.empty()) idle.notify_all();
        }
    }

    bool onWorker() const { return threaded ? std::this_thread::get_id() == thread.get_id() : busy; }

    static Worker& get() {
        static Worker w;
        return w;
    }
};

namespace {

std::string eventsFile(const std::string& dataDir) { return (fs::path(dataDir) / "analytics" / "events.jsonl").string(); }

// Every line an event object with a name: anything else is a file this SDK did not write.
bool readable(const std::string& path, bool& hasFirstOpen) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("event") || !j["event"].is_string()) return false;
        if (j["event"] == "first_open") hasFirstOpen = true;
    }
    return !in.bad();
}

DependencyStatus check(const Options& o) {
    if (!o.enabled) return DependencyStatus::UnavailableDisabled;
    if (o.dataDir.empty()) return DependencyStatus::UnavailableStorageMissing;
    std::error_code ec;
    const fs::path dir = fs::path(o.dataDir) / "analytics";
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return DependencyStatus::UnavailableStorageMissing;
    const std::string path = eventsFile(o.dataDir);
    if (!fs::exists(path, ec)) return DependencyStatus::Available;
    bool firstOpen = false;
    if (!fs::is_regular_file(path, ec) || !readable(path, firstOpen)) return DependencyStatus::UnavailableStorageCorrupt;
    return DependencyStatus::Available;
}

void record(const std::string& path, const std::string& event) {
    using namespace std::chrono;
    nlohmann::json line = {{"event", event},
                           {"time", duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()}};
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << line.dump() << "\n";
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
        DependencyStatus status = check(options);
        std::lock_guard<std::mutex> lock(Worker::get().mutex);
        Worker::get().options = options;
        pending->status_ = status;
    });
    return pending;
}

App& App::DefaultInstance() {
    // Never destroyed: the worker may still be using it while the process exits.
    static App& app = *new App;
    Worker& w = Worker::get();
    Options o;
    bool first;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        o = w.options;
        first = !w.up;
        w.up = true;
    }
    if (first && o.enabled && !o.dataDir.empty()) {
        const std::string path = eventsFile(o.dataDir);
        bool hasFirstOpen = false;
        readable(path, hasFirstOpen);
        if (!hasFirstOpen) record(path, "first_open");
        record(path, "session_start");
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

void ResetForTests() {
    WaitIdle();
    Worker& w = Worker::get();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.up = false;
    w.options = {};
}

}  // namespace analytics
