// The daily board being played, in the game's context: what the menu asked for, the
// taps so far with their moments, a code being replayed, and how the board ended.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/common/daily.h"
#include "game/common/daily_code.h"
#include "game/common/game_context.h"

struct DailyRun {
    // Asked for by the menu (or the command line), taken by the next board built.
    bool requested = false;
    std::optional<daily::ResultCode> replayRequested;

    // The board on screen is the daily one.
    bool active = false;
    int day = 0;
    bool scored = false;   // this play is the day's scored attempt
    bool relaxed = false;  // played with the clock standing (taken at the first tap)
    daily::Attempt attempt = daily::Attempt::Scored;
    bool begun = false;  // its first tap is taken
    // Seconds the clock has run since the first tap (standing while a tip is read).
    double clockSeconds = 0;
    std::vector<daily::Tap> taps;

    // Replaying a code: its taps go in at their moments; a tap not from the code (the
    // player's own, in a window) spoils the replay.
    bool replaying = false;
    daily::ResultCode replay;
    size_t nextReplayTap = 0;
    bool replayTapping = false;
    std::string replayFault;  // why the replay stopped short, empty while it goes on

    bool ended = false;
    bool won = false;
    int stars = 0;

    int tick() const { return static_cast<int>(clockSeconds * 60.0 + 0.5); }
    // What this play would share: its day, how it ended and its taps.
    daily::ResultCode result() const {
        daily::ResultCode c;
        c.day = day;
        c.practice = !scored;
        c.relaxed = relaxed;
        c.won = won;
        c.stars = stars;
        c.taps = taps;
        return c;
    }
    // A scene being built takes the request: the board it makes is the daily one (which
    // day, scored or practice, or a code's replay), or a level when none was asked for.
    void takeRequest(eng::KeyValueStore& store);

    static DailyRun& current() { return GameContext::current().get<DailyRun>(); }
};
