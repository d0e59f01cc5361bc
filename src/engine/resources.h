// Resources by path, found under the asset root (generated art and sound, data assets).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/types.h"

namespace eng {

class Resources {
public:
    // Where resources live; set once at start (main: next to the executable).
    static void setRoot(const std::string& dir);
    static const std::string& root();
    // Every sprite ("*.png") of a folder, ordered by name. Cached: the same folder
    // returns the very same sprite objects for the whole process.
    static const std::vector<SpriteRef>& loadFolder(const std::string& folder);
    // One sprite by path without extension ("ui/tile"); null with an error line when missing.
    static SpriteRef sprite(const std::string& path);
    // One clip by path without extension ("sounds/tap"); null with an error line when missing.
    static ClipRef clip(const std::string& path);
    // A text/data asset by path without extension ("AdsManagerSettings" reads
    // "AdsManagerSettings.json"); empty when missing.
    static std::optional<std::string> loadText(const std::string& path);
    // A text/data file named on the command line (any path); empty when it is missing,
    // not a regular file or larger than a data asset can be.
    static std::optional<std::string> loadTextFile(const std::string& path);
    // Files that come after start (the page's second download) are listed in
    // "late.json" at the root ({"files": ["sounds/menu_music.ogg", ...]}): until they
    // arrive, folders list them, sprite() and clip() hand them out without a missing
    // line, and nothing remembers them as missing. Whether the file of a sprite or clip
    // (its `path`) is here; true for every file not listed as coming.
    static bool arrived(const std::string& file);
    // Drops cached sprites and clips (tests that swap the root).
    static void clearCache();
};

}  // namespace eng
