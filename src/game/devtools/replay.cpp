/*
 * Replays a daily code and puts the outcome into words. ReplayCode decodes the text first, then
 * starts a game with the code in its start options and a fresh in-memory store, and runs frames
 * until the run or the game ends. The verdict, stars, moves and ticks are then copied out of the
 * DailyRun in the game's context. ReplayReportText prints what the code claimed above what the
 * replay gave, so the two can be compared.
 */
#include "game/devtools/replay.h"

#include <memory>

#include "engine/store.h"
#include "game/app/game.h"
#include "game/common/daily.h"
#include "game/common/daily_run.h"
#include "game/common/daily_texts.h"
#include "game/play/tips.h"

namespace dev {

ReplayReport ReplayCode(eng::Backend& backend, std::string_view text) {
    ReplayReport report;
    report.read = daily::ReadCode(text);
    // The other report fields keep their defaults here, which is why callers look at read.error
    // first.
    if (report.read.error != daily::CodeError::None) return report;
    const daily::ResultCode& code = report.read.code;
    eng::MemoryStore store;
    auto context = std::make_unique<GameContext>();
    // A tip would hold the clock and take a tap the player never made.
    Tips::enabled() = false;
    app::StartOptions options;
    options.replay = code;
    app::Game game(backend, store, options, std::move(context));
    DailyRun& run = game.context().get<DailyRun>();
    // Long enough for the last tap, the win's wait and a clock running out.
    const long limit = static_cast<long>(code.ticks()) + 60L * 120;
    // A code claiming 3600 ticks allows at most 3600 + 7200 = 10800 frames. A run that has not
    // ended by then is judged as it stands.
    for (long f = 0; f < limit && !run.ended && !game.finished(); ++f) game.frame();
    report.verdict = daily::ReplayVerdict(run);
    report.won = run.won;
    report.stars = run.stars;
    report.moves = static_cast<int>(run.taps.size());
    report.ticks = run.result().ticks();
    return report;
}

std::string ReplayReportText(const ReplayReport& r) {
    if (r.read.error != daily::CodeError::None) return "not checked: " + daily::CodeErrorText(r.read) + "\n";
    const daily::ResultCode& c = r.read.code;
    std::string out = "daily " + daily::DateText(c.day) + (c.practice ? " (practice)" : "") +
                      (c.relaxed ? " (no clock)" : "") + "\n";
    if (c.day != daily::Today())
        out +=
            texts::fill(texts::tr(texts::daily_words::kOtherDay), {{"date", daily::DateText(c.day)}}) + "\n";
    out += "claimed: " + std::string(c.won ? "cleared" : "not cleared") + ", " + daily::StarsText(c.stars) +
           ", " + daily::MovesText(c.moves()) + ", " + daily::TimeText(c.ticks()) + "\n";
    out += "replayed: " + std::string(r.won ? "cleared" : "not cleared") + ", " + daily::StarsText(r.stars) +
           ", " + daily::MovesText(r.moves) + "\n";
    out += r.verdict.holds ? "the result holds\n" : "the result does not hold: " + r.verdict.why + "\n";
    return out;
}

}  // namespace dev
