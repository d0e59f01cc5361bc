/*
 * Checks at creation whether analytics can run, using the current settings and the online data
 * directory. The continuation captures nothing, so it stays valid on the worker thread even if
 * this component is gone by then.
 */
#include "game/online/analytics_init.h"

#include "engine/log.h"
#include "game/common/game_settings.h"
#include "game/online/analytics/local_analytics.h"
#include "game/online/online_services.h"

void AnalyticsInit::Awake() {
    analytics::Options options;
    options.dataDir = online::DataDir();
    options.enabled = GameSettings::Current().analyticsEnabled;
    // Nothing waits for the answer; it arrives on the SDK's thread.
    analytics::CheckAndFixDependenciesAsync(options)->ContinueWith([](analytics::DependencyStatus status) {
        if (status == analytics::DependencyStatus::Available) {
            analytics::App::DefaultInstance();
            return;
        }
        // Every status but Available lands here, including UnavailableDisabled.
        eng::Log::error(std::string("Could not resolve all analytics dependencies: ") +
                        analytics::StatusName(status));
    });
}
