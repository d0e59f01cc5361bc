#include "game/ads/local/local_ad_host.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"
#include "game/ads/local/local_ad_screen.h"
#include "game/common/game_context.h"

namespace {

// The game's host (in its context) and the count of hosts it made.
struct Hosts {
    LocalAdHost* live = nullptr;
    std::uint64_t lastSerial = 0;
    bool saidNoWorld = false;
};
Hosts& hosts() { return GameContext::current().get<Hosts>(); }

// Floating sums of frame times land a hair short of a due time.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

LocalAdHost* LocalAdHost::Live() { return hosts().live; }

LocalAdHost* LocalAdHost::Ensure() {
    if (LocalAdHost* live = hosts().live) return live;
    eng::World* world = eng::World::currentOrNull();
    if (!world) return nullptr;
    eng::GameObject& root = world->createObject(kObjectName);
    root.setSortOrder(kSortOrder);
    root.dontDestroyOnLoad = true;
    root.setSize({eng::kCanvasWidth, eng::kCanvasHeight});
    // Registered here, not in Awake: inside a scene build Awake waits for the
    // build to end, and the caller needs the host now.
    LocalAdHost* host = root.addComponent<LocalAdHost>();
    host->serial_ = ++hosts().lastSerial;
    hosts().live = host;
    return host;
}

void LocalAdHost::OnDestroy() {
    if (hosts().live != this) return;
    hosts().live = nullptr;
    // The world that ends takes the pending work and the ads on screen with it;
    // the ad objects still held elsewhere report nothing more.
    timers_.clear();
    screens_.clear();
}

bool LocalAdHost::Schedule(double seconds, std::function<void()> fn) {
    if (LocalAdHost* host = Ensure()) {
        host->after(seconds, std::move(fn));
        return true;
    }
    bool& said = hosts().saidNoWorld;
    if (!said) eng::Log::error("Local ad network: no world is running, so its ads cannot load or show");
    said = true;
    return false;
}

void LocalAdHost::after(double seconds, std::function<void()> fn) {
    timers_.push_back({now_ + std::max(0.0, seconds), nextOrder_++, std::move(fn)});
}

void LocalAdHost::present(std::shared_ptr<LocalAdScreen> screen) {
    if (screen) screens_.push_back(std::move(screen));
}

void LocalAdHost::Update() {
    const eng::World& w = world();
    const double unscaled = w.time().unscaledDeltaTime;
    now_ += unscaled;

    // Taken first: an ad these calls put on screen starts ticking next frame,
    // after the notifications its show has posted.
    auto screens = screens_;

    // Due calls, earliest first. Work they schedule waits for a later frame,
    // even when it is due at once.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->due <= now_ + kTimeEpsilon) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Timer& t : due) {
        if (hosts().live != this) return;  // a call ended the world's host
        if (t.fn) t.fn();
    }

    const double play = w.hasFocus() ? unscaled : 0.0;
    for (auto& s : screens) {
        if (hosts().live != this) return;
        s->tick(play, unscaled, w.time().deltaTime);
        if (s->closeRequested()) {
            std::erase(screens_, s);
            s->finish();
        }
    }
}
