// Operating-system services. The core (platform.cpp) is portable C++ with the desktop
// systems' file calls; what a platform does its own way lives in that platform's file
// (engine/desktop, engine/web, engine/android), which the build picks.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng::platform {

// The default data directory: $XDG_DATA_HOME/tiletrio, else ~/.local/share/tiletrio.
std::string defaultDataDir(const std::string& appFolder);
// Makes `dir` and any missing parent. Every folder it makes is private to the player
// (0700, whatever the umask), as is everything the game keeps in them.
bool makeDirs(const std::string& dir, std::string& error);
// Empty when `dir` belongs to the player (or root), else one line that says whose it is:
// another user can change what is kept there.
std::string foreignOwner(const std::string& dir);

// How a file is read. In the data directory a link is never followed (a link planted
// there could point anywhere); a file the player names on the command line may be one.
struct ReadOptions {
    bool followLinks = true;
    // A pipe is read to its end instead of refused (a script from another program). A
    // FIFO nobody writes to reads as empty at once.
    bool pipes = false;
};

// Every file the game reads goes through one of these two. A regular file of at most
// `maxBytes` bytes is read into `out`. A FIFO, a device or a directory of that name is
// refused without waiting on it, and so is a larger file.
// Missing: there is no such file. Refused: `error` says why, in a few words that fit
// after "it " ("is not a regular file", "is larger than 65536 bytes", "cannot be read: ...").
enum class ReadStatus { Ok, Missing, Refused };
ReadStatus readSmallFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error,
                         ReadOptions options = {});
// A file needed whole (a picture, a sound, a font): true with its bytes, or false with
// why in words for a log line ("there is no such file", "it is a FIFO, ...").
inline bool readAssetFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why) {
    switch (readSmallFile(path, maxBytes, out, why)) {
        case ReadStatus::Ok:
            return true;
        case ReadStatus::Missing:
            why = "there is no such file";
            return false;
        case ReadStatus::Refused:
            why = "it " + why;
            return false;
    }
    return false;
}

// Reads at most `headBytes + tailBytes` of a regular file: all of it when it is no larger
// (`whole` set, all in `head`), else its first `headBytes` and last `tailBytes` bytes.
struct FileEnds {
    std::string head, tail;
    bool whole = true;
    unsigned long long size = 0;
};
ReadStatus readFileEnds(const std::string& path, size_t headBytes, size_t tailBytes, FileEnds& out,
                        std::string& error, ReadOptions options = {});

// Replaces `path` with `content` so that a crash at any moment leaves either the old
// or the new file: writes a temporary file of a name nobody else uses ("<path>.tmp-<pid>-<n>",
// made new, never through a link), syncs it, renames it over `path`, syncs the directory.
// A link at `path` is replaced, never followed. On failure the old file is untouched and
// `error` says why.
bool writeFileAtomic(const std::string& path, const std::string& content, std::string& error);
// Moves a file the game refused out of its place, as it is (a link stays a link, a FIFO
// a FIFO), to "<path>.corrupt-<time>" ("-2", "-3" after it when taken), so the game can
// write its own file there without losing the one it could not read. True with `aside`
// set; false with `error` when it could not be moved: nothing may be written at `path` then.
bool keepAside(const std::string& path, std::string& aside, std::string& error);
// Removes what writeFileAtomic leaves in `dir` when a run is killed mid-write (and the
// "<name>.tmp" of older versions): only files and links, never a folder, and never this
// process's own. Call it while holding the directory.
void removeStaleTemporaries(const std::string& dir);
// The same for one file's temporaries only ("<fileName>.tmp-<pid>-<n>"): for a folder
// the game does not own alone, where other programs' files must stay.
void removeStaleTemporariesOf(const std::string& dir, const std::string& fileName);

// Where a file of the player's that may be a link is really read and written.
// NotALink: `path` is not a link (or there is nothing there). Followed: it is the
// player's own link to the player's own regular file, in a folder the player owns
// that nobody else may write to; `target` is that file's full path with no link in it.
// Refused: any other link, `why` says why in words that fit after "it ".
enum class LinkCheck { NotALink, Followed, Refused };
LinkCheck checkOwnLink(const std::string& path, std::string& target, std::string& why);
// Appends `text` to the end of `path` in one write, making it if missing. A link, a
// FIFO, a device or a file of another user's at `path` is refused, not written through.
bool appendToFile(const std::string& path, const std::string& text, std::string& error);

// Opens a web address in the system browser. Only http, https and market schemes
// pass; the address goes to the opener as one argument, never through a shell.
// False when it could not even start; every failure is also reported (below).
bool openUrl(const std::string& url);

// Why a link did not open: refused (not an address the game opens), no opener (none
// could be started), or the opener gave up soon after it started (no browser).
enum class UrlFailure { Refused, NoOpener, OpenerFailed };
struct FailedUrl {
    std::string url;
    UrlFailure why = UrlFailure::Refused;
};
// The failures reported since the last call, oldest first. The opener's own verdict
// comes from another thread, later than openUrl's answer: the game takes them from
// its main thread once a frame.
std::vector<FailedUrl> takeUrlFailures();
// Drops what is reported and what openers still running would report (a new run).
void forgetUrlFailures();
// Seconds after its start within which an opener's error exit counts as a failure to
// open; a later exit is the browser's own end, not the link's.
inline constexpr double kOpenerVerdictSeconds = 15.0;
bool isAllowedUrl(const std::string& url);
// Hands allowed addresses to `opener` instead of the system browser (tests, runs that
// must not start one); its false answer is reported as an opener's failure. An empty
// function restores the system opener.
void setUrlOpener(std::function<bool(const std::string&)> opener);

// A random id made once and kept in the data directory ("device-id").
std::string deviceId(const std::string& dataDir);

// The application's identifier (package name) and installed version string, as the
// platform reports them; on the desktop both come from the build.
std::string applicationId();
std::string applicationVersion();
// Tests stand in another installed version; an empty text goes back to the build's.
void overrideApplicationVersion(const std::string& version);

// The player's calendar day where the game runs (the local time zone's), or the day a
// test or the command line set in its place.
struct CalendarDate {
    int year = 1970, month = 1, day = 1;
    bool operator==(const CalendarDate&) const = default;
};
CalendarDate localDate();
// Stands `date` in for the clock's day; null goes back to the clock.
void overrideLocalDate(const CalendarDate* date);

// Directory of the running executable (for finding assets next to it).
std::string executableDir();

// The rest is the platform file's own.

// Calls `step` until it returns false, then `done`. A plain loop that returns after
// `done`, except for a window in the browser: there the steps run one per animation
// frame (a loop that never returned would never let the page draw), and this returns
// at once.
void runFrames(std::function<bool()> step, std::function<void()> done, bool window);

// The run is over with `exitCode`: nothing on the desktop (main returns it); in the
// browser the page says so, and a run under node exits with it.
void endOfRun(int exitCode);

// False where the process cannot start threads (the browser build): work meant for a
// background thread then runs on the caller's.
bool backgroundThreads();

// The languages the player's system asks for, best first, as the system names them
// ("de_DE.UTF-8", "pt-BR"): the desktop's LANGUAGE and locale variables, the browser's
// languages. Empty for a C or POSIX locale and where the system says nothing.
std::vector<std::string> preferredLanguages();

// False where a player is not expected to have a keyboard (a phone): what the game
// says about keys is left out there.
bool keyboardExpected();

// True where the platform's store opens market:// links by the application's id
// (Android): the game's store links go there instead of to a web page.
bool marketLinks();

// True where the game may ask for the whole screen itself (a browser with the
// Fullscreen API); toggleFullscreen enters it, or leaves it when in. Both false / no-op
// where the window is the platform's to size.
bool fullscreenAvailable();
void toggleFullscreen();

// True while the download of the files that come after start (the page's second
// package, Resources' "late.json") has failed and waits to be tried again; false where
// every file ships with the program.
bool lateAssetsFailing();

// True where the player has asked the system for less motion (the page: the browser's
// prefers-reduced-motion); false where the platform does not say.
bool prefersReducedMotion();

// Text met letters no font here has: where fonts come on demand (the page fetches the
// other scripts' faces only for a player who needs them), ask for them; elsewhere every
// font ships with the program and this does nothing.
void wantMoreFonts();

}  // namespace eng::platform
