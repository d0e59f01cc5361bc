/*
 * Turns script text into ScriptLine values in time order. loadScript reads the file up to a size
 * cap and hands its text to parseScript, which cuts each line into a time, an action and the rest,
 * then checks the rest by the action's own rules. The first line it can't accept ends the parse
 * with `error` set, so a caller gets the whole script or nothing.
 */
#include "game/devtools/script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/backend.h"
#include "engine/platform.h"

namespace dev {

namespace {
constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;

// The whole string must be the number: for "12x" stol stops after 2 of 3 characters, so it is
// refused. An empty string makes stol throw, which is how a missing coordinate is caught. The
// range check comes before the cast, so the value fits an int.
bool parseInt(const std::string& s, int& out) {
    try {
        size_t used = 0;
        long v = std::stol(s, &used);
        if (used != s.size() || v < -1000000 || v > 1000000) return false;
        out = static_cast<int>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

std::optional<std::vector<ScriptLine>> parseScript(const std::string& text, std::string& error) {
    std::vector<ScriptLine> out;
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        ++n;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string trimmed = raw;
        // For a line of blanks only, find_first_not_of gives npos and the erase empties the
        // string, so it is skipped below like an empty one.
        trimmed.erase(0, trimmed.find_first_not_of(" \t"));
        if (trimmed.empty() || trimmed[0] == '#') continue;
        // Quotes the line as read, not the trimmed copy, and returns nullopt so that each check
        // can report and leave in one statement.
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(n) + ": " + why + ": \"" + raw + "\"";
            return std::nullopt;
        };
        std::istringstream ls(trimmed);
        std::string when, action;
        ls >> when >> action;
        ScriptLine line;
        line.lineNumber = n;
        const std::string badTime = "the time must be a number of seconds from 0 on, not '" + when + "'";
        try {
            size_t used = 0;
            line.at = std::stod(when, &used);
            // nan and inf parse as numbers, but a line at such a time would never run.
            if (used != when.size() || !std::isfinite(line.at) || line.at < 0) return fail(badTime);
        } catch (const std::exception&) {
            return fail(badTime);
        }
        line.action = action;
        std::string rest;
        std::getline(ls, rest);
        rest.erase(0, rest.find_first_not_of(" \t"));
        // With nothing but blanks left, npos + 1 wraps to 0 and the erase clears the string, so
        // the argument checks below see it as empty. Blanks inside an argument are kept.
        rest.erase(rest.find_last_not_of(" \t") + 1);
        if (action == "tap-tile") {
            std::istringstream as(rest);
            std::string a, b, extra;
            as >> a >> b >> extra;
            if (!parseInt(a, line.x) || !parseInt(b, line.y) || !extra.empty())
                return fail("tap-tile takes two whole numbers, the column and the row");
        } else if (action == "click" || action == "dump" || action == "screenshot" || action == "type") {
            if (rest.empty()) return fail(action + " needs an argument");
            line.arg = rest;
        } else if (action == "key") {
            if (rest != "back" && eng::keyNamed(rest) == eng::Key::None)
                return fail(
                    "key takes back, a key's name (enter, space, escape, tab, backspace, delete, up, down, "
                    "left, right, home, end, paste) or one letter or digit");
            line.arg = rest;
        } else if (action == "quit") {
            if (!rest.empty()) return fail("quit takes no argument");
        } else {
            return fail("unknown action '" + action + "'");
        }
        out.push_back(line);
    }
    // Lines may be written in any order, but Session::runScript walks them from the front and
    // stops at the first one not yet due. The stable sort keeps file order between equal times: a
    // click at 2 written above a dump at 2 still goes first.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.at < b.at; });
    return out;
}

std::optional<std::vector<ScriptLine>> loadScript(const std::string& path, std::string& error) {
    // A pipe is fine (a script can come from another program); a device or a directory
    // is refused rather than run as an endless or an empty script.
    std::string text, why;
    switch (eng::platform::readSmallFile(path, kMaxScriptBytes, text, why, {.pipes = true})) {
        case eng::platform::ReadStatus::Ok:
            break;
        case eng::platform::ReadStatus::Missing:
            error = "cannot read script file " + path + ": there is no such file";
            return std::nullopt;
        case eng::platform::ReadStatus::Refused:
            error = "cannot read script file " + path + ": it " + why;
            return std::nullopt;
    }
    return parseScript(text, error);
}

}  // namespace dev
