// The engine side of the local ad network: one root object above everything
// else, made on demand in the running world and kept across scene loads. Its
// Update is where every pending load advances and every notification of the
// local networks is sent, so handlers always run on the main thread and never
// inside the call that caused them. It counts unscaled time: ads keep working
// while the game is paused.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.h"

class LocalAdScreen;

class LocalAdHost final : public eng::Component {
public:
    // Roots draw in ascending order; the game's own layers stay far below.
    static constexpr int kSortOrder = 1000;
    static constexpr const char* kObjectName = "LocalAds";

    // The live host, made now if a world runs and none exists; null without a world.
    static LocalAdHost* Ensure();
    // The live host, or null.
    static LocalAdHost* Live();

    // after() on the live host, made on demand. Without a running world nothing
    // can advance: says so in the error log (once) and returns false.
    static bool Schedule(double seconds, std::function<void()> fn);

    // Runs `fn` from a later Update, once `seconds` of unscaled time have passed;
    // 0 means the next frame. Calls due in the same frame run in the order given.
    // What `fn` holds (the ad objects) stays alive until it has run.
    void after(double seconds, std::function<void()> fn);
    void post(std::function<void()> fn) { after(0, std::move(fn)); }

    // Keeps a full-screen ad ticking until it has closed; the host holds it.
    void present(std::shared_ptr<LocalAdScreen> screen);
    // A full-screen ad is on screen (a second one is refused meanwhile).
    bool showingFullScreen() const { return !screens_.empty(); }
    const std::vector<std::shared_ptr<LocalAdScreen>>& screens() const { return screens_; }

    // Unscaled seconds this host has counted.
    double now() const { return now_; }
    // Tells hosts apart: a new world gets a new host with a new serial.
    std::uint64_t serial() const { return serial_; }

    void Update() override;
    void OnDestroy() override;

private:
    struct Timer {
        double due = 0;
        std::uint64_t order = 0;
        std::function<void()> fn;
    };
    std::vector<Timer> timers_;
    std::vector<std::shared_ptr<LocalAdScreen>> screens_;
    double now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::uint64_t serial_ = 0;
};
