// Every word the game shows goes through here: the original English text is the key,
// and the player's language's catalog gives its translation. Texts built from values
// are one template with "{name}" placeholders, so a translation may order them its way.
#pragma once
#include <concepts>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace eng {
class Catalog;
}

namespace texts {

// The text in the player's language; the English itself when there is no translation.
std::string tr(std::string_view english);
// The plural text for `n` ("{n} move" / "{n} moves"); fill "{n}" in afterwards.
std::string trn(std::string_view one, std::string_view other, long long n);

// One "{name}" placeholder's value.
struct Field {
    std::string_view name;
    std::string value;
    Field(std::string_view n, std::string v) : name(n), value(std::move(v)) {}
    Field(std::string_view n, const char* v) : name(n), value(v) {}
    Field(std::string_view n, std::string_view v) : name(n), value(v) {}
    // A whole number as it is, ungrouped (a level's number); texts::number() groups.
    template <std::integral T>
    Field(std::string_view n, T v) : name(n), value(std::to_string(v)) {}
};
// Marks a text kept in a table for the template without translating it: the place
// that shows it passes it through tr().
constexpr const char* N_(const char* english) { return english; }

// The same for a plural pair, so the template holds it as one plural entry.
struct PluralTexts {
    const char* one;
    const char* other;
};
constexpr PluralTexts NP_(const char* one, const char* other) { return {one, other}; }

// `text` with each "{name}" replaced by its value. A placeholder with no value stays as
// it is; a value is never searched for placeholders itself.
std::string fill(std::string_view text, std::initializer_list<Field> fields);
// `n` as the player's language writes numbers (English: as it is).
std::string number(long long n);

// The language the texts are in now ("de", "pt_BR"); "en" for the originals.
const std::string& language();
// Switches to `catalog` (its language `code`), or back to English with a null one.
void useCatalog(std::shared_ptr<const eng::Catalog> catalog, std::string code);

}  // namespace texts
