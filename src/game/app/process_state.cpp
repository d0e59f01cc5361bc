/*
 * Puts process-wide settings, ad, online and analytics state back between runs by calling the
 * reset of each module that owns it, so one run's setup does not carry into the next. It works on
 * statics and shared instances, not on a world, and keeps nothing itself.
 */
#include "game/app/process_state.h"

#include "engine/http.h"
#include "engine/platform.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_manager_settings.h"
#include "game/ads/local/local_ad_pacing.h"
#include "game/ads/local/local_ad_settings.h"
#include "game/board/objectscript.h"
#include "game/common/developer_mode.h"
#include "game/common/game_settings.h"
#include "game/common/links.h"
#include "game/common/ui_kit.h"
#include "game/online/analytics/local_analytics.h"
#include "game/online/online_services.h"
#include "game/online/version_manager.h"
#include "game/play/tips.h"
#include "game/shell/audio_singletons.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/star_fx_controller.h"

namespace app {

void ResetProcessState() {
    AdsManager::ResetForTests();
    AdsManagerSettings::ResetForTests();
    LocalAdNetworkSettings::ResetForTests();
    local_ads::InterstitialCap::Shared().reset();

    GameSettings::ResetForTests();
    online::ResetForTests();
    online::SetDataDir("");
    analytics::ResetForTests();

    // Null takes out the callbacks an earlier run installed, so the engine stops calling code set
    // up for that run.
    eng::Http::setImageDecoder(nullptr);
    eng::platform::setUrlOpener(nullptr);
    eng::platform::forgetUrlFailures();  // a failed link of an earlier run says nothing here
    eng::platform::overrideApplicationVersion("");
}

}  // namespace app
