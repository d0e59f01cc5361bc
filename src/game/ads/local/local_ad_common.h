// Small pieces the local networks share.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/ads/ad_network.h"

namespace local_ads {

// Holds work until the network has been started, as a real SDK serves nothing
// before its start-up; with the network never started the work never runs.
class StartGate {
public:
    void run(std::function<void()> fn) {
        if (open_) {
            fn();
        } else {
            waiting_.push_back(std::move(fn));
        }
    }
    void open() {
        if (open_) return;
        open_ = true;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& fn : waiting) fn();
    }
    bool isOpen() const { return open_; }

private:
    bool open_ = false;
    std::vector<std::function<void()>> waiting_;
};

// Whether one request fills at this rate. Only a rate strictly between 0 and 1
// draws from the engine's random numbers, so a run that always fills leaves the
// game's random sequence as it was.
bool fills(double rate);

// Calls every handler in the order added; a copy, as a handler may add more.
inline void fire(const std::vector<AdHandler>& handlers) {
    std::vector<AdHandler> copy = handlers;
    for (auto& h : copy)
        if (h) h();
}

}  // namespace local_ads
