/*
 * Turns a pending daily or replay request into fresh run state; a replay outranks a plain request,
 * and with neither the run stays inactive.
 */
#include "game/common/daily_run.h"

void DailyRun::takeRequest(eng::KeyValueStore& store) {
    const bool asked = requested;
    // Both requests are saved before the reset below wipes them, so each is served once.
    std::optional<daily::ResultCode> code = std::move(replayRequested);
    *this = DailyRun{};
    if (!asked && !code) return;
    active = true;
    if (code) {
        replaying = true;
        day = code->day;
        replay = std::move(*code);
        attempt = daily::Attempt::PlayedToday;
        return;
    }
    day = daily::Today();
    attempt = daily::AttemptFor(daily::ReadRecord(store).record, day);
    scored = attempt == daily::Attempt::Scored;
}
