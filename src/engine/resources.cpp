/*
 * Turns asset paths into shared sprite, clip and text objects, with one process-wide state behind
 * all of the calls. A path is first checked and normalised, then looked up in the caches, and only
 * on a miss is the disk asked. The sprites and clips made here hold a name and a file path; no
 * picture or sound is decoded. Files announced in late.json count as present before they exist, so
 * callers get their objects early and ask arrived() later. The root has to be set before the first
 * lookup, since cached objects carry full paths built from it.
 */
#include "engine/resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/platform.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// The helpers that take this struct expect the caller to hold its mutex already. The mutex is not
// recursive, so a helper must not lock it, nor may one locking public method call another.
struct ResourceState {
    std::mutex mutex;
    std::string root;
    // Keyed by the normalised path without extension ("ui/tile"), so a sprite found
    // through its folder and by its own path is one and the same object.
    std::map<std::string, SpriteRef> sprites;
    std::map<std::string, ClipRef> clips;
    std::set<std::string> missingSprites, missingClips;  // each reported once
    // Keyed by the normalised folder path. Map nodes do not move, so the reference loadFolder
    // returns stays valid while other folders are added.
    std::map<std::string, std::vector<SpriteRef>> folders;
    bool slicesLoaded = false;
    std::map<std::string, int> slices;
    bool lateLoaded = false;
    std::set<std::string> late;  // full paths of listed files not yet seen on disk
};

ResourceState& state() {
    static ResourceState s;
    return s;
}

// A resource path is relative and stays below the root; returns it normalised
// ("ui/./tile" -> "ui/tile"), or nothing with an error line.
std::optional<std::string> checkedPath(const std::string& path) {
    fs::path p(path);
    // A NUL could end the name early in a system call. A root name or leading slash would make the
    // path absolute, and joining it to the root would then drop the root.
    bool ok = path.find('\0') == std::string::npos && !p.has_root_name() && !p.has_root_directory();
    for (const fs::path& part : p) {
        // Refused even where it would cancel out, so "ui/../ui/tile" fails too.
        if (part == "..") ok = false;
    }
    if (!ok) {
        Log::error("Refused resource path \"" + path + "\": it must stay inside the asset folder");
        return std::nullopt;
    }
    std::string normal = p.lexically_normal().generic_string();
    while (!normal.empty() && normal.back() == '/') normal.pop_back();
    // The root folder itself becomes the empty string, so "." and "" share one cache key.
    if (normal == ".") normal.clear();
    return normal;
}

// Expects a path from checkedPath: root "assets" and "ui/tile.png" give "assets/ui/tile.png".
fs::path fullPath(const ResourceState& s, const std::string& rel) { return fs::path(s.root) / rel; }

// Settings and data assets are small; a larger file is not one of ours.
constexpr size_t kMaxTextAsset = 1 << 20;

std::optional<std::string> readTextAsset(const fs::path& file) {
    std::string text, why;
    switch (platform::readSmallFile(file.string(), kMaxTextAsset, text, why)) {
        case platform::ReadStatus::Ok:
            return text;
        case platform::ReadStatus::Missing:
            // Silent, because the asset may be optional; a caller that needs it has to report this
            // itself.
            return std::nullopt;
        case platform::ReadStatus::Refused:
            break;
    }
    Log::error("Not read: " + file.string() + " " + why);
    return std::nullopt;
}

// Nine-slice borders for named sprites, from "ui/slices.json": {"panel": 48, ...}.
void loadSlices(ResourceState& s) {
    if (s.slicesLoaded) return;
    // Set before reading, so an absent or broken file is tried once and not again for each sprite.
    s.slicesLoaded = true;
    const fs::path path = fullPath(s, "ui/slices.json");
    const std::optional<std::string> text = readTextAsset(path);
    if (!text) return;
    // With exceptions off, bad JSON gives a discarded value, which fails the object test below.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        Log::error("Nine-slice borders in " + path.string() + " could not be read; sprites stretch instead");
        return;
    }
    for (const auto& [name, value] : doc.items()) {
        // 0 and 48 pass; -1, 100001 and 48.0 (a float in JSON) are reported and skipped while the
        // other entries still load. The range check comes before the narrowing to int.
        if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= 100000) {
            s.slices[name] = static_cast<int>(value.get<int64_t>());
        } else {
            Log::error("Nine-slice border of \"" + name + "\" in " + path.string() +
                       " is not a whole number of pixels");
        }
    }
}

// The files listed in "late.json" as coming after start; read once per root.
void loadLate(ResourceState& s) {
    if (s.lateLoaded) return;
    s.lateLoaded = true;
    const fs::path path = fullPath(s, "late.json");
    const std::optional<std::string> text = readTextAsset(path);
    if (!text) return;
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    // Tests for the key first, because operator[] on a non-const object would insert a missing
    // one.
    const nlohmann::json* files = doc.is_object() && doc.contains("files") ? &doc["files"] : nullptr;
    if (!files || !files->is_array()) {
        Log::error("The list of files coming later in " + path.string() + " could not be read");
        return;
    }
    for (const nlohmann::json& f : *files) {
        std::optional<std::string> rel = f.is_string() ? checkedPath(f.get<std::string>()) : std::nullopt;
        // Kept in the spelling fullPath gives, since stillComing compares plain strings with the
        // paths built for sprites and clips.
        if (rel && !rel->empty()) s.late.insert(fullPath(s, *rel).string());
    }
}

// Listed as coming and not here yet. A file seen once is here for good.
bool stillComing(ResourceState& s, const std::string& file) {
    loadLate(s);
    auto it = s.late.find(file);
    if (it == s.late.end()) return false;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return true;
    // Forgetting the entry spares later calls the disk check, and means a caller looping over the
    // set must loop over a copy.
    s.late.erase(it);
    return false;
}

SpriteRef makeSprite(ResourceState& s, const std::string& key, const fs::path& file) {
    if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;
    loadSlices(s);
    auto sprite = std::make_shared<Sprite>();
    sprite->name = file.stem().string();
    sprite->path = file.string();
    // Borders go by bare file name, so "ui/panel" and "shop/panel" would both take the entry
    // "panel".
    if (auto it = s.slices.find(sprite->name); it != s.slices.end()) sprite->sliceBorder = it->second;
    s.sprites[key] = sprite;
    return sprite;
}

}  // namespace

// Leaves the caches and the late list as they are; swapping roots after something was loaded needs
// clearCache too.
void Resources::setRoot(const std::string& dir) {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.root = dir;
}

const std::string& Resources::root() {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.root;
}

const std::vector<SpriteRef>& Resources::loadFolder(const std::string& folder) {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto rel = checkedPath(folder);
    if (!rel) {
        // The return type is a reference, so a refused path needs an empty list that outlives the
        // call.
        static const std::vector<SpriteRef> none;
        return none;
    }
    if (auto it = s.folders.find(*rel); it != s.folders.end()) return it->second;

    // Creates the cache entry before the scan, so a missing folder is remembered as empty and
    // reported once.
    std::vector<SpriteRef>& list = s.folders[*rel];
    const fs::path dir = fullPath(s, *rel);
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (it->path().extension() == ".png" && it->is_regular_file(fileEc)) files.push_back(it->path());
    }
    // Pictures still coming are listed too: the folder's order and size are the
    // same before and after they arrive.
    loadLate(s);
    std::vector<std::string> coming;
    // Walks a copy because stillComing may erase from the set. A listed picture already on disk is
    // not added here, as the scan above has found it.
    for (const std::string& file : std::set<std::string>(s.late)) {
        fs::path p(file);
        if (p.parent_path() == dir && p.extension() == ".png" && stillComing(s, file)) coming.push_back(file);
    }
    if (ec && coming.empty()) {
        Log::error("Missing sprite folder: " + dir.string());
        return list;
    }
    for (const std::string& file : coming) files.emplace_back(file);
    // Directory order is unspecified, so sort by name. The comparison is by character:
    // "tile10.png" comes before "tile2.png".
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    for (const fs::path& file : files) {
        // Builds the key sprite() would use, "ui" and "tile.png" giving "ui/tile", so both routes
        // share one object.
        std::string key = (rel->empty() ? "" : *rel + "/") + file.stem().string();
        list.push_back(makeSprite(s, key, file));
    }
    return list;
}

SpriteRef Resources::sprite(const std::string& path) {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto rel = checkedPath(path);
    if (!rel) return nullptr;
    if (auto it = s.sprites.find(*rel); it != s.sprites.end()) return it->second;
    fs::path file = fullPath(s, *rel + ".png");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) && !stillComing(s, file.string())) {
        // Only the error line is remembered, not the failure: the disk is asked again on each
        // call, so a file that turns up later is found.
        if (s.missingSprites.insert(*rel).second) Log::error("Missing sprite: " + file.string());
        return nullptr;
    }
    return makeSprite(s, *rel, file);
}

ClipRef Resources::clip(const std::string& path) {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto rel = checkedPath(path);
    if (!rel) return nullptr;
    if (auto it = s.clips.find(*rel); it != s.clips.end()) return it->second;
    // The order decides when both exist: a .wav, even one still coming, wins over an .ogg on disk.
    for (const char* ext : {".wav", ".ogg"}) {
        fs::path file = fullPath(s, *rel + ext);
        std::error_code ec;
        if (fs::is_regular_file(file, ec) || stillComing(s, file.string())) {
            auto clip = std::make_shared<AudioClip>();
            clip->name = file.stem().string();
            clip->path = file.string();
            s.clips[*rel] = clip;
            return clip;
        }
    }
    if (s.missingClips.insert(*rel).second) {
        Log::error("Missing sound: " + fullPath(s, *rel).string() + ".wav (nor .ogg)");
    }
    return nullptr;
}

bool Resources::arrived(const std::string& file) {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return !stillComing(s, file);
}

std::optional<std::string> Resources::loadText(const std::string& path) {
    // Outlives the locked block so that the read happens after the mutex is released and does not
    // hold up other lookups.
    fs::path file;
    {
        ResourceState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto rel = checkedPath(path);
        if (!rel) return std::nullopt;
        // "levels" becomes "levels.json", while "notes.txt" keeps its own extension.
        file = fullPath(s, fs::path(*rel).has_extension() ? *rel : *rel + ".json");
    }
    return readTextAsset(file);
}

std::optional<std::string> Resources::loadTextFile(const std::string& path) {
    return readTextAsset(fs::path(path));
}

// Ends the life of the lists loadFolder returned by reference, so none may be in use. The root
// stays, and both JSON files are read again on next need.
void Resources::clearCache() {
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sprites.clear();
    s.clips.clear();
    s.missingSprites.clear();
    s.missingClips.clear();
    s.folders.clear();
    s.slicesLoaded = false;
    s.slices.clear();
    s.lateLoaded = false;
    s.late.clear();
}

}  // namespace eng
