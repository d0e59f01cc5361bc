/*
 * Builds the daily board's sentences by filling translated patterns with counted phrases, dates
 * and times. The menu line comes from the stored record, the shared text from a result code, and
 * the replay verdict from comparing a finished run with the code it replayed. Counts go through
 * one plural helper first and enter the larger patterns as ready phrases, so those patterns need
 * no plural forms of their own.
 */
#include "game/common/daily_words.h"

#include "game/common/daily.h"
#include "game/common/daily_run.h"
#include "game/common/daily_texts.h"

namespace daily {

namespace w = texts::daily_words;

namespace {
// The form is chosen by n first and the number filled in after, so in English 1 gives "1 star" and
// 3 gives "3 stars".
std::string counted(const char* one, const char* other, int n) {
    return texts::fill(texts::trn(one, other, n), {{"n", n}});
}
}  // namespace

std::string StarsText(int stars) { return counted(w::kStarOne, w::kStarOther, stars); }
std::string MovesText(int moves) { return counted(w::kMoveOne, w::kMoveOther, moves); }
std::string DaysText(int days) { return counted(w::kDayOne, w::kDayOther, days); }

// Moves and time are not stored in the code but derived from its taps: their count, and the tick
// of the last one. The encoded text goes on a line of its own after the readable one.
std::string ShareText(const ResultCode& code) {
    std::string line = code.won ? texts::fill(texts::tr(w::kShareWon), {{"date", DateText(code.day)},
                                                                        {"stars", StarsText(code.stars)},
                                                                        {"time", TimeText(code.ticks())},
                                                                        {"moves", MovesText(code.moves())}})
                                : texts::fill(texts::tr(w::kShareLost), {{"date", DateText(code.day)},
                                                                         {"moves", MovesText(code.moves())}});
    // A play can be both practice and relaxed; both notes then follow, in this order.
    if (code.practice) line += " (" + texts::tr(w::kPractice) + ")";
    if (code.relaxed) line += " (" + std::string(texts::tr(texts::daily_words::kRelaxedNote)) + ")";
    return line + "\n" + EncodeCode(code);
}

std::string CodeErrorText(const CodeRead& read) {
    switch (read.error) {
        case CodeError::None:
            return {};
        case CodeError::NotACode:
            return texts::tr(w::kNotACode);
        case CodeError::TooLong:
            return texts::tr(w::kTooLong);
        case CodeError::FutureVersion:
            // The number shown is the version found in the code, not this game's kCodeVersion.
            return texts::fill(texts::tr(w::kFutureVersion), {{"version", std::to_string(read.version)}});
        case CodeError::Truncated:
            return texts::tr(w::kTruncated);
        case CodeError::Edited:
            return texts::tr(w::kEdited);
        case CodeError::Invalid:
            return texts::tr(w::kInvalid);
    }
    // Each CodeError value returns inside the switch, so this answers only a value outside the
    // enum.
    return texts::tr(w::kNotACode);
}

std::string MenuLine(eng::KeyValueStore& store, int today) {
    const ReadResult read = ReadRecord(store);
    const std::optional<Record>& r = read.record;
    std::string line;
    // Days compare as plain numbers. A record later than today gets its own line, as it would
    // otherwise fall through to the last branch and claim that today's board is waiting.
    if (r && r->day > today) {
        line = texts::fill(texts::tr(w::kClockBehind), {{"date", DateText(r->day)}});
    } else if (r && r->day == today) {
        switch (r->outcome) {
            case Outcome::Won:
                line = texts::fill(texts::tr(w::kTodayWon), {{"stars", StarsText(r->stars)},
                                                             {"time", TimeText(r->ticks)},
                                                             {"moves", MovesText(r->moves)}});
                break;
            case Outcome::Lost:
                line = texts::fill(texts::tr(w::kTodayLost), {{"moves", MovesText(r->moves)}});
                break;
            case Outcome::Started:
                line = texts::tr(w::kTodayUnfinished);
                break;
        }
    } else {
        // Reached with no record, or with one from an earlier day.
        line = texts::tr(w::kWaiting);
    }
    // The optional goes in as it is, so ShownStreak has to answer for an absent record too.
    if (const int streak = ShownStreak(r, today); streak > 0)
        line += " · " + texts::fill(texts::tr(w::kStreak), {{"days", DaysText(streak)}});
    // Once a record reads again the note disappears, even if an older one is still kept aside.
    if (!r && (read.keptAside || HasAside(store))) line += "\n" + texts::tr(w::kRecordAside);
    return line;
}

// The order of the checks matters: a replay that stopped on a fault or never ended has no final
// outcome, so its won and stars would give a misleading reason. The first mismatch found is the
// one reported, so a wrong outcome hides wrong stars, and wrong stars hide a wrong move count.
Verdict ReplayVerdict(const DailyRun& run) {
    const ResultCode& code = run.replay;
    if (!run.replayFault.empty()) return {false, run.replayFault};
    if (!run.ended) return {false, texts::tr(w::kNotEnded)};
    if (run.won != code.won) return {false, texts::tr(run.won ? w::kWasCleared : w::kWasNotCleared)};
    if (run.stars != code.stars)
        return {false, texts::fill(texts::tr(w::kOtherStars),
                                   {{"stars", StarsText(run.stars)}, {"claimed", StarsText(code.stars)}})};
    if (run.taps.size() != code.taps.size())
        return {false, texts::fill(texts::tr(w::kOtherMoves),
                                   {{"moves", MovesText(static_cast<int>(run.taps.size()))},
                                    {"claimed", MovesText(code.moves())}})};
    return {true, {}};
}

}  // namespace daily
