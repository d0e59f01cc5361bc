/*
 * Brings locale names into one spelling, matches them against the catalogs on offer, and separates
 * a number's thousands by language. fromEnvironment returns raw names in order of preference; pick
 * runs each through normalize itself, so that list can be handed to it as it is. The shipped names
 * are compared unchanged and must already be in normalized form. groupDigits stands apart and
 * accepts a bare language or a full catalog name. Nothing is remembered between calls.
 */
#include "engine/languages.h"

#include <cctype>

namespace eng::languages {

namespace {

// "zh_TW" gives "zh"; a name without an underscore comes back whole. The result points into the
// caller's text, which must outlive it.
std::string_view languageOf(std::string_view name) { return name.substr(0, name.find('_')); }

bool traditionalChinese(std::string_view name) {
    return name == "zh_TW" || name == "zh_HK" || name == "zh_MO" || name == "zh_Hant";
}

struct Grouping {
    std::string_view language;
    std::string_view separator;
    int fromDigits;  // numbers with fewer digits stay ungrouped
};

// Group separators as each language's players read them in a game's labels. A no-break
// space where the language uses a space, so a number never breaks over lines (the
// narrow one is not in every font the game ships).
constexpr std::string_view kNoBreakSpace = "\u00A0";
constexpr Grouping kGroupings[] = {
    {"de", ".", 4}, {"fr", kNoBreakSpace, 4}, {"es", ".", 5}, {"pt", ".", 4},
    {"it", ".", 4}, {"pl", kNoBreakSpace, 5}, {"tr", ".", 4}, {"ru", kNoBreakSpace, 4},
    {"ja", ",", 4}, {"ko", ",", 4},           {"zh", ",", 4},
};

}  // namespace

std::string normalize(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    std::string out;
    size_t part = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("-_", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view piece = name.substr(start, end - start);
        // A bad first piece rejects the whole name, while a bad later one only ends it: "pt_"
        // leaves an empty second piece and gives "pt".
        if (piece.empty() || piece.size() > 8) return part == 0 ? std::string{} : out;
        for (char c : piece)
            if (!std::isalnum(static_cast<unsigned char>(c))) return part == 0 ? std::string{} : out;
        std::string text(piece);
        if (part == 0) {
            if (text.size() < 2 || text.size() > 3) return {};
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (text.size() == 4) {
            // A script ("Hant"): its first letter capital.
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        } else {
            // A region in capitals, "br" to "BR"; digits pass through, so "es-419" gives "es_419".
            for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (part > 0) out += '_';
        out += text;
        ++part;
        if (part == 2) break;  // language and region (or script) are all a catalog is named by
        start = end + 1;
    }
    return out;
}

std::string pick(const std::vector<std::string>& preferred, const std::vector<std::string>& shipped) {
    // Each preference is tried exactly and then by language before the next one gets a turn:
    // "de_AT" before "fr" takes a shipped "de" even when "fr" is shipped too.
    for (const std::string& raw : preferred) {
        std::string want = normalize(raw);
        if (want.empty()) continue;
        for (const std::string& have : shipped)
            if (have == want) return have;
        std::string_view language = languageOf(want);
        if (language == "zh" && traditionalChinese(want)) continue;
        for (const std::string& have : shipped)
            if (languageOf(have) == language) return have;
    }
    return {};
}

std::vector<std::string> fromEnvironment(const char* (*get)(const char*)) {
    auto value = [&](const char* name) -> std::string {
        const char* text = get(name);
        return text ? std::string(text) : std::string();
    };
    std::string locale = value("LC_ALL");
    // An empty variable counts as unset and falls through to the next.
    if (locale.empty()) locale = value("LC_MESSAGES");
    if (locale.empty()) locale = value("LANG");
    if (normalize(locale).empty()) return {};  // unset, C or POSIX: the original texts
    std::vector<std::string> out;
    std::string list = value("LANGUAGE");
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        // Skips the empty entries of a list such as ":de::fr".
        if (end > start) out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    // The locale comes last, as the fallback behind LANGUAGE's list.
    out.push_back(locale);
    return out;
}

std::string groupDigits(long long n, std::string_view language) {
    std::string digits = std::to_string(n);
    bool negative = !digits.empty() && digits.front() == '-';
    // The sign comes off the text, not the number, so the smallest long long can't overflow and a
    // minus never counts as a digit.
    if (negative) digits.erase(0, 1);
    const Grouping* rule = nullptr;
    for (const Grouping& g : kGroupings)
        if (g.language == languageOf(language)) rule = &g;
    if (!rule || static_cast<int>(digits.size()) < rule->fromDigits) return (negative ? "-" : "") + digits;
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: 1234567 is split with 6
        // and then 3 left, giving "1.234.567" in German.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += rule->separator;
        out += digits[i];
    }
    return (negative ? "-" : "") + out;
}

}  // namespace eng::languages
