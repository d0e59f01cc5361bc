/*
 * Settles which language the texts are in and swaps their catalog. A forced code wins; otherwise
 * the stored id is looked up in the shipped table, and 0 or an unknown id is resolved from the
 * system's languages. Apply compares the resulting code with the one the texts use, and only when
 * they differ reads a catalog from the assets and hands it over. The settings' helpers, NextChoice
 * and ChoiceCaption, walk the same table but change nothing.
 */
#include "game/common/language.h"

#include <filesystem>
#include <memory>

#include "engine/catalog.h"
#include "engine/languages.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/common/prefs.h"
#include "game/common/texts.h"

using namespace eng;

namespace language {

namespace {

// One string for the whole process, not one per game. Empty means that nothing is forced.
std::string& forced() {
    static std::string code;
    return code;
}

std::vector<std::string> shippedCodes() {
    std::vector<std::string> codes;
    for (const Language& l : Shipped()) codes.emplace_back(l.code);
    return codes;
}

// Reads po/<code>.po from the assets. Null, with the reason in the log, when it cannot.
std::shared_ptr<const Catalog> load(const std::string& code) {
    const std::string path = Resources::root() + "/po/" + code + ".po";
    std::string text, why;
    auto fail = [&](const std::string& reason) {
        Log::error("Translations: cannot use " + path + ": " + reason + "; the texts stay in English");
        return nullptr;
    };
    if (!platform::readAssetFile(path, Catalog::kMaxBytes, text, why)) return fail(why);
    auto catalog = std::make_shared<Catalog>();
    std::vector<std::string> warnings;
    if (!catalog->parse(text, why, &warnings)) return fail(why);
    for (const std::string& w : warnings) Log::info("Translations: " + path + ", " + w);
    return catalog;
}

}  // namespace

const std::vector<Language>& Shipped() {
    static const std::vector<Language> all = {
        {1, "en", "English"},      {2, "de", "Deutsch"},  {3, "fr", "Français"}, {4, "es", "Español"},
        {5, "pt_BR", "Português"}, {6, "it", "Italiano"}, {7, "pl", "Polski"},   {8, "tr", "Türkçe"},
        {9, "ru", "Русский"},      {10, "ja", "日本語"},  {11, "ko", "한국어"},  {12, "zh_CN", "简体中文"},
    };
    return all;
}

const Language* ByCode(const std::string& code) {
    for (const Language& l : Shipped())
        if (code == l.code) return &l;
    return nullptr;
}

int Choice(const KeyValueStore& store) {
    const int32_t id = store.getInt(keys::Language);
    for (const Language& l : Shipped())
        if (l.id == id) return id;
    return 0;
}

// The cycle is built from the files present at each call. With only the de and pl catalogs it is
// 0, 1, 2, 7, so 2 leads to 7 and 7 back to 0. An id outside the cycle also gives 0.
int NextChoice(int id) {
    std::vector<int> cycle = {0};
    for (const Language& l : Shipped()) {
        // With an error code, a path that cannot be examined counts as a missing catalog instead
        // of throwing.
        std::error_code ec;
        const std::string path = Resources::root() + "/po/" + l.code + ".po";
        if (std::string_view(l.code) == "en" || std::filesystem::is_regular_file(path, ec))
            cycle.push_back(l.id);
    }
    for (size_t i = 0; i < cycle.size(); ++i)
        if (cycle[i] == id) return cycle[(i + 1) % cycle.size()];
    return 0;
}

// Ids start at 1, so 0 matches no row and falls through to the system's list.
std::string Resolve(int choice, const std::vector<std::string>& system) {
    for (const Language& l : Shipped())
        if (l.id == choice) return l.code;
    const std::string picked = languages::pick(system, shippedCodes());
    return picked.empty() ? "en" : picked;
}

bool Apply(const KeyValueStore& store) {
    std::string code = forced();
    if (code.empty()) {
        const int32_t stored = store.getInt(keys::Language);
        const int choice = Choice(store);
        // A choice this version does not ship (a newer one's, or a damaged value) stays
        // stored for the version that knows it; this one follows the system meanwhile.
        if (stored != 0 && choice == 0)
            Log::info("Translations: the stored language " + std::to_string(stored) +
                      " is not one this version ships; following the system's");
        code = Resolve(choice, platform::preferredLanguages());
    }
    if (code == texts::language()) return false;
    if (code == "en") {
        texts::useCatalog(nullptr, "en");
        return true;
    }
    std::shared_ptr<const Catalog> catalog = load(code);
    // Worked out before useCatalog, while the texts still report the old language. A failed load
    // is a change only if it takes the player from another language back to English.
    const bool changed = catalog || texts::language() != "en";
    texts::useCatalog(std::move(catalog), code);
    return changed;
}

// While a language is forced the id is still stored, but the forced code decides what is applied.
bool Choose(KeyValueStore& store, int id) {
    store.setInt(keys::Language, id);
    return Apply(store);
}

// Takes effect at the next Apply.
void Force(const std::string& code) { forced() = code; }

std::string ChoiceCaption(int id) {
    for (const Language& l : Shipped())
        if (l.id == id) return l.name;
    const Language* now = ByCode(Resolve(0, platform::preferredLanguages()));
    return texts::fill(texts::tr("System ({language})"), {{"language", now ? now->name : "English"}});
}

}  // namespace language
