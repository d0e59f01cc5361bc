// The browser's own platform services: the data directory on IndexedDB, links in a
// new tab, the animation-frame loop, no threads.
#include "engine/log.h"
#include "engine/platform_port.h"
#include "engine/web/web.h"

namespace eng::platform {

// The page mounts its IndexedDB here before the game starts.
std::string port::fixedDataDir() { return web::kDataDir; }

bool port::keepWrite(std::string& error) {
    // The page's files live in memory: what outlives the page is the copy in IndexedDB.
    web::persist();
    if (web::persistFailing()) {
        error = "this browser's storage refused the last save";
        return false;
    }
    return true;
}

bool port::openUrl(const std::string& url) {
    if (web::openInNewTab(url)) return true;
    // A blocked pop-up or a page without a window: the player is told, as on the desktop.
    Log::error("Could not open link \"" + Log::quoted(url) + "\": the browser did not open a tab for it");
    port::reportUrlFailure(url, UrlFailure::OpenerFailed, port::urlFailureEpoch());
    return false;
}

void runFrames(std::function<bool()> step, std::function<void()> done, bool window) {
    if (window) {
        web::runFrameLoop(std::move(step), std::move(done));
        return;
    }
    while (step()) {}
    done();
}

void endOfRun(int exitCode) { web::endOfRun(exitCode); }

bool backgroundThreads() { return false; }  // the shipped page is built without threads

std::vector<std::string> preferredLanguages() { return web::browserLanguages(); }

bool keyboardExpected() { return true; }

bool marketLinks() { return false; }

bool fullscreenAvailable() { return web::fullscreenAvailable(); }

void toggleFullscreen() { web::toggleFullscreen(); }

bool lateAssetsFailing() { return web::lateAssetsFailing(); }

bool prefersReducedMotion() { return web::prefersReducedMotion(); }

void wantMoreFonts() { web::wantMoreFonts(); }

}  // namespace eng::platform
