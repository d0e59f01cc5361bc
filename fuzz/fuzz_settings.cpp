// The settings assets: the ad manager's switches and ids (loaded through the real
// resource path) and the game's addresses. Any text either loads with no error, or
// gives one error line and the defaults; never a crash.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/log.h"
#include "engine/resources.h"
#include "fuzz_check.h"
#include "game/ads/ads_manager_settings.h"
#include "game/common/game_context.h"
#include "game/common/game_settings.h"

namespace fs = std::filesystem;

namespace {
const fs::path& assetDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tt-fuzz-settings-" + std::to_string(getpid()));
        fs::create_directories(d);
        eng::Log::setEcho(false);
        eng::Resources::setRoot(d.string());
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    { std::ofstream(assetDir() / "AdsManagerSettings.json", std::ios::binary | std::ios::trunc) << text; }
    GameContext context;  // each input read by a fresh game
    eng::Log::clear();
    AdsManagerSettings* s = AdsManagerSettings::Instance();
    AdsManagerSettings::Instance();  // a second read of a broken asset says nothing new
    size_t errors = 0;
    for (auto& l : eng::Log::lines()) errors += l.error;
    if (s) {
        FUZZ_CHECK(errors == 0, "a loaded asset logs no error");
    } else {
        FUZZ_CHECK(errors == 1, "a broken asset gives one error line");
        FUZZ_CHECK(!AdsManagerSettings::IsBannerEnabled() && AdsManagerSettings::BannerId().empty() &&
                       static_cast<int>(AdsManagerSettings::BannerPosition()) == 0,
                   "a broken asset gives the defaults");
    }
    std::string error;
    auto g = GameSettings::Parse(text, error);
    FUZZ_CHECK(g ? error.empty() : !error.empty(), "game settings: a result or a reason");
    return 0;
}
