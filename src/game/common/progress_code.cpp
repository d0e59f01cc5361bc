/*
 * Turns the carried keys of a store into a short text and back, and works out what an import would
 * change. Going out, Capture picks the values within bounds and Encode packs a presence bitmap,
 * the values and a checksum behind a readable header. Coming in, ReadFile finds the one code line
 * and Decode checks it step by step, giving a snapshot only if every step passes. Compare then
 * lists the differences and Apply writes that list. Both directions depend on the order of
 * kFields, since the packed bytes name no keys.
 */
#include "game/common/progress_code.h"

#include <array>
#include <limits>

#include "engine/log.h"
#include "game/common/prefs.h"

namespace progress {

namespace {

constexpr int32_t kAny = std::numeric_limits<int32_t>::max();
constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
// The last day a daily board is made for (2999-12-31, days since 1970).
constexpr int32_t kLastDay = 376199;

// Format 1. New keys go at the end with the next format's number in kCounts.
constexpr std::array<Field, 21> kFields{{
    {keys::Level, 1, 1000000, Kind::Progress},
    {keys::LvlCounter, 0, 100, Kind::Setting},  // the run of ten's step: goes with the level
    {keys::TotalCoins, 0, kAny, Kind::Progress},
    {keys::TotalStars, 0, kAny, Kind::Progress},
    {keys::Undo, 0, kAny, Kind::Progress},
    {keys::Hint, 0, kAny, Kind::Progress},
    {keys::Shuffle, 0, kAny, Kind::Progress},
    {keys::TipsSeen, 0, 0xFFFF, Kind::Progress},
    {keys::Music, 0, 1, Kind::Setting},
    {keys::Sound, 0, 1, Kind::Setting},
    {keys::Relaxed, 0, 1, Kind::Setting},
    {"TextSize", 100, 150, Kind::Setting},
    {"ReducedMotion", 0, 1, Kind::Setting},
    {"DailyDay", 0, kLastDay, Kind::Daily},
    {"DailyOutcome", 0, 2, Kind::Daily},
    {"DailyStars", 0, 3, Kind::Daily},
    {"DailyTicks", 0, 60 * 60 * 60 * 24, Kind::Daily},
    {"DailyMoves", 0, 100000, Kind::Daily},
    {"DailyStreak", 0, kLastDay, Kind::Daily},
    {"DailyCheck", kLeast, kAny, Kind::Daily},
    {"Language", 0, 10000, Kind::Setting},  // an id this version does not ship follows the system
}};
// How many of kFields each format carries, by format number.
constexpr std::array<size_t, 2> kCounts{0, 21};
// Stops the build when a field is added without a matching count for the current format.
static_assert(kCounts[kFormat] == kFields.size());

constexpr const char* kDailyDay = "DailyDay";
constexpr const char* kDailyStreak = "DailyStreak";

// CRC-32 taken bit by bit over both parts as if they were joined. The subtraction makes a mask of
// all ones when the low bit is set and of zeros otherwise, which replaces a branch.
uint32_t crc32(std::string_view a, std::string_view b) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::string_view part : {a, b})
        for (unsigned char ch : part) {
            c ^= ch;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
    return ~c;
}

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Writes no padding: three bytes become four characters, two become three and one becomes two. Old
// bits run off the top of acc harmlessly, as only the lowest ones are read.
std::string base64url(std::string_view bytes) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kDigits[(acc >> bits) & 0x3F];
        }
    }
    // The 2 or 4 bits left over are filled up with zeros on the right. The single byte 0xFF gives
    // "_w": 63, then 3 << 4 = 48.
    if (bits > 0) out += kDigits[(acc << (6 - bits)) & 0x3F];
    return out;
}

int digitValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// False for a character outside the alphabet, a length no encoding makes, or spare
// bits that are not zero (two texts never read as the same bytes).
bool unbase64url(std::string_view text, std::string& out) {
    // One character left over after groups of four holds 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return false;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const int v = digitValue(c);
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // "_w" leaves four zero bits and passes; "_x" would give the same byte but leaves 0001, so it
    // is refused.
    return (acc & ((1u << bits) - 1)) == 0;
}

// Zigzag first, so that small negative numbers stay short too: 0, -1, 1, -2 become 0, 1, 2, 3.
// Then seven bits a byte, lowest first, with the high bit set on all but the last. 100 becomes 200
// and is written as C8 01.
void putVarint(std::string& out, int32_t v) {
    uint32_t z = (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
    while (z >= 0x80) {
        out += static_cast<char>((z & 0x7F) | 0x80);
        z >>= 7;
    }
    out += static_cast<char>(z);
}

// The shortest form only, at most 5 bytes, within 32 bits.
bool getVarint(std::string_view in, size_t& at, int32_t& v) {
    // Wider than the result because the fifth byte reaches bit 34; the excess is then seen and
    // refused rather than lost.
    uint64_t z = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= in.size()) return false;
        const auto b = static_cast<unsigned char>(in[at++]);
        z |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            if (b == 0 && shift > 0) return false;  // overlong
            if (z > 0xFFFFFFFFull) return false;
            const auto u = static_cast<uint32_t>(z);
            // Undoes the zigzag: 200 gives 100, and 201 gives -101.
            v = static_cast<int32_t>((u >> 1) ^ (0u - (u & 1u)));
            return true;
        }
    }
    return false;
}

bool inBounds(const Field& f, int32_t v) { return v >= f.min && v <= f.max; }

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

// Leaves the snapshot unset, which keeps the rule that a result has either a snapshot or a
// problem.
Decoded fail(Problem p, int format = 0, std::string detail = {}) {
    Decoded d;
    d.problem = p;
    d.format = format;
    d.detail = std::move(detail);
    return d;
}

std::string header(int format) { return std::string(kPrefix) + std::to_string(format) + "-"; }

}  // namespace

std::span<const Field> Fields() { return kFields; }

const Field* FieldOf(std::string_view key) {
    for (const Field& f : kFields)
        if (key == f.key) return &f;
    return nullptr;
}

// Entry 0 of kCounts is a filler that lets the format number serve as the index.
size_t FieldCount(int format) {
    return format >= 1 && format < static_cast<int>(kCounts.size()) ? kCounts[format] : 0;
}

Snapshot Capture(const eng::KeyValueStore& store) {
    Snapshot s;
    const std::map<std::string, int32_t> all = store.all();
    for (const Field& f : kFields) {
        auto it = all.find(f.key);
        if (it == all.end()) continue;
        if (!inBounds(f, it->second)) {
            eng::Log::info(std::string("progress: the stored ") + f.key + " (" + std::to_string(it->second) +
                           ") is no value play makes; it is left out of the export");
            continue;
        }
        s.values[f.key] = it->second;
    }
    return s;
}

std::string Encode(const Snapshot& snapshot) {
    const size_t n = FieldCount(kFormat);
    // One presence bit a field, 3 bytes for 21 fields. Field 8 (Music) is bit 0 of byte 1. With
    // every value at its widest the values take 62 bytes, so map, values and check come to 69
    // bytes or 92 characters, well within kMaxCodeChars.
    std::string body((n + 7) / 8, '\0');
    for (size_t i = 0; i < n; ++i) {
        auto it = snapshot.values.find(kFields[i].key);
        if (it == snapshot.values.end()) continue;
        body[i / 8] = static_cast<char>(body[i / 8] | (1 << (i % 8)));
    }
    // Values follow in table order with no gaps for absent keys; Decode relies on the bitmap to
    // tell whose value comes next.
    for (size_t i = 0; i < n; ++i)
        if (auto it = snapshot.values.find(kFields[i].key); it != snapshot.values.end())
            putVarint(body, it->second);
    const std::string head = header(kFormat);
    // The header is summed as well, so a changed format number fails the check. The four check
    // bytes go highest first.
    const uint32_t check = crc32(head, body);
    for (int shift = 24; shift >= 0; shift -= 8) body += static_cast<char>((check >> shift) & 0xFF);
    return head + base64url(body);
}

Decoded Decode(std::string_view raw) {
    if (raw.size() > kMaxCodeChars * 4) return fail(Problem::TooLong);  // before even trimming
    const std::string_view text = trim(raw);
    if (text.empty()) return fail(Problem::Empty);
    if (text.size() > kMaxCodeChars) return fail(Problem::TooLong);
    if (text.substr(0, kPrefix.size()) != kPrefix) return fail(Problem::NotACode);
    size_t at = kPrefix.size();
    int format = 0;
    const size_t digitsFrom = at;
    // Four digits at most keep the number small; a fifth is then found where '-' must stand, and
    // the text is not a code.
    while (at < text.size() && at - digitsFrom < 4 && text[at] >= '0' && text[at] <= '9')
        format = format * 10 + (text[at++] - '0');
    // A leading zero is refused, so each format number has one spelling and format 0 never gets
    // past here.
    if (at == digitsFrom || text[digitsFrom] == '0' || at >= text.size() || text[at] != '-')
        return fail(Problem::NotACode);
    if (format > kFormat) return fail(Problem::Newer, format);
    const std::string head(text.substr(0, at + 1));
    std::string body;
    if (!unbase64url(text.substr(at + 1), body)) return fail(Problem::Damaged, format, "not base64url");
    const size_t n = FieldCount(format);
    const size_t mapBytes = (n + 7) / 8;
    // Ensures that the bitmap and the check are both there before either is indexed: 7 bytes for
    // format 1.
    if (body.size() < mapBytes + 4) return fail(Problem::Damaged, format, "too short");
    uint32_t check = 0;
    for (size_t k = body.size() - 4; k < body.size(); ++k)
        check = (check << 8) | static_cast<unsigned char>(body[k]);
    body.resize(body.size() - 4);
    if (crc32(head, body) != check) return fail(Problem::Damaged, format, "check does not match");
    // The bitmap's spare bits, 21 to 23 in format 1, must be clear.
    for (size_t i = n; i < mapBytes * 8; ++i)
        if (body[i / 8] & (1 << (i % 8))) return fail(Problem::Damaged, format, "unknown field");
    Snapshot s;
    size_t pos = mapBytes;
    for (size_t i = 0; i < n; ++i) {
        if (!(body[i / 8] & (1 << (i % 8)))) continue;
        int32_t v = 0;
        if (!getVarint(body, pos, v)) return fail(Problem::Damaged, format, "breaks off");
        // A matching check proves only that the text is intact, so each value is still held to its
        // field's bounds.
        if (!inBounds(kFields[i], v)) return fail(Problem::Impossible, format, kFields[i].key);
        s.values[kFields[i].key] = v;
    }
    if (pos != body.size()) return fail(Problem::Damaged, format, "runs on");
    Decoded d;
    d.snapshot = std::move(s);
    d.format = format;
    return d;
}

std::string FileText(const Snapshot& snapshot, std::string_view comment) {
    std::string out;
    size_t from = 0;
    // An empty comment writes no line, while one that ends in a newline gets a last bare "# ". The
    // prefix on every line is what makes ReadFile skip it.
    while (from <= comment.size() && !comment.empty()) {
        size_t to = comment.find('\n', from);
        if (to == std::string_view::npos) to = comment.size();
        out += "# ";
        out += comment.substr(from, to - from);
        out += '\n';
        from = to + 1;
    }
    out += Encode(snapshot);
    out += '\n';
    return out;
}

Decoded ReadFile(std::string_view bytes) {
    if (bytes.size() > kMaxFileBytes) return fail(Problem::TooLong);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // a byte-order mark an editor added
    std::string_view code;
    int codes = 0;
    size_t from = 0;
    while (from < bytes.size()) {
        size_t to = bytes.find('\n', from);
        if (to == std::string_view::npos) to = bytes.size();
        // Trimming also drops the '\r' of files saved with Windows line ends.
        const std::string_view line = trim(bytes.substr(from, to - from));
        from = to + 1;
        if (line.empty() || line[0] == '#') continue;
        code = line;
        ++codes;
    }
    if (codes != 1) {
        if (codes == 0 && trim(bytes).empty()) return fail(Problem::Empty);
        return fail(Problem::NoCode, 0, codes == 0 ? "only comments" : "more than one line of text");
    }
    return Decode(code);
}

std::vector<Change> Compare(const Snapshot& now, const Snapshot& incoming) {
    auto valueIn = [](const Snapshot& s, const char* key) -> std::optional<int32_t> {
        auto it = s.values.find(key);
        return it == s.values.end() ? std::nullopt : std::optional<int32_t>(it->second);
    };
    // The daily record comes over whole, and only from a later day: taking an earlier
    // one would open a day already scored here.
    const int32_t dayNow = valueIn(now, kDailyDay).value_or(0);
    // An absent day counts as 0, so an import without a daily record never replaces one. With day
    // 20000 here, 20000 is refused and 20001 taken.
    const int32_t dayIn = valueIn(incoming, kDailyDay).value_or(0);
    const bool takeDaily = dayIn > dayNow;
    std::vector<Change> out;
    for (const Field& f : kFields) {
        const std::optional<int32_t> from = valueIn(now, f.key), to = valueIn(incoming, f.key);
        // When the daily record is taken, a key missing from the import still goes on the list,
        // with no new value; otherwise part of the old record would mix with the new one.
        if (f.kind == Kind::Daily ? !takeDaily : !to) continue;
        if (from == to) continue;
        Change c{f.key, from, to, f.kind, false};
        const int32_t was = from.value_or(0), will = to.value_or(0);
        // TipsSeen is a set of bits, so size says nothing: going from 5 to 10 is a larger number
        // but loses bits 0 and 2. Settings are never marked as lowering, and of the daily keys
        // only the streak can be.
        if (f.kind == Kind::Progress)
            c.lowers = std::string_view(f.key) == keys::TipsSeen ? (was & ~will) != 0 : will < was;
        else if (std::string_view(f.key) == kDailyStreak)
            c.lowers = will < was;
        out.push_back(std::move(c));
    }
    return out;
}

bool Lowers(const std::vector<Change>& changes) {
    for (const Change& c : changes)
        if (c.lowers) return true;
    return false;
}

void Apply(eng::KeyValueStore& store, const std::vector<Change>& changes) {
    // A key absent from a daily record taken whole reads as 0, as it would have there.
    for (const Change& c : changes) store.setInt(c.key, c.to.value_or(0));
    store.setInt(keys::FirstTimeGame, 1);
}

}  // namespace progress
