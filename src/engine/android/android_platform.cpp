// Android's own platform services (built only by an Android build): no keyboard is
// expected, store links go to the store by the application's id. The share sheet is
// the SDL backend's (engine/sdl/sdl_android_share.cpp).
#include <cstdlib>

#include "engine/languages.h"
#include "engine/log.h"
#include "engine/platform_port.h"

namespace eng::platform {

std::string port::fixedDataDir() { return {}; }

bool port::keepWrite(std::string&) { return true; }

bool port::openUrl(const std::string& url) {
    // There is no xdg-open here; an intent through JNI is the way still to be built.
    Log::error("Opening links is not supported on this platform");
    reportUrlFailure(url, UrlFailure::NoOpener, urlFailureEpoch());
    return false;
}

void runFrames(std::function<bool()> step, std::function<void()> done, bool) {
    while (step()) {}
    done();
}

void endOfRun(int) {}

bool backgroundThreads() { return true; }

// The app's process sees the device's language in its locale variables, when at all.
std::vector<std::string> preferredLanguages() {
    return languages::fromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}

bool keyboardExpected() { return false; }

bool marketLinks() { return true; }

bool fullscreenAvailable() { return false; }  // the app runs full screen already

void toggleFullscreen() {}

bool lateAssetsFailing() { return false; }  // every file ships in the package

bool prefersReducedMotion() { return false; }

void wantMoreFonts() {}  // every font ships in the package

}  // namespace eng::platform
