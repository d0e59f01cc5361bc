// Scripts: timed lines that drive a run through the real input path.
//   <seconds> tap-tile <posx> <posy> | click <object path> | key back|<key name>
//   <seconds> dump FILE | screenshot FILE | quit
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace dev {

struct ScriptLine {
    double at = 0;
    std::string action;  // tap-tile, click, key, dump, screenshot, quit
    int x = 0, y = 0;    // tap-tile
    std::string arg;     // click path, key name, file
    int lineNumber = 0;
};

// Parses a whole script; on the first malformed line returns nothing and sets `error`
// to a message naming the line.
std::optional<std::vector<ScriptLine>> parseScript(const std::string& text, std::string& error);
std::optional<std::vector<ScriptLine>> loadScript(const std::string& path, std::string& error);

}  // namespace dev
