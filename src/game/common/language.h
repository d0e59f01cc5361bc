// The language the game speaks: the shipped catalogs, the player's choice (stored as
// keys::Language), the system's languages when the player has not chosen, and English
// whenever nothing else fits or a catalog cannot be read.
#pragma once
#include <string>
#include <vector>

#include "engine/store.h"

namespace language {

struct Language {
    int id;            // what the store keeps: never renumber
    const char* code;  // the catalog's name, po/<code>.po ("en" has none)
    const char* name;  // the language's own name for itself
};
// English first, then the catalogs the game ships.
const std::vector<Language>& Shipped();
const Language* ByCode(const std::string& code);

// The stored choice: 0 follows the system (also for an id this version does not know).
int Choice(const eng::KeyValueStore& store);
// The next choice in the settings' cycle: the system's, English, then the others whose
// catalog is in the assets.
int NextChoice(int id);
// The code a choice comes to with the system asking for `system` (best first).
std::string Resolve(int choice, const std::vector<std::string>& system);

// Loads the catalog for the stored choice (or the one a run was told to use) and makes
// it the texts' one. A catalog that cannot be read is said in the log and leaves
// English. True when the language changed.
bool Apply(const eng::KeyValueStore& store);
// Stores `id` as the player's choice and applies it.
bool Choose(eng::KeyValueStore& store, int id);
// A run told which language to use (--lang): the store's choice and the system's are
// not asked. Empty goes back to them.
void Force(const std::string& code);

// The chooser's caption for a choice: the language's own name, or for the system's
// choice a word saying so with the language it comes to.
std::string ChoiceCaption(int id);

}  // namespace language
