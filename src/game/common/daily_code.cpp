/*
 * Packs a daily result and its taps into a short text code, and reads such a code back out of
 * surrounding text. EncodeCode writes the fields as bytes, puts their length in front and a hash
 * behind, and turns it all into base64 after a prefix and version. ReadCode undoes this in stages:
 * it finds the prefix, checks the version, uses the length to see where the code ends, compares
 * the hash, and then reads the fields, each within its bounds. Both sides must agree on field
 * order, so they change together.
 */
#include "game/common/daily_code.h"

#include <cctype>

#include "game/common/daily.h"

namespace daily {
namespace {

// A character's position is its six-bit value, and valueOf must mirror this order.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr size_t kMacBytes = 8;

// The -1 matters to ReadCode, which uses it to tell the code's characters from spaces and from the
// text after it.
int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// FNV-1a over a fixed prefix and the bytes: it shows a changed or damaged code. The
// game has no secret, so anyone can make a matching one; a replay is the real test.
uint64_t macOf(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    // These bytes go into every hash, so changing them makes all codes already made fail as
    // Edited.
    for (char c : std::string_view("tiletrio daily result 1")) add(static_cast<unsigned char>(c));
    for (char c : bytes) add(static_cast<unsigned char>(c));
    return h;
}

// Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC 0x02,
// and 0 is a single zero byte.
void putVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// A failed read clears ok for good and returns 0, so a caller can read several fields and test ok
// once. The string is held by reference and must outlive the reader.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;
    uint64_t varint() {
        uint64_t v = 0;
        // Five bytes at most, so a value has up to 35 bits; running out of bytes or a fifth byte
        // that asks for more is a failure.
        for (int shift = 0; shift < 35; shift += 7) {
            if (at >= bytes.size()) break;
            const auto b = static_cast<unsigned char>(bytes[at++]);
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    int byte() {
        if (at >= bytes.size()) {
            ok = false;
            return 0;
        }
        return static_cast<unsigned char>(bytes[at++]);
    }
};

std::string base64(const std::string& bytes) {
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around on a shorter string.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(n >> s) & 63]);
    }
    // No padding is added: one byte left over gives two characters and two give three.
    if (i < bytes.size()) {
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        if (i + 1 < bytes.size()) out.push_back(kAlphabet[(n >> 6) & 63]);
    }
    return out;
}

// False for a length no encoding makes (one character past a group of four).
bool unbase64(const std::string& text, std::string& out) {
    if (text.size() % 4 == 1) return false;
    uint32_t n = 0;
    int bits = 0;
    for (char c : text) {
        // Old bits simply shift out of the top of n, as just the lowest ones are still wanted. The
        // text must hold alphabet characters alone, since a -1 here would set every bit.
        n = (n << 6) | static_cast<uint32_t>(valueOf(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((n >> bits) & 0xFF));
        }
    }
    // Bits short of a whole byte are dropped. Output is appended, so the caller empties the string
    // before decoding again.
    return true;
}

}  // namespace

std::string EncodeCode(const ResultCode& code) {
    std::string body;
    putVarint(body, static_cast<uint64_t>(code.day));
    // ReadCode tests the same bits: 1 relaxed, 2 practice, 4 won.
    body.push_back(static_cast<char>((code.relaxed ? 1 : 0) | (code.practice ? 2 : 0) | (code.won ? 4 : 0)));
    body.push_back(static_cast<char>(code.stars));
    putVarint(body, code.taps.size());
    int last = 0;
    for (const Tap& t : code.taps) {
        // Column and row share one number: x = 3, y = 2 gives 7 + 2 = 9, which ReadCode splits
        // into 9 % 7 + 1 = 3 and 9 / 7 + 1 = 2.
        putVarint(body, static_cast<uint64_t>((t.y - 1) * 7 + (t.x - 1)));
        // Storing the gap since the previous tap keeps the numbers small. Taps must be in time
        // order, as a negative gap would become a huge unsigned value.
        putVarint(body, static_cast<uint64_t>(t.tick - last));
        last = t.tick;
    }
    // The length first, so a code cut short says so rather than failing its check.
    std::string bytes;
    putVarint(bytes, body.size());
    bytes += body;
    const uint64_t mac = macOf(bytes);
    for (size_t i = 0; i < kMacBytes; ++i) bytes.push_back(static_cast<char>((mac >> (8 * i)) & 0xFF));
    return std::string(kCodePrefix) + std::to_string(kCodeVersion) + "-" + base64(bytes);
}

CodeRead ReadCode(std::string_view text) {
    CodeRead r;
    if (text.size() > kMaxCodeText) {
        r.error = CodeError::TooLong;
        return r;
    }
    // The code may start anywhere in the text; the first prefix found is the one read.
    const size_t start = text.find(kCodePrefix);
    if (start == std::string_view::npos) return r;
    size_t at = start + std::string_view(kCodePrefix).size();
    uint64_t version = 0;
    size_t digits = 0;
    // Nine digits at most, so the version always fits the int it is cast to.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 9) {
        version = version * 10 + static_cast<uint64_t>(text[at++] - '0');
        ++digits;
    }
    if (digits == 0 || version == 0) return r;
    // A later version is reported before anything past its number is read, as its layout may
    // differ.
    if (version > kCodeVersion) {
        r.error = CodeError::FutureVersion;
        r.version = static_cast<int>(version);
        return r;
    }
    r.version = static_cast<int>(version);
    if (at >= text.size() || text[at] != '-') {
        r.error = CodeError::Truncated;
        return r;
    }
    ++at;
    // A chat may wrap a long code: spaces and line breaks inside it are skipped.
    std::string chars;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (valueOf(c) >= 0)
            chars.push_back(c);
        else if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            break;
    }
    // The length at its head says how many characters the code has: what follows them
    // is the chat's own text.
    std::string bytes;
    // Whole groups of four always decode. This first pass serves to read the length, so characters
    // dropped at the end or chat text decoded along with it do no harm.
    unbase64(chars.substr(0, chars.size() - chars.size() % 4), bytes);
    Reader len{bytes};
    const uint64_t bodySize = len.varint();
    // Bounding the length here keeps the size sums below from overflowing.
    if (!len.ok || bodySize > kMaxCodeText) {
        r.error = CodeError::Truncated;
        return r;
    }
    const size_t signedSize = len.at + static_cast<size_t>(bodySize);
    // Bits divided by six, rounded up: 9 signed bytes and 8 of hash are 136 bits, so 23
    // characters, which leaves 2 spare bits.
    const size_t needChars = ((signedSize + kMacBytes) * 8 + 5) / 6;
    if (chars.size() < needChars) {
        r.error = CodeError::Truncated;
        return r;
    }
    // The last character's spare bits are 0 in every code made: one with them set was
    // changed, though the bytes it reads as are the same.
    const size_t spareBits = needChars * 6 - (signedSize + kMacBytes) * 8;
    if (spareBits > 0 && (valueOf(chars[needChars - 1]) & ((1 << spareBits) - 1)) != 0) {
        r.error = CodeError::Edited;
        return r;
    }
    // Decoded again from exactly the characters needed, which gives signedSize + kMacBytes bytes,
    // so the hash loop below stays in range.
    bytes.clear();
    unbase64(chars.substr(0, needChars), bytes);
    const std::string head = bytes.substr(0, signedSize);
    uint64_t mac = 0;
    for (size_t i = 0; i < kMacBytes; ++i)
        mac |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[signedSize + i])) << (8 * i);
    // The hash covers the length as well as the body.
    if (mac != macOf(head)) {
        r.error = CodeError::Edited;
        return r;
    }
    const std::string body = head.substr(len.at);
    Reader in{body};
    ResultCode& c = r.code;
    const uint64_t day = in.varint();
    const int flags = in.byte();
    c.stars = in.byte();
    const uint64_t taps = in.varint();
    // Every return from here until the last line reports Invalid.
    r.error = CodeError::Invalid;
    // The day is compared at full width before the cast, so a large number cannot wrap into range.
    // Unknown flag bits are refused.
    if (!in.ok || day > static_cast<uint64_t>(kLastDay) || !DayInRange(static_cast<int>(day)) ||
        (flags & ~7) != 0 || c.stars > 3 || taps > static_cast<uint64_t>(kMaxCodeTaps))
        return r;
    c.day = static_cast<int>(day);
    c.relaxed = flags & 1;
    c.practice = flags & 2;
    c.won = flags & 4;
    // The count has been bounded by now, so a false one cannot ask for a huge amount of memory.
    c.taps.reserve(static_cast<size_t>(taps));
    uint64_t tick = 0;
    for (uint64_t i = 0; i < taps; ++i) {
        const uint64_t place = in.varint();
        const uint64_t delta = in.varint();
        if (!in.ok || place >= static_cast<uint64_t>(7 * kMaxCodeRow) ||
            delta > static_cast<uint64_t>(kMaxTicks))
            return r;
        // Both the gap and the running total stay bounded, so the sum cannot overflow and the cast
        // to int loses nothing.
        tick += delta;
        if (tick > static_cast<uint64_t>(kMaxTicks)) return r;
        c.taps.push_back(
            {static_cast<int>(place % 7) + 1, static_cast<int>(place / 7) + 1, static_cast<int>(tick)});
    }
    // A won board with no stars, or stars on a lost one, never comes from play.
    if (in.at != body.size() || (c.won != (c.stars > 0)) || (c.relaxed && c.stars > 1)) return r;
    // Reached when every field passed and no body bytes are left over. After any other error
    // r.code may be partly filled.
    r.error = CodeError::None;
    return r;
}

}  // namespace daily
