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
// `text` with each "{name}" replaced by its value. A placeholder with no value stays as
// it is; a value is never searched for placeholders itself.
std::string fill(std::string_view text, std::initializer_list<Field> fields);
// `n` as the player's language writes numbers (English: as it is).
std::string number(long long n);

// The language the texts are in now ("de", "pt_BR"); "en" for the originals.
const std::string& language();
// Switches to `catalog` (its language `code`), or back to English with a null one.
void useCatalog(std::shared_ptr<const eng::Catalog> catalog, std::string code);

// Settings.
inline constexpr const char* kCredits = "Credits";
inline constexpr const char* kVersionPrefix = "Version ";
inline constexpr const char* kRelaxed = "No clock";
// Relaxed mode: the settings switch, and the win panel after a level played so.
inline constexpr const char* kRelaxedWin = "No clock: the coins and 1 star (3 need the clock)";
// The credits panel, when the shipped credits file cannot be read (its path follows).
inline constexpr const char* kCreditsUnreadable = "The credits cannot be shown: cannot read";

// The note after the mute key (M).
inline constexpr const char* kMuted = "Music and sound off (M)";
inline constexpr const char* kUnmuted = "Music and sound on (M)";

}  // namespace texts
