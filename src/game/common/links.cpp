/*
 * Opens addresses through the platform and remembers the last one with its time in the current
 * game context, so that an immediate second request reports success without opening again.
 */
#include "game/common/links.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/world.h"
#include "game/common/game_context.h"

namespace links {

namespace {
struct Opened {
    std::string url;
    // Far in the past, so the first request is never taken for a repeat.
    double at = -1e9;
};
Opened& lastOpened() { return GameContext::current().get<Opened>(); }

double now() {
    eng::World* w = eng::World::currentOrNull();
    return w ? w->time().realtimeSinceStartup : 0;
}
}  // namespace

bool IsRepeat(const std::string& url) {
    const Opened& last = lastOpened();
    return url == last.url && now() - last.at < kRepeatSeconds;
}

bool Open(const std::string& url) {
    if (IsRepeat(url)) {
        eng::Log::info("Link asked for again at once; it is opening already: " + eng::Log::quoted(url));
        return true;
    }
    lastOpened() = {url, now()};
    return eng::platform::openUrl(url);
}

}  // namespace links
