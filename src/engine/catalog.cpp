/*
 * Reads a gettext PO text into a table of translations and answers lookups from it. Catalog::parse
 * splits the text into Entry records, takes the language and plural rule from the header entry,
 * then stores the usable entries under keyOf. A syntax error or a foreign charset refuses the
 * whole text, while an entry that merely cannot be used is left out. The members are replaced only
 * at the very end, so a refused text leaves the earlier catalogue in place for find and
 * findPlural.
 */
#include "engine/catalog.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace eng {

namespace {

// Allows msgstr[0] to msgstr[15] in one entry. The error text in parse spells out the 16 and must
// change with it.
constexpr int kMaxForms = 16;

// Builds the key that parse stores under and both lookups search by. An empty context gives the
// bare text, so an empty msgctxt equals none.
std::string keyOf(std::string_view context, std::string_view original) {
    if (context.empty()) return std::string(original);
    std::string key(context);
    key += '\x04';  // gettext's own separator between a context and its text
    key += original;
    return key;
}

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool validUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte tell how many bytes follow: 110xxxxx one, 1110xxxx two,
        // 11110xxx three. A stray continuation byte such as 0x80 fits none and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The last byte of the sequence must lie inside the text, which keeps the loop below in
        // bounds.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) return false;
        // Keeps the lead byte's payload: 0x1F for one extra byte, 0x0F for two, 0x07 for three. C3
        // A9 gives 3, then 3 * 64 + 0x29 = 233, U+00E9.
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The least code each length may carry: C0 80 decodes to 0, below 0x80, and is refused.
        static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// One quoted PO string starting at `at` in `line` (the opening quote), escapes undone.
// Nothing but spaces may follow the closing quote.
std::optional<std::string> quoted(std::string_view line, size_t at, std::string& error) {
    // A keyword with nothing after it arrives with `at` at the line's end, so the length is tested
    // before the character.
    if (at >= line.size() || line[at] != '"') {
        error = "a quoted text was expected";
        return std::nullopt;
    }
    std::string out;
    size_t i = at + 1;
    for (;;) {
        if (i >= line.size()) {
            error = "the quoted text has no closing quote";
            return std::nullopt;
        }
        char c = line[i++];
        if (c == '"') break;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= line.size()) {
            error = "the line ends inside an escape";
            return std::nullopt;
        }
        char e = line[i++];
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case '"':
            case '\\':
            case '\'':
            case '?':
                out += e;
                break;
            // Takes at most two digits, so the value fits a byte: \x41 is 4 * 16 + 1 = 65, 'A',
            // and in \x414 the last 4 is ordinary text.
            case 'x': {
                int value = 0, digits = 0;
                while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i])) && digits < 2) {
                    char h = line[i++];
                    value = value * 16 + (std::isdigit(static_cast<unsigned char>(h))
                                              ? h - '0'
                                              : (std::tolower(h) - 'a' + 10));
                    ++digits;
                }
                if (digits == 0) {
                    error = "\\x without hexadecimal digits";
                    return std::nullopt;
                }
                out += static_cast<char>(value);
                break;
            }
            default:
                // One to three octal digits: \101 is 65, 'A'. Three digits can reach 511, so \400,
                // which is 256, is refused below.
                if (e >= '0' && e <= '7') {
                    int value = e - '0', digits = 1;
                    while (i < line.size() && line[i] >= '0' && line[i] <= '7' && digits < 3) {
                        value = value * 8 + (line[i++] - '0');
                        ++digits;
                    }
                    if (value > 0xFF) {
                        error = "an octal escape above \\377";
                        return std::nullopt;
                    }
                    out += static_cast<char>(value);
                    break;
                }
                error = std::string("an unknown escape \\") + e;
                return std::nullopt;
        }
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i < line.size()) {
        error = "text after the closing quote";
        return std::nullopt;
    }
    return out;
}

// One entry while it is read. The texts are optional so that a missing keyword differs from an
// empty text: the header is the entry whose original is present but empty.
struct Entry {
    int line = 0;
    bool fuzzy = false;
    std::optional<std::string> context, original, plural;
    std::vector<std::string> forms;
    bool hasForms = false;
    // Tells whether a keyword has begun this entry. The plural and the forms are accepted only
    // after an original, so they need no test.
    bool any() const { return context || original; }
};

// The value of a "Name: value" line of the header, or empty.
std::string headerField(std::string_view header, std::string_view name) {
    // The line ends searched for are the \n escapes that quoted() has already undone.
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find('\n', start);
        if (end == std::string_view::npos) end = header.size();
        std::string_view line = header.substr(start, end - start);
        // The colon must directly follow the name, so "Language-Team: x" is not taken for
        // "Language". The first matching line wins.
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':') {
            std::string_view value = line.substr(name.size() + 1);
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
                value.remove_prefix(1);
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
                value.remove_suffix(1);
            return std::string(value);
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

// Collects the distinct names in braces, sorted because parse compares the lists and hands them to
// std::includes. Braces around anything but letters, digits and underscores, such as {} or {a b},
// do not count.
std::vector<std::string> placeholdersOf(std::string_view text) {
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = text.find('{', at)) != std::string_view::npos) {
        size_t end = text.find('}', at + 1);
        if (end == std::string_view::npos) break;
        std::string_view name = text.substr(at + 1, end - at - 1);
        bool word = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        });
        if (word) names.emplace_back(name);
        // After a non-name the search resumes just past the opening brace, so an inner one is
        // still seen: {{n}} first gives "{n", refused, then "n".
        at = word ? end + 1 : at + 1;
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// On false, `error` says why; on success it is not touched. `warnings` may be null, and is added
// to without being cleared.
bool Catalog::parse(std::string_view text, std::string& error, std::vector<std::string>* warnings) {
    if (text.size() > kMaxBytes) {
        error = "it is larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark some editors write
    if (!validUtf8(text)) {
        error = "it is not UTF-8 text";
        return false;
    }

    std::vector<Entry> entries;
    Entry current;
    // Points into `current`, so it is set anew after each push_back to the forms and cleared by
    // finish, which moves `current` away.
    std::string* last = nullptr;  // the text a continuation line adds to
    // The fuzzy flag stands in a comment above its entry, so it is held here until the next
    // msgctxt or msgid begins one.
    bool pendingFuzzy = false;
    auto finish = [&] {
        if (current.any()) entries.push_back(std::move(current));
        current = Entry{};
        last = nullptr;
    };
    auto fail = [&](int line, const std::string& why) {
        error = "line " + std::to_string(line) + ": " + why;
        return false;
    };

    int lineNumber = 0;
    size_t start = 0;
    // A last line without a newline is read too: `end` is then the size, and `start` one past it
    // ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Without this, a blank line ending in CRLF would be refused as an unknown keyword.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // A blank line ends nothing; a comment after a msgstr, or the next msgctxt or msgid,
        // closes an entry.
        if (line.empty()) continue;

        if (line.front() == '#') {
            // A comment begins the next entry; "#~" lines are obsolete entries, kept
            // by the tools for history and never shown.
            if (!current.forms.empty()) finish();
            if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos)
                pendingFuzzy = true;
            continue;
        }
        if (line.front() == '"') {
            if (!last) return fail(lineNumber, "a quoted text that follows no keyword");
            std::string why;
            auto more = quoted(line, 0, why);
            if (!more) return fail(lineNumber, why);
            *last += *more;
            continue;
        }

        size_t word = 0;
        while (word < line.size() && (std::isalnum(static_cast<unsigned char>(line[word])) ||
                                      line[word] == '_' || line[word] == '[' || line[word] == ']'))
            ++word;
        std::string_view keyword = line.substr(0, word);
        size_t quote = word;
        while (quote < line.size() && (line[quote] == ' ' || line[quote] == '\t')) ++quote;
        std::string why;
        // Read before the keyword is judged, but its error is reported after, so a misspelled
        // keyword is named first.
        auto value = quoted(line, quote, why);
        if (keyword != "msgctxt" && keyword != "msgid" && keyword != "msgid_plural" &&
            keyword.substr(0, 6) != "msgstr")
            return fail(lineNumber, "cannot read \"" + std::string(line.substr(0, 24)) + "\"");
        if (!value) return fail(lineNumber, why);

        if (keyword == "msgctxt" || keyword == "msgid") {
            // Closing the translated entry first means that any() below is true only for an entry
            // still without its msgstr.
            if (current.hasForms) finish();
            if (keyword == "msgctxt" && current.any())
                return fail(lineNumber, "msgctxt inside an entry (the one from line " +
                                            std::to_string(current.line) + ")");
            if (keyword == "msgid" && current.original) return fail(current.line, "msgid without a msgstr");
            // A msgid after a msgctxt joins the entry already begun and keeps its line and fuzzy
            // flag.
            if (!current.any()) {
                current.line = lineNumber;
                current.fuzzy = pendingFuzzy;
                pendingFuzzy = false;
            }
            auto& slot = keyword == "msgctxt" ? current.context : current.original;
            slot = std::move(*value);
            last = &*slot;
        } else if (keyword == "msgid_plural") {
            if (!current.original || current.hasForms || current.plural)
                return fail(lineNumber, "msgid_plural must follow a msgid");
            current.plural = std::move(*value);
            last = &*current.plural;
        } else if (keyword == "msgstr") {
            if (!current.original || current.hasForms) return fail(lineNumber, "msgstr must follow a msgid");
            if (current.plural) return fail(lineNumber, "a plural entry needs msgstr[0], msgstr[1]...");
            current.forms.push_back(std::move(*value));
            current.hasForms = true;
            last = &current.forms.back();
        } else {
            // msgstr[N]: the forms in order from 0.
            std::string expected = "msgstr[" + std::to_string(current.forms.size()) + "]";
            if (!current.original || !current.plural)
                return fail(lineNumber, keyword.size() > 6 ? "msgstr[n] belongs to an entry with msgid_plural"
                                                           : "cannot read \"" + std::string(keyword) + "\"");
            // The number of forms read is the next index required: after msgstr[0] and msgstr[1]
            // only msgstr[2] will do. So forms[i] is the text of form i.
            if (keyword != expected)
                return fail(lineNumber, "expected " + expected + ", found " + std::string(keyword));
            if (current.forms.size() >= kMaxForms) return fail(lineNumber, "more than 16 plural forms");
            current.forms.push_back(std::move(*value));
            current.hasForms = true;
            last = &current.forms.back();
        }
    }
    // Must come before finish, which takes any begun entry. Thanks to it each stored Entry has an
    // original and at least one form, which the code below dereferences unchecked.
    if (current.any() && !current.hasForms) return fail(current.line, "msgid without a msgstr");
    finish();

    // The header (the entry of the empty original) gives the language and the plural rule.
    std::unordered_map<std::string, Texts> kept;
    std::string language;
    PluralRule rule;
    // When false, plural entries are skipped and the singular ones still load.
    bool pluralsUsable = true;
    auto warn = [&](const Entry& entry, const std::string& why) {
        if (warnings) warnings->push_back("line " + std::to_string(entry.line) + ": " + why);
    };
    bool sawPluralEntry = false;
    // The header gets a pass of its own, as the filter below needs its rule wherever it stands in
    // the text. Its fuzzy flag is not looked at.
    for (const Entry& entry : entries) {
        if (!entry.context && entry.original->empty()) {
            const std::string& header = entry.forms.front();
            language = headerField(header, "Language");
            std::string type = headerField(header, "Content-Type");
            size_t charset = type.find("charset=");
            if (charset != std::string::npos) {
                // "text/plain; charset=UTF-8" gives "utf-8" once lower-cased. The unfilled
                // template word CHARSET passes as well.
                std::string name = type.substr(charset + 8);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                if (name != "utf-8" && name != "charset") {
                    error = "line " + std::to_string(entry.line) + ": the charset is " + name +
                            "; only UTF-8 is read";
                    return false;
                }
            }
            std::string forms = headerField(header, "Plural-Forms");
            std::string why;
            if (!forms.empty() && !rule.parse(forms, why)) {
                pluralsUsable = false;
                warn(entry, "Plural-Forms: " + why + "; the plural texts stay in English");
            }
            if (forms.empty()) pluralsUsable = false;
        }
        if (entry.plural) sawPluralEntry = true;
    }
    // Said once, and only when there are plural entries to lose; a rule that could not be read has
    // already been named.
    if (!pluralsUsable && sawPluralEntry && warnings &&
        std::none_of(warnings->begin(), warnings->end(),
                     [](auto& w) { return w.find("Plural-Forms") != std::string::npos; }))
        warnings->push_back("the header gives no Plural-Forms; the plural texts stay in English");

    for (Entry& entry : entries) {
        if (!entry.context && entry.original->empty()) continue;
        // One empty form drops the whole entry, so a plural is not kept half translated.
        bool empty = std::any_of(entry.forms.begin(), entry.forms.end(), [](auto& f) { return f.empty(); });
        if (entry.fuzzy || empty) continue;  // not translated yet
        std::vector<std::string> allowed = placeholdersOf(*entry.original);
        if (entry.plural) {
            if (!pluralsUsable) continue;
            // With a rule of 3 forms, an entry that stops at msgstr[1] has 2 and is left out, as
            // form 2 would have no text.
            if (static_cast<int>(entry.forms.size()) != rule.count()) {
                warn(entry, std::to_string(entry.forms.size()) + " plural forms where the header names " +
                                std::to_string(rule.count()) + "; left out");
                continue;
            }
            // A plural form may use the names of either original. Joining the lists breaks their
            // order, and std::includes needs sorted input.
            for (auto& name : placeholdersOf(*entry.plural)) allowed.push_back(name);
            std::sort(allowed.begin(), allowed.end());
            allowed.erase(std::unique(allowed.begin(), allowed.end()), allowed.end());
        }
        bool fits = true;
        for (const std::string& form : entry.forms) {
            std::vector<std::string> used = placeholdersOf(form);
            bool subset = std::includes(allowed.begin(), allowed.end(), used.begin(), used.end());
            // A singular translation must use exactly its original's names, but a plural form may
            // omit some: for "{n} tile" and "{n} tiles", "one tile" passes and a form with {count}
            // does not.
            if (!subset || (!entry.plural && used != allowed)) fits = false;
        }
        if (!fits) {
            warn(entry, "the translation of \"" + entry.original->substr(0, 40) +
                            "\" does not keep its {placeholders}; left out");
            continue;
        }
        // A later entry with the same key replaces the earlier one. The forms are moved out, so
        // they must not be read from `entry` afterwards.
        kept[keyOf(entry.context.value_or(""), *entry.original)] =
            Texts{entry.plural.has_value(), std::move(entry.forms)};
    }

    entries_ = std::move(kept);
    language_ = std::move(language);
    rule_ = rule;
    pluralsUsable_ = pluralsUsable;
    return true;
}

// Null means there is no usable singular translation; a plural entry is found only by findPlural.
// The pointer leads into entries_, so a later successful parse makes it invalid.
const std::string* Catalog::find(std::string_view original, std::string_view context) const {
    auto it = entries_.find(keyOf(context, original));
    if (it == entries_.end() || it->second.plural) return nullptr;
    return &it->second.forms.front();
}

// Searches by the singular text alone, since msgid_plural is not part of the key; the header's
// rule then turns n into an index into the forms.
const std::string* Catalog::findPlural(std::string_view one, uint64_t n, std::string_view context) const {
    if (!pluralsUsable_) return nullptr;
    auto it = entries_.find(keyOf(context, one));
    if (it == entries_.end() || !it->second.plural) return nullptr;
    const std::vector<std::string>& forms = it->second.forms;
    size_t form = static_cast<size_t>(rule_.formFor(n));
    return form < forms.size() ? &forms[form] : nullptr;
}

}  // namespace eng
