// Where a program finds its read-only data: beside itself (a build tree), in the
// install prefix's data folder (reached from the binary's folder, so a moved prefix
// still works), then in a folder fixed when the program was built. Pure, so it is
// tested without an install.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct AssetPlaces {
    std::string overridden;     // a folder the user named: the only place looked at
    std::string executableDir;  // the running program's folder
    std::string besideName;     // the folder beside the program ("assets")
    std::string relativeData;   // from the program's folder to the installed data ("../share/tiletrio")
    std::string fixedData;      // the data folder known at build time ("/usr/share/tiletrio")
};

// The folders to look in, in order, without repeats or empty entries.
std::vector<std::string> AssetCandidates(const AssetPlaces& places);

// The first candidate that is a folder holding `marker` (a file every complete data
// folder has); null when none does. `looked` gets every folder tried.
std::optional<std::string> FindAssetFolder(const AssetPlaces& places, const std::string& marker,
                                           std::vector<std::string>& looked);

}  // namespace eng
