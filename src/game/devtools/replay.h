// Checks a daily result code without a window: the code's day's board built, its taps
// played at their moments on a store of its own (nothing of the player's is touched),
// and whether the stars and moves it claims come out.
#pragma once
#include <string>
#include <string_view>

#include "engine/backend.h"
#include "game/common/daily_code.h"
#include "game/common/daily_words.h"

namespace dev {

struct ReplayReport {
    daily::CodeRead read;  // read.error set: the code was not replayed
    daily::Verdict verdict;
    bool won = false;
    int stars = 0, moves = 0, ticks = 0;
    bool holds() const { return read.error == daily::CodeError::None && verdict.holds; }
};

// `backend`: a headless one with a fixed frame time of 1/60 s.
ReplayReport ReplayCode(eng::Backend& backend, std::string_view text);
// The report in a few lines, for the command line.
std::string ReplayReportText(const ReplayReport& report);

}  // namespace dev
