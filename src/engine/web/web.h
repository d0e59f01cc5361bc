// The browser's side of the platform layer: the page's storage, links, clipboard and
// frame loop. Only the engine's platform files and engine/sdl use it, and only in
// the browser build.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/platform_result.h"

namespace eng::web {

// The data directory: a folder the page mounts on IndexedDB before the game starts.
constexpr const char* kDataDir = "/data";

// Copies the data directory to IndexedDB; runs in the background, one copy at a
// time, and a write during a copy is copied after it.
void persist();
// True while the last copy to IndexedDB failed (storage full, private mode, quota).
bool persistFailing();

// Opens `url` in a new tab (the caller has checked the scheme).
bool openInNewTab(const std::string& url);
// Writes `text` to the system clipboard. Pending until the page's clipboard answers
// (navigator.clipboard.writeText is a promise); Unavailable where the page has none.
PlatformResultPtr copyToClipboard(const std::string& text);
// Reads the system clipboard's text (navigator.clipboard.readText): Done with the text,
// Failed when the browser refused (the player said no, or the page may not ask),
// Unavailable where the page has no such reader.
PlatformResultPtr readClipboard();
// Text the page's paste events brought since the last call (Ctrl+V on the page), oldest
// first: a paste event needs no permission, unlike a read.
std::vector<std::string> takePastes();
// Offers `content` to the player as a download named `name` (a text file): Done once the
// browser took it, Failed when it refused.
PlatformResultPtr offerDownload(const std::string& name, const std::string& content);
// Opens the browser's file picker (from the frame after a press: within its activation).
// Done with the chosen file's text, Cancelled when none was chosen, Failed for a file
// larger than `maxBytes` (not read at all) or one that could not be read.
PlatformResultPtr pickFile(size_t maxBytes);
// The browser's share sheet (Web Share): Done once it took the text, Cancelled when the
// player closed it, Unavailable where the browser has none.
PlatformResultPtr shareText(const std::string& subject, const std::string& text, const std::string& title);

// Calls `step` once per animation frame until it returns false, then `done`; returns
// at once.
void runFrameLoop(std::function<bool()> step, std::function<void()> done);
// Stops the animation frames for up to `seconds`: the page's input, focus, visibility
// and resize events, or the time running out, bring them back. An animation frame that
// runs nothing still costs the page's main thread a few per cent.
void restFor(double seconds);

// The page's Fullscreen API: present (a phone's Safari has none for a page), and the
// whole page in or out of it. A refusal goes to the console.
bool fullscreenAvailable();
// navigator.languages, best first (empty under node).
std::vector<std::string> browserLanguages();
void toggleFullscreen();

// The page's second package (what comes after the first frame) failed to download
// and is waiting to be tried again.
bool lateAssetsFailing();

// The browser's prefers-reduced-motion media query matches (false where it cannot be asked).
bool prefersReducedMotion();
// Asks the page for the other scripts' faces (fetched once).
void wantMoreFonts();

// The game has ended: a page says so; under node the process exits with `exitCode`.
void endOfRun(int exitCode);

}  // namespace eng::web
