// Where the game window opens and how big: the largest portrait window that fits
// the display's usable area (without the taskbar), or the size the player left it
// at, kept in the data directory between runs. Pure, so it is tested without a display.
#pragma once
#include <optional>
#include <string>

namespace eng {

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const ScreenRect&) const = default;
};

// How the player left the window: its size when not full screen, and whether it was.
struct WindowSize {
    int w = 0, h = 0;
    bool fullscreen = false;
    constexpr bool operator==(const WindowSize&) const = default;
};

inline constexpr WindowSize kDefaultWindowSize{540, 960};
inline constexpr WindowSize kSmallestWindowSize{180, 320};
// Room for the title bar and frame the window manager adds around the window.
inline constexpr int kWindowFrameAllowance = 40;

// The window's client area within `usable`: a remembered size that fits is kept
// (one that does not is scaled down to fit, keeping its shape), else the largest
// 9:16 size; centred across, title bar inside the area. An empty area gives the
// default size, centred on nothing in particular (x, y 0).
ScreenRect ChooseWindowRect(const ScreenRect& usable, std::optional<WindowSize> remembered);

// "window.json" in the data directory ({"width", "height"} and "fullscreen", which an
// older file lacks: then not full screen). Absent or unreadable: nothing, with the
// reason in `error` for a file that exists but is not a window size; that file is kept
// aside as "window.json.corrupt-<time>", as it is. Writing never replaces a file that
// is not a window size (one that could not be moved aside): false, `error` left empty.
std::optional<WindowSize> ReadWindowSize(const std::string& dataDir, std::string& error);
bool WriteWindowSize(const std::string& dataDir, WindowSize size, std::string& error);

}  // namespace eng
