// The daily result code reader, on any bytes: a refusal with its reason, or a result
// within the bounds play can make that reads back the same when written again; and the
// stored daily record's reader, which keeps a broken record aside and never loses it.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/store.h"
#include "fuzz_check.h"
#include "game/common/daily.h"
#include "game/common/daily_code.h"
#include "game/common/daily_words.h"

// Runs two independent checks on the same bytes. The whole input is first read as a code, and an
// accepted one is checked field by field, then encoded and read again. With 28 bytes or more, the
// start of the input also fills a memory store that ReadRecord is run on, and the store is
// compared with a copy taken before. A broken property aborts; otherwise the result is 0, whether
// the input was accepted or refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const daily::CodeRead r = daily::ReadCode(text);
    FUZZ_CHECK(!daily::CodeErrorText(r).empty() || r.error == daily::CodeError::None,
               "every refusal says why");
    if (r.error == daily::CodeError::None) {
        const daily::ResultCode& c = r.code;
        FUZZ_CHECK(daily::DayInRange(c.day), "a day a board is made for");
        // The win flag must agree with the stars: 0 stars is a loss, 1 to 3 a win.
        FUZZ_CHECK(c.stars >= 0 && c.stars <= 3 && c.won == (c.stars > 0), "stars as play gives them");
        FUZZ_CHECK(c.moves() <= daily::kMaxCodeTaps, "taps within the bound");
        int last = 0;
        for (const daily::Tap& t : c.taps) {
            FUZZ_CHECK(t.x >= 1 && t.x <= 7 && t.y >= 1 && t.y <= daily::kMaxCodeRow, "a tap on the board");
            // Equal moments are allowed, so ticks 5, 5, 9 pass and 5, 4 fail. Starting last at 0
            // also rules out a negative first tick.
            FUZZ_CHECK(t.tick >= last && t.tick <= daily::kMaxTicks, "moments in order and bounded");
            last = t.tick;
        }
        const daily::CodeRead again = daily::ReadCode(daily::EncodeCode(c));
        FUZZ_CHECK(again.error == daily::CodeError::None && again.code.day == c.day &&
                       again.code.stars == c.stars && again.code.moves() == c.moves() &&
                       again.code.ticks() == c.ticks() && again.code.relaxed == c.relaxed &&
                       again.code.practice == c.practice,
                   "what was read is written and read back the same");
    }
    // The first 28 bytes as a stored record's seven values.
    if (size >= 28) {
        eng::MemoryStore store;
        const char* keys[] = {daily::keys::Day,   daily::keys::Outcome, daily::keys::Stars,
                              daily::keys::Ticks, daily::keys::Moves,   daily::keys::Streak,
                              daily::keys::Check};
        for (int i = 0; i < 7; ++i) {
            int32_t v;
            // Copied because data may not be aligned for an int32_t. Value i starts at byte 4 * i,
            // so the seventh ends at byte 28.
            std::memcpy(&v, data + 4 * i, 4);
            store.setInt(keys[i], v);
        }
        // Has to be taken before ReadRecord, which may change the store.
        const auto before = store.all();
        const daily::ReadResult read = daily::ReadRecord(store);
        if (read.record) {
            FUZZ_CHECK(
                daily::DayInRange(read.record->day) && read.record->stars <= 3 && read.record->streak >= 1,
                "a record read is within its bounds");
            FUZZ_CHECK(store.all() == before, "reading a good record changes nothing");
        } else if (read.keptAside) {
            for (int i = 0; i < 7; ++i)
                FUZZ_CHECK(
                    store.getInt(std::string(daily::keys::AsidePrefix) + "." + keys[i]) == before.at(keys[i]),
                    "a broken record is kept aside whole");
        }
    }
    return 0;
}
