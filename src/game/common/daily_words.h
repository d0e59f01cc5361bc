// What the daily board says: the menu's line, the shared result, a code's problem and
// a replay's verdict, put together from the words of daily_texts.h.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store.h"
#include "game/common/daily_code.h"

struct DailyRun;

namespace daily {

std::string StarsText(int stars);
std::string MovesText(int moves);
std::string DaysText(int days);

// The text a player copies: a line a person reads, then the code.
std::string ShareText(const ResultCode& code);
// Why a code could not be read, in a sentence.
std::string CodeErrorText(const CodeRead& read);
// The menu's line about today's daily and the streak (two lines when the record was
// kept aside).
std::string MenuLine(eng::KeyValueStore& store, int today);

// A finished replay: whether the code's result holds, and if not why.
struct Verdict {
    bool holds = false;
    std::string why;
};
Verdict ReplayVerdict(const DailyRun& run);

}  // namespace daily
