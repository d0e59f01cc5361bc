// Language names and the ways languages write numbers: picking the catalog a player's
// system asks for, and grouping digits as that language does.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng::languages {

// A system or browser name in the catalogs' own form: "pt-BR", "pt_BR.UTF-8" and
// "pt_br@euro" all become "pt_BR"; "de" stays "de". Empty for "C", "POSIX" and names
// that are not a language tag at all.
std::string normalize(std::string_view name);

// The first of `preferred` (the system's order) that `shipped` holds: exactly, or by its
// language alone ("de_AT" takes "de", "pt" or "pt_PT" takes "pt_BR"), except that
// Chinese in traditional script ("zh_TW", "zh_HK", "zh_Hant") never takes a simplified
// catalog. Empty when none fits: the original texts then.
std::string pick(const std::vector<std::string>& preferred, const std::vector<std::string>& shipped);

// The preferred languages of a desktop system from its environment, in gettext's order:
// LANGUAGE's list, then the locale of LC_ALL, else LC_MESSAGES, else LANG. A "C" or
// "POSIX" locale means the original texts whatever LANGUAGE says. `get` reads one
// variable (null or empty when unset).
std::vector<std::string> fromEnvironment(const char* (*get)(const char*));

// `n` with its digits grouped as `language` writes them ("1.250" in German, "12 500" in
// French). The original texts' own numbers are left ungrouped, as they have always been
// shown; so is a language with no known rule.
std::string groupDigits(long long n, std::string_view language);

}  // namespace eng::languages
