// The desktop's own platform services: links through xdg-open, the usual data
// directory, a plain frame loop, threads and a keyboard.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/languages.h"
#include "engine/log.h"
#include "engine/platform_port.h"

#if defined(__linux__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
extern char** environ;
#endif

namespace eng::platform {

std::string port::fixedDataDir() { return {}; }

bool port::keepWrite(std::string&) { return true; }

bool port::openUrl(const std::string& url) {
#if defined(__linux__)
    // The address is one argv element of the opener; no shell ever sees it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // What the opener prints (each browser it tried and missed) is not the player's:
    // its verdict comes back as its exit status and the game says it in its own words.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::error("Could not open link \"" + Log::quoted(url) + "\": cannot start xdg-open (" +
                   std::strerror(rc) + ")");
        reportUrlFailure(url, UrlFailure::NoOpener, urlFailureEpoch());
        return false;
    }
    // Reap the opener whenever it ends so it never lingers as a zombie; the game
    // does not wait for the browser. An error exit soon after the start means no
    // browser took the link (xdg-open exits 3 when it finds none).
    const auto started = std::chrono::steady_clock::now();
    const uint64_t epoch = urlFailureEpoch();
    std::thread([pid, url, started, epoch] {
        int status = 0;
        pid_t r;
        while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
        const double after =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const bool failed = r == pid && (!WIFEXITED(status) || WEXITSTATUS(status) != 0);
        if (!failed || after > kOpenerVerdictSeconds) return;
        Log::error("Could not open link \"" + Log::quoted(url) + "\": xdg-open " +
                   (WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                      : std::string("was stopped by a signal")) +
                   " (no browser took it)");
        reportUrlFailure(url, UrlFailure::OpenerFailed, epoch);
    }).detach();
    return true;
#else
    Log::error("Opening links is not supported on this platform");
    reportUrlFailure(url, UrlFailure::NoOpener, urlFailureEpoch());
    return false;
#endif
}

void runFrames(std::function<bool()> step, std::function<void()> done, bool) {
    while (step()) {}
    done();
}

void endOfRun(int) {}

bool backgroundThreads() { return true; }

std::vector<std::string> preferredLanguages() {
    return languages::fromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}

bool keyboardExpected() { return true; }

bool marketLinks() { return false; }

bool fullscreenAvailable() { return false; }  // the window manager sizes the window

void toggleFullscreen() {}

bool lateAssetsFailing() { return false; }  // every file ships with the program

bool prefersReducedMotion() { return false; }  // no desktop-wide setting to read

void wantMoreFonts() {}  // every font ships with the program

}  // namespace eng::platform
