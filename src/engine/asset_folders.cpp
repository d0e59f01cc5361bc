/*
 * Lists the folders that may hold the data and picks one. AssetCandidates only works on path text,
 * while FindAssetFolder asks the disk about each entry, so the order of the list is the
 * precedence.
 */
#include "engine/asset_folders.h"

#include <algorithm>
#include <filesystem>

namespace eng {

namespace fs = std::filesystem;

std::vector<std::string> AssetCandidates(const AssetPlaces& places) {
    std::vector<std::string> out;
    auto add = [&out](const fs::path& p) {
        if (p.empty()) return;
        // Normalised before comparing: "/usr/bin" with "../share/tiletrio" becomes
        // "/usr/share/tiletrio", which an equal fixedData then does not repeat.
        const std::string s = p.lexically_normal().string();
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    };
    if (!places.overridden.empty()) {
        add(places.overridden);
        return out;
    }
    const fs::path exe = places.executableDir;
    if (!exe.empty() && !places.besideName.empty()) add(exe / places.besideName);
    if (!exe.empty() && !places.relativeData.empty()) add(exe / places.relativeData);
    add(places.fixedData);
    return out;
}

std::optional<std::string> FindAssetFolder(const AssetPlaces& places, const std::string& marker,
                                           std::vector<std::string>& looked) {
    looked = AssetCandidates(places);
    for (const std::string& dir : looked) {
        // With an error code these checks do not throw; a folder that cannot be read just fails to
        // match.
        std::error_code ec;
        if (fs::is_directory(dir, ec) && fs::is_regular_file(fs::path(dir) / marker, ec)) return dir;
    }
    return std::nullopt;
}

}  // namespace eng
