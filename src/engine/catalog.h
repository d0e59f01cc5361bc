// A message catalog read from a gettext PO file: the texts of one language, looked up
// by the original (English) text. A text the catalog lacks, or only has marked fuzzy
// or empty, is not found, and the caller shows the original: a half-done translation
// still plays.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/plural_forms.h"

namespace eng {

class Catalog {
public:
    // Reads the text of a PO file. False with `error` ("line 12: ...") when the file is
    // not one: nothing is kept then, so a broken file leaves the caller on the original
    // texts rather than on a catalog read halfway. Entries that are well-formed but
    // unusable (a translation that drops or adds a "{name}" placeholder, a plural with the
    // wrong number of forms) are left out, each with a line in `warnings`.
    bool parse(std::string_view text, std::string& error, std::vector<std::string>* warnings = nullptr);

    // The translation of `original` (in `context`, when the file gives msgctxt), or null.
    const std::string* find(std::string_view original, std::string_view context = {}) const;
    // The form of a plural text for `n`, or null (the caller then picks the original's
    // one or other form itself).
    const std::string* findPlural(std::string_view one, uint64_t n, std::string_view context = {}) const;

    // The header's "Language:" value ("pt_BR"), empty when it gives none.
    const std::string& language() const { return language_; }
    const PluralRule& pluralRule() const { return rule_; }
    size_t size() const { return entries_.size(); }

    // The largest PO file read: a catalog of a game's texts is a few hundred kilobytes.
    static constexpr size_t kMaxBytes = 4u << 20;

private:
    struct Texts {
        bool plural = false;
        std::vector<std::string> forms;
    };
    std::unordered_map<std::string, Texts> entries_;
    std::string language_;
    PluralRule rule_;
    bool pluralsUsable_ = true;
};

// The "{name}" placeholders of a text, sorted, repeats kept once.
std::vector<std::string> placeholdersOf(std::string_view text);

}  // namespace eng
