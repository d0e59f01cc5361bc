#include "game/common/daily_words.h"

#include "game/common/daily.h"
#include "game/common/daily_run.h"
#include "game/common/daily_texts.h"

namespace daily {

namespace w = texts::daily_words;

std::string Fill(std::string_view text, const std::vector<std::pair<std::string, std::string>>& values) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '{')
            for (const auto& [name, value] : values)
                if (text.substr(i + 1, name.size()) == name && i + 1 + name.size() < text.size() &&
                    text[i + 1 + name.size()] == '}') {
                    out += value;
                    i += name.size() + 2;
                    replaced = true;
                    break;
                }
        if (!replaced) out.push_back(text[i++]);
    }
    return out;
}

namespace {
std::string counted(const char* one, const char* other, int n) {
    return Fill(n == 1 ? one : other, {{"n", std::to_string(n)}});
}
}  // namespace

std::string StarsText(int stars) { return counted(w::kStarOne, w::kStarOther, stars); }
std::string MovesText(int moves) { return counted(w::kMoveOne, w::kMoveOther, moves); }
std::string DaysText(int days) { return counted(w::kDayOne, w::kDayOther, days); }

std::string ShareText(const ResultCode& code) {
    std::string line = code.won ? Fill(w::kShareWon, {{"date", DateText(code.day)},
                                                      {"stars", StarsText(code.stars)},
                                                      {"time", TimeText(code.ticks())},
                                                      {"moves", MovesText(code.moves())}})
                                : Fill(w::kShareLost, {{"date", DateText(code.day)}, {"moves", MovesText(code.moves())}});
    if (code.practice) line += " (" + std::string(w::kPractice) + ")";
    if (code.relaxed) line += " (" + std::string(texts::daily_words::kRelaxedNote) + ")";
    return line + "\n" + EncodeCode(code);
}

std::string CodeErrorText(const CodeRead& read) {
    switch (read.error) {
        case CodeError::None:
            return {};
        case CodeError::NotACode:
            return w::kNotACode;
        case CodeError::TooLong:
            return w::kTooLong;
        case CodeError::FutureVersion:
            return Fill(w::kFutureVersion, {{"version", std::to_string(read.version)}});
        case CodeError::Truncated:
            return w::kTruncated;
        case CodeError::Edited:
            return w::kEdited;
        case CodeError::Invalid:
            return w::kInvalid;
    }
    return w::kNotACode;
}

std::string MenuLine(eng::KeyValueStore& store, int today) {
    const ReadResult read = ReadRecord(store);
    const std::optional<Record>& r = read.record;
    std::string line;
    if (r && r->day > today) {
        line = Fill(w::kClockBehind, {{"date", DateText(r->day)}});
    } else if (r && r->day == today) {
        switch (r->outcome) {
            case Outcome::Won:
                line = Fill(w::kTodayWon,
                            {{"stars", StarsText(r->stars)}, {"time", TimeText(r->ticks)}, {"moves", MovesText(r->moves)}});
                break;
            case Outcome::Lost:
                line = Fill(w::kTodayLost, {{"moves", MovesText(r->moves)}});
                break;
            case Outcome::Started:
                line = w::kTodayUnfinished;
                break;
        }
    } else {
        line = w::kWaiting;
    }
    if (const int streak = ShownStreak(r, today); streak > 0)
        line += " · " + Fill(w::kStreak, {{"days", DaysText(streak)}});
    if (!r && (read.keptAside || HasAside(store))) line += "\n" + std::string(w::kRecordAside);
    return line;
}

Verdict ReplayVerdict(const DailyRun& run) {
    const ResultCode& code = run.replay;
    if (!run.replayFault.empty()) return {false, run.replayFault};
    if (!run.ended) return {false, "the board did not end"};
    if (run.won != code.won) return {false, run.won ? "the board was cleared" : "the board was not cleared"};
    if (run.stars != code.stars)
        return {false, "it earns " + std::to_string(run.stars) + " stars, not " + std::to_string(code.stars)};
    if (run.taps.size() != code.taps.size()) return {false, "it takes a different number of moves"};
    return {true, {}};
}

}  // namespace daily
