// The player's progress as a text that travels: a short code to paste into a chat or a
// note, and a small file holding the same code. Both are read here, bounded before
// anything is parsed, and nothing outside the table of carried keys is ever written.
// The format is described for players and developers in docs/progress-format.md.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store.h"

namespace progress {

// The format this version writes; it reads this one and every earlier one.
inline constexpr int kFormat = 1;
// Bounds taken before a character is parsed: a code longer than this, or a file larger,
// is refused as it is.
inline constexpr size_t kMaxCodeChars = 256;
inline constexpr size_t kMaxFileBytes = 16 * 1024;
// How every code begins: "TTP" and its format's number, then '-'.
inline constexpr std::string_view kPrefix = "TTP";

// What a carried key is to the player.
enum class Kind {
    Progress,  // what was earned: an import that lowers it asks a second time
    Setting,   // a choice, replaced as it is
    Daily,     // the daily record: taken whole, and only a later one than this copy's
};
struct Field {
    const char* key;
    int32_t min, max;  // the values play can make; anything else is refused
    Kind kind;
};
// The carried keys in their fixed order: a format adds keys at the end, never moves one.
std::span<const Field> Fields();
const Field* FieldOf(std::string_view key);
// How many of Fields() format `format` carries (0 for a format this version does not know).
size_t FieldCount(int format);

// The carried keys a store holds, by key; a key absent there is absent here.
struct Snapshot {
    std::map<std::string, int32_t> values;
    bool operator==(const Snapshot&) const = default;
};
// What the store holds of the carried keys. A value outside its key's bounds (only a
// hand-edited store has one) is left out, so every code written reads back.
Snapshot Capture(const eng::KeyValueStore& store);

std::string Encode(const Snapshot& snapshot);

enum class Problem {
    None,
    Empty,       // nothing was given
    TooLong,     // past kMaxCodeChars, or a file past kMaxFileBytes
    NotACode,    // does not begin as a code does
    NoCode,      // a file that holds no code (or more than one)
    Newer,       // made by a later version of the game, in a format this one cannot read
    Damaged,     // the check does not match, or the code breaks off or runs on
    Impossible,  // reads, but holds a value play cannot make
};
struct Decoded {
    std::optional<Snapshot> snapshot;  // set exactly when problem is None
    Problem problem = Problem::None;
    int format = 0;      // the format it says it is in, once that much was read
    std::string detail;  // for the log: the key of an impossible value, ...
};
Decoded Decode(std::string_view text);

// The file: comment lines for a person, then the code on a line of its own.
std::string FileText(const Snapshot& snapshot, std::string_view comment);
Decoded ReadFile(std::string_view bytes);

// One key an import would change: absent on either side is nullopt.
struct Change {
    std::string key;
    std::optional<int32_t> from, to;
    Kind kind = Kind::Progress;
    bool lowers = false;  // progress the player would lose
};
// What `Apply(incoming)` would do to a store holding `now`. The daily record comes over
// only when it is of a later day than this copy's (so no day is scored twice); the
// keys absent from the import are left as they are.
std::vector<Change> Compare(const Snapshot& now, const Snapshot& incoming);
bool Lowers(const std::vector<Change>& changes);
// Writes the changes to the store (committed together at the frame's end) and marks the
// first-run set-up as done, so a start after it keeps what came in.
void Apply(eng::KeyValueStore& store, const std::vector<Change>& changes);

}  // namespace progress
