// The game's stored progress: integer keys in the engine's store, read and written at once.
#pragma once
#include <cstdint>
#include <string>

#include "engine/world.h"

namespace prefs {

inline int32_t GetInt(const std::string& key) { return eng::World::current().store().getInt(key); }
inline void SetInt(const std::string& key, int32_t value) { eng::World::current().store().setInt(key, value); }
inline void DeleteAll() { eng::World::current().store().deleteAll(); }

}  // namespace prefs
