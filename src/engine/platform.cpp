/*
 * Gives the engine its application id, version, date, data folder, file access, link opening and
 * device id, with one body for Windows and one for POSIX where the systems differ. File functions
 * report through a status or bool plus an error string, and writing goes to a uniquely named
 * temporary that is renamed over the target, so a reader sees the old content or the new one. The
 * device id uses this whole path: read a small file, else make the folder and write atomically.
 * The overrides, the link opener, the list of failed links and the id cache are process-wide, each
 * guarded by a mutex.
 */
#include "engine/platform.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>

#include "engine/log.h"
#include "engine/platform_port.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace eng::platform {
namespace {

// Goes through unsigned char because tolower is undefined for negative values, which a plain char
// holds for bytes above 0x7f.
std::string lowerAscii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

#ifndef TT_APP_ID
// A definition given by the build wins; this literal applies only when there is none.
#define TT_APP_ID "com.tiletrio.game"
#endif
#ifndef TT_APP_VERSION
#define TT_APP_VERSION "0.0.0"
#endif

namespace {
std::mutex versionMutex;
// Empty means no override, so the built-in version is reported. Guarded by versionMutex.
std::string versionOverride;
}  // namespace

std::string applicationId() { return TT_APP_ID; }

std::string applicationVersion() {
    std::lock_guard<std::mutex> lock(versionMutex);
    return versionOverride.empty() ? std::string(TT_APP_VERSION) : versionOverride;
}

// Passing an empty string takes the override away again, since applicationVersion tests for
// emptiness.
void overrideApplicationVersion(const std::string& version) {
    std::lock_guard<std::mutex> lock(versionMutex);
    versionOverride = version;
}

namespace {
std::mutex dateMutex;
// A separate flag, because any CalendarDate, a default one too, may be a date that was set on
// purpose.
bool dateOverridden = false;
CalendarDate dateOverride;
}  // namespace

// The lock covers only the override; the clock is read after it is released.
CalendarDate localDate() {
    {
        std::lock_guard<std::mutex> lock(dateMutex);
        if (dateOverridden) return dateOverride;
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    // tm counts years from 1900 and months from 0: tm_year 125, tm_mon 0, tm_mday 31 becomes 2025,
    // 1, 31.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// A null pointer returns localDate to the system clock. The date is copied, so the caller's object
// need not outlive the call.
void overrideLocalDate(const CalendarDate* date) {
    std::lock_guard<std::mutex> lock(dateMutex);
    dateOverridden = date != nullptr;
    if (date) dateOverride = *date;
}

// A folder fixed by the port wins over every environment variable. Nothing is created here; that
// is left to makeDirs.
std::string defaultDataDir(const std::string& appFolder) {
    if (std::string fixed = port::fixedDataDir(); !fixed.empty()) return fixed;
#ifdef _WIN32
    const char* appData = std::getenv("APPDATA");
    fs::path base = (appData && *appData) ? fs::path(appData) : fs::current_path();
    return (base / appFolder).string();
#else
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/" + appFolder;
    // HOME comes first, then the home in the user database, and the working directory when neither
    // is known. An empty HOME counts as unset, or the path would start at the root.
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = ".";
    }
    return home + "/.local/share/" + appFolder;
#endif
}

#ifdef _WIN32

bool makeDirs(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // What is there in the end decides, not ec: a folder that already existed, or that another
    // process made meanwhile, is a success.
    if (fs::is_directory(dir)) return true;
    error = ec ? ec.message() : "a file of that name is in the way";
    return false;
}

// No owner is looked up on Windows, so the answer is the empty string, which means nothing to
// report.
std::string foreignOwner(const std::string&) { return {}; }

namespace {

ReadStatus openRegular(const std::string& path, ReadOptions options, std::ifstream& in, std::string& error) {
    std::error_code ec;
    // symlink_status describes the link itself, so with followLinks off a link shows up as a link
    // and is refused below instead of being taken for its target.
    auto st = options.followLinks ? fs::status(path, ec) : fs::symlink_status(path, ec);
    if (st.type() == fs::file_type::not_found) return ReadStatus::Missing;
    if (st.type() != fs::file_type::regular) {
        error = st.type() == fs::file_type::symlink ? "is a link, not a regular file, and is not followed"
                                                    : "is not a regular file";
        return ReadStatus::Refused;
    }
    in.open(fs::path(path), std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return ReadStatus::Refused;
    }
    return ReadStatus::Ok;
}

}  // namespace

ReadStatus readSmallFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error,
                         ReadOptions options) {
    out.clear();
    std::ifstream in;
    if (ReadStatus s = openRegular(path, options, in, error); s != ReadStatus::Ok) return s;
    char buf[4096];
    // The last read usually comes up short and fails the stream, yet its bytes count: a 5000-byte
    // file gives 4096, then a failed read with gcount 904, and only the next round, with gcount 0,
    // ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        out.append(buf, static_cast<size_t>(in.gcount()));
        // Checked after each block, so memory never holds more than the cap plus one block. The
        // partial text is dropped, so a refusal leaves out empty.
        if (out.size() > maxBytes) {
            out.clear();
            error = "is larger than " + std::to_string(maxBytes) + " bytes";
            return ReadStatus::Refused;
        }
    }
    if (in.bad()) {
        error = "cannot be read";
        return ReadStatus::Refused;
    }
    return ReadStatus::Ok;
}

ReadStatus readFileEnds(const std::string& path, size_t headBytes, size_t tailBytes, FileEnds& out,
                        std::string& error, ReadOptions options) {
    out = {};
    std::ifstream in;
    if (ReadStatus s = openRegular(path, options, in, error); s != ReadStatus::Ok) return s;
    in.seekg(0, std::ios::end);
    out.size = static_cast<unsigned long long>(in.tellg());
    in.seekg(0);
    // Shrinks the buffer to what was really read, so a file that got shorter since its size was
    // taken leaves no zero padding.
    auto take = [&](std::string& into, size_t n) {
        into.resize(n);
        in.read(into.data(), static_cast<std::streamsize>(n));
        into.resize(static_cast<size_t>(in.gcount()));
    };
    // With 100 head and 50 tail bytes, a file of 150 is whole and lies entirely in head, with tail
    // empty. At 151 head takes bytes 0 to 99 and tail starts at 101, so the two never overlap.
    out.whole = out.size <= headBytes + tailBytes;
    take(out.head, out.whole ? static_cast<size_t>(out.size) : headBytes);
    if (!out.whole) {
        in.seekg(static_cast<std::streamoff>(out.size - tailBytes));
        take(out.tail, tailBytes);
    }
    if (in.bad()) {
        error = "cannot be read";
        return ReadStatus::Refused;
    }
    return ReadStatus::Ok;
}

#else

// Walks the path from the top, so for "/data/a/b" it looks at "/data", "/data/a" and "/data/a/b"
// in turn. Folders that already exist keep their mode; only those made here get 0700.
bool makeDirs(const std::string& dir, std::string& error) {
    // Each missing folder is made 0700 and set so again: the umask may take more away.
    fs::path prefix;
    for (const fs::path& part : fs::path(dir)) {
        prefix /= part;
        // These parts name nothing to create, but they are already joined to prefix, so the parts
        // after them still resolve correctly.
        if (part.empty() || part == "/" || part == "." || part == "..") continue;
        struct stat st {};
        if (::lstat(prefix.c_str(), &st) == 0) continue;
        if (errno != ENOENT) break;  // reported below by what is there
        if (::mkdir(prefix.c_str(), 0700) == 0) {
            ::chmod(prefix.c_str(), 0700);
        } else if (errno != EEXIST) {
            error = std::strerror(errno);
            return false;
        }
    }
    // The verdict comes from the full path and follows links, so a link to a folder passes. A
    // plain file at the end is given ENOTDIR by hand, to share the message with a file found
    // midway.
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
    }
    error = errno == ENOTDIR ? "a file of that name is in the way" : std::strerror(errno);
    return false;
}

// An empty answer means there is nothing to report: the folder is the player's own, belongs to
// root, or cannot be examined. Otherwise the text continues a sentence about the folder.
std::string foreignOwner(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || st.st_uid == ::geteuid() || st.st_uid == 0) return {};
    std::string who = "uid " + std::to_string(st.st_uid);
    if (const passwd* pw = getpwuid(st.st_uid); pw && pw->pw_name)
        who = std::string(pw->pw_name) + " (" + who + ")";
    return "it belongs to another user, " + who;
}

namespace {

// The text reads on after a file name or "it", as do the other refusals of the read functions.
// checkOwnLink cuts it at ", not a regular file", so that wording must stay the same in both
// places.
std::string linkRefusal(const std::string& path) {
    std::string target(256, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    // readlink adds no terminating zero and returns the length, so the buffer is cut to it. A
    // longer target is silently shortened to 256 bytes, which is enough for a message.
    target.resize(n > 0 ? static_cast<size_t>(n) : 0);
    std::string shown = Log::printable(target);
    // The target is text from outside, so it is made printable first and then kept short enough
    // for one log line.
    if (shown.size() > 120) shown = shown.substr(0, 120) + "...";
    return "is a link" + (n > 0 ? " to " + shown : std::string()) +
           ", not a regular file, and is not followed";
}

std::string tooLarge(size_t maxBytes) { return "is larger than " + std::to_string(maxBytes) + " bytes"; }

// Opens `path` for reading. Non-blocking, so that opening a FIFO does not wait for a
// writer that never comes; fstat after the open, so what is checked is what is read.
int openRegular(const std::string& path, ReadOptions options, struct stat& st, ReadStatus& status,
                std::string& error) {
    // O_NOCTTY keeps a terminal opened by mistake from becoming the controlling one, and O_CLOEXEC
    // keeps the descriptor out of child programs.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (options.followLinks ? 0 : O_NOFOLLOW);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        // Saved at once, because the lstat below may overwrite errno.
        const int err = errno;
        struct stat lst {};
        // A dangling link ends here as Missing only when links are followed; otherwise O_NOFOLLOW
        // stops at the link itself and it is refused.
        if (err == ENOENT) {
            status = ReadStatus::Missing;
        } else if (!options.followLinks && (err == ELOOP || err == EMLINK) &&
                   ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            status = ReadStatus::Refused;
            error = linkRefusal(path);
        } else {
            status = ReadStatus::Refused;
            error = std::string("cannot be opened: ") + std::strerror(err);
        }
        return -1;
    }
    // From here on the file is open, so failure is assumed and only the two accepted kinds set Ok.
    // Those hand the descriptor to the caller, who must close it; every other way out closes it
    // below.
    status = ReadStatus::Refused;
    if (::fstat(fd, &st) != 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
    } else if (S_ISREG(st.st_mode)) {
        status = ReadStatus::Ok;
        return fd;
    } else if (options.pipes && S_ISFIFO(st.st_mode)) {
        // The player's own pipe: wait for what its writer sends.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        status = ReadStatus::Ok;
        return fd;
    } else {
        const char* kind = S_ISDIR(st.st_mode) ? "a directory"
                           : S_ISFIFO(st.st_mode) ? "a FIFO"
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                           : S_ISSOCK(st.st_mode) ? "a socket"
                                                  : "something else";
        error = std::string("is ") + kind + ", not a regular file";
    }
    ::close(fd);
    return -1;
}

// Reads up to `limit` bytes from the descriptor's position (or from `offset` when >= 0);
// returns false with `error` set when reading fails.
bool readUpTo(int fd, size_t limit, long long offset, std::string& into, std::string& error) {
    char buf[4096];
    // The size of into is also the progress counter: it sets what is still wanted and where the
    // next pread starts. The caller must therefore pass an empty string.
    while (into.size() < limit) {
        const size_t want = std::min(sizeof buf, limit - into.size());
        ssize_t n = offset >= 0 ? ::pread(fd, buf, want,
                                          static_cast<off_t>(offset + static_cast<long long>(into.size())))
                                : ::read(fd, buf, want);
        if (n < 0) {
            // A signal interrupted the call before any data came; nothing is lost, so it is tried
            // again.
            if (errno == EINTR) continue;
            error = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        // End of file before the limit is not an error: the caller gets fewer bytes and true.
        if (n == 0) break;
        into.append(buf, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

ReadStatus readSmallFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error,
                         ReadOptions options) {
    out.clear();
    struct stat st {};
    ReadStatus status;
    int fd = openRegular(path, options, st, status, error);
    if (fd < 0) return status;
    // Turns away a file known to be too large before reading any of it. Only a regular file has a
    // meaningful size here; a pipe is judged by what it delivers.
    if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        error = tooLarge(maxBytes);
        return ReadStatus::Refused;
    }
    // One byte past the cap tells a file that grew under us (or a pipe that runs on).
    const bool ok = readUpTo(fd, maxBytes + 1, -1, out, error);
    ::close(fd);
    if (ok && out.size() > maxBytes) error = tooLarge(maxBytes);
    // A read that failed midway is dropped too, so the caller never sees part of a file: out holds
    // the full content or nothing.
    if (!ok || out.size() > maxBytes) {
        out.clear();
        return ReadStatus::Refused;
    }
    return ReadStatus::Ok;
}

ReadStatus readFileEnds(const std::string& path, size_t headBytes, size_t tailBytes, FileEnds& out,
                        std::string& error, ReadOptions options) {
    out = {};
    options.pipes = false;  // a pipe has no end to read from
    struct stat st {};
    ReadStatus status;
    int fd = openRegular(path, options, st, status, error);
    if (fd < 0) return status;
    out.size = static_cast<unsigned long long>(st.st_size);
    // The same split as in the Windows body: a file no longer than both ends together goes into
    // head alone.
    out.whole = out.size <= headBytes + tailBytes;
    bool ok = readUpTo(fd, out.whole ? static_cast<size_t>(out.size) : headBytes, 0, out.head, error);
    if (ok && !out.whole)
        ok = readUpTo(fd, tailBytes, static_cast<long long>(out.size - tailBytes), out.tail, error);
    ::close(fd);
    if (!ok) {
        // Clears size and whole as well, so a head that was read before the tail failed is not
        // mistaken for a result.
        out = {};
        return ReadStatus::Refused;
    }
    return ReadStatus::Ok;
}

#endif

namespace {

// Temporary names are unique within the process, and the pid in them keeps two
// processes apart; removeStaleTemporaries knows them by this shape.
std::atomic<unsigned> temporaryCounter{0};

// The temporary sits beside its target, hence on the same file system, which a rename needs to
// swap the file in one step. For "save.json" the name looks like "save.json.tmp-4021-7".
std::string temporaryName(const std::string& path) {
#ifdef _WIN32
    const unsigned long pid = GetCurrentProcessId();
#else
    const unsigned long pid = static_cast<unsigned long>(::getpid());
#endif
    return path + ".tmp-" + std::to_string(pid) + "-" + std::to_string(temporaryCounter++);
}

// "<name>.tmp" or "<name>.tmp-<pid>-<n>": the pid, or 0 when the name holds none; -1 when
// the name is not a temporary's.
long long temporaryPid(const std::string& name) {
    // The last ".tmp" counts, so a target with ".tmp" in its own name still parses. At position 0
    // there is no file name before it, and that is no temporary.
    const size_t at = name.rfind(".tmp");
    if (at == std::string::npos || at == 0) return -1;
    const std::string rest = name.substr(at + 4);
    if (rest.empty()) return 0;
    // The search starts at 1 to skip the leading dash: in "-4021-7" it finds the dash at 5,
    // leaving "4021" as the pid and "7" as the counter.
    const size_t dash = rest.find('-', 1);
    auto digits = [](const std::string& t) {
        // At most 11 digits, which always fit a long long, so the stoll below cannot throw.
        return !t.empty() && t.size() < 12 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (rest[0] != '-' || dash == std::string::npos || !digits(rest.substr(1, dash - 1)) ||
        !digits(rest.substr(dash + 1)))
        return -1;
    return std::stoll(rest.substr(1, dash - 1));
}

}  // namespace

namespace {

// An empty onlyOf sweeps the temporaries of every file in the folder; otherwise only names
// starting with that file name and ".tmp-" are considered.
void removeStale(const std::string& dir, const std::string& onlyOf) {
#ifdef _WIN32
    const long long self = static_cast<long long>(GetCurrentProcessId());
#else
    const long long self = static_cast<long long>(::getpid());
#endif
    std::error_code ec;
    // Collected first and removed afterwards, because it is unspecified whether an iterator
    // notices entries that vanish during the walk.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!onlyOf.empty() && name.rfind(onlyOf + ".tmp-", 0) != 0) continue;
        const long long pid = temporaryPid(name);
        if (pid <= 0 && !onlyOf.empty()) continue;  // only this game's own "-<pid>-<n>" names
        // Names with this process's pid are left alone, since another thread may be writing one
        // right now. A bare "<name>.tmp" has pid 0 and gets past this line in a full sweep.
        if (pid < 0 || pid == self) continue;
        std::error_code typeError;
        // Only the entry's own type counts, so a directory that happens to have such a name stays.
        if (it->symlink_status(typeError).type() == fs::file_type::directory) continue;
        stale.push_back(it->path());
    }
    // A link is removed itself; what it points at is never touched.
    for (const fs::path& p : stale) fs::remove(p, ec);
}

}  // namespace

void removeStaleTemporaries(const std::string& dir) { removeStale(dir, {}); }

void removeStaleTemporariesOf(const std::string& dir, const std::string& fileName) {
    // Without this test an empty name would turn into the sweep of the whole folder.
    if (!fileName.empty()) removeStale(dir, fileName);
}

#ifdef _WIN32

// On Windows no link is ever followed: the answer is NotALink or Refused, and target is left
// unset.
LinkCheck checkOwnLink(const std::string& path, std::string& target, std::string& why) {
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::symlink) return LinkCheck::NotALink;
    why = "is a link, not a regular file, and is not followed";
    return LinkCheck::Refused;
}

#else

// Fills target only with Followed and why only with Refused. NotALink also covers a path with
// nothing there, so the caller can go on to use the path itself.
LinkCheck checkOwnLink(const std::string& path, std::string& target, std::string& why) {
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return LinkCheck::NotALink;
    // The effective user is compared, as that is the identity the system uses for file access.
    const uid_t me = ::geteuid();
    // Whoever may change the link or the folder it leads to could point the game's
    // writes at any file of the player's: both must be the player's alone.
    const std::string refused = linkRefusal(path);
    auto refuse = [&](const std::string& reason) {
        // Keeps the front of the standard refusal, such as "is a link to /data/x", and puts the
        // particular reason in place of its usual ending.
        why = refused.substr(0, refused.find(", not a regular file")) + ", which is not followed: " + reason;
        return LinkCheck::Refused;
    };
    if (lst.st_uid != me) return refuse("the link belongs to another user");
    // Resolves the whole chain of links, so the checks below look at the final file and its real
    // folder. The buffer is allocated by realpath and must be freed here.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return refuse(std::string("what it leads to cannot be reached (") + std::strerror(errno) + ")");
    const std::string resolved = real;
    std::free(real);
    struct stat st {};
    if (::lstat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return refuse("what it leads to is not a regular file");
    if (st.st_uid != me) return refuse("the file it leads to belongs to another user");
    const std::string folder = fs::path(resolved).parent_path().string();
    struct stat dst {};
    if (::stat(folder.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode))
        return refuse("its folder cannot be read");
    if (dst.st_uid != me) return refuse("the folder it leads to belongs to another user");
    // Mode 0775 has the group's write bit and is refused; 0755 passes. Write access to a folder is
    // enough to replace the files in it, whoever owns them.
    if (dst.st_mode & (S_IWGRP | S_IWOTH)) return refuse("other users may write to the folder it leads to");
    target = resolved;
    return LinkCheck::Followed;
}

#endif

#ifdef _WIN32

bool writeFileAtomic(const std::string& path, const std::string& content, std::string& error) {
    const fs::path target(path);
    const fs::path tmp(temporaryName(path));
    // CREATE_NEW fails when the name already exists, so an existing file is never opened and
    // overwritten under the temporary's name.
    HANDLE h = CreateFileW(tmp.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = "cannot create " + tmp.string() + " (Windows error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    DWORD written = 0;
    bool ok = WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
              written == content.size() && FlushFileBuffers(h);
    // Read before CloseHandle, which may replace the error code. It is used only when the write
    // failed.
    DWORD err = GetLastError();
    CloseHandle(h);
    if (ok && !MoveFileExW(tmp.wstring().c_str(), target.wstring().c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        err = GetLastError();
    }
    if (!ok) {
        DeleteFileW(tmp.wstring().c_str());
        error = "cannot write " + path + " (Windows error " + std::to_string(err) + ")";
    }
    return ok;
}

bool appendToFile(const std::string& path, const std::string& text, std::string& error) {
    std::error_code ec;
    auto type = fs::symlink_status(path, ec).type();
    // A missing file is fine, since the append creates it; a link or a folder is refused before
    // anything is opened.
    if (type != fs::file_type::not_found && type != fs::file_type::regular) {
        error = path + " is not a regular file; nothing is written to it";
        return false;
    }
    std::ofstream out(fs::path(path), std::ios::app | std::ios::binary);
    out << text;
    if (!out) error = "cannot write " + path;
    return static_cast<bool>(out);
}

#else

bool writeFileAtomic(const std::string& path, const std::string& content, std::string& error) {
    // A new file of a new name, never through a link: nothing planted under the
    // temporary's name is written to or renamed into place.
    std::string tmp;
    int fd = -1;
    // Only a name already taken is worth another try, and each try gets a fresh counter value. Any
    // other error, such as a missing folder, would only repeat, so it ends the loop.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = temporaryName(path);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    // Removes the temporary on every failure after it was created. The error number is passed in
    // because closing the descriptor first could change errno.
    auto fail = [&](const std::string& what, int err) {
        error = what + ": " + std::strerror(err);
        ::unlink(tmp.c_str());
        return false;
    };
    // The umask may have taken the player's own access away too.
    ::fchmod(fd, 0600);
    size_t done = 0;
    while (done < content.size()) {
        // write may take only part of what it is offered, so the loop goes on from the count
        // reached so far.
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return fail("cannot write " + tmp, err);
        }
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename makes it the real file.
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail("cannot sync " + tmp, err);
    }
    // Some file systems report a failed write only at close, so this is still checked before the
    // old file is replaced.
    if (::close(fd) != 0) return fail("cannot close " + tmp, errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path, errno);
    // Make the rename itself durable. Some file systems cannot sync a directory;
    // the file is already safely in place then, so that is not a failure.
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // The port has the last word: this can return false although the new file is already in place.
    return port::keepWrite(error);
}

bool appendToFile(const std::string& path, const std::string& text, std::string& error) {
    // O_NONBLOCK makes a FIFO without a reader fail at once instead of hanging the caller.
    // O_APPEND places each write at the end, even when another process appends to the same file.
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        const int err = errno;
        struct stat lst {};
        if ((err == ELOOP || err == EMLINK) && ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            error = path + " " + linkRefusal(path) + "; nothing is written through it";
        } else {
            error = "cannot open " + path + ": " + std::strerror(err);
        }
        return false;
    }
    // Checks the opened descriptor and not the path, so the file examined is the one written to.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        error = path + (S_ISREG(st.st_mode) ? " belongs to another user" : " is not a regular file") +
                "; nothing is written to it";
        ::close(fd);
        return false;
    }
    if (st.st_size == 0) ::fchmod(fd, 0600);  // just made: the umask may have taken the player's access
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return true;
}

#endif

// Renames the file in its own folder, so its content survives for a later look. On success aside
// holds the new name; on failure it is empty and the file stays where it was.
bool keepAside(const std::string& path, std::string& aside, std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".corrupt-" + stamp;
    aside = base;
    std::error_code ec;
    // A second file within the same second gets "-2", then "-3". The name is checked because a
    // POSIX rename silently replaces what is there, and a dangling link counts as taken too.
    for (int n = 2; fs::symlink_status(aside, ec).type() != fs::file_type::not_found; ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (!ec) return true;
    aside.clear();
    error = ec.message();
    return false;
}

bool isAllowedUrl(const std::string& url) {
    static const char* const kSchemes[] = {"http://", "https://", "market://"};
    bool schemeOk = false;
    for (const char* scheme : kSchemes) {
        size_t n = std::strlen(scheme);
        if (url.size() > n && lowerAscii(url.substr(0, n)) == scheme) schemeOk = true;
    }
    if (!schemeOk) return false;
    for (unsigned char c : url) {
        // Refuses spaces, control characters and DEL anywhere in the address. Bytes from 0x80 up
        // pass, so unescaped UTF-8 is accepted.
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

namespace {
std::mutex openerMutex;
// Empty means links go to the port. Guarded by openerMutex.
std::function<bool(const std::string&)> urlOpener;

std::mutex failureMutex;
std::vector<FailedUrl> urlFailures;
uint64_t failureEpoch = 0;  // raised by forgetUrlFailures

// For failures known at once, which belong to the current epoch. Must not be called with
// failureMutex held: both port functions lock it, and it is not recursive.
void reportFailure(const std::string& url, UrlFailure why) {
    port::reportUrlFailure(url, why, port::urlFailureEpoch());
}
}  // namespace

// An open whose result comes later takes this number when it starts and hands it back with its
// report.
uint64_t port::urlFailureEpoch() {
    std::lock_guard<std::mutex> lock(failureMutex);
    return failureEpoch;
}

void port::reportUrlFailure(const std::string& url, UrlFailure why, uint64_t epoch) {
    std::lock_guard<std::mutex> lock(failureMutex);
    // The failures were forgotten after this open began, so its late report is dropped: one
    // started in epoch 3 no longer counts once the epoch is 4.
    if (epoch != failureEpoch) return;
    // A bound on what a stream of failed opens can hold; the newest win.
    if (urlFailures.size() >= 16) urlFailures.erase(urlFailures.begin());
    urlFailures.push_back({url, why});
}

void forgetUrlFailures() {
    std::lock_guard<std::mutex> lock(failureMutex);
    urlFailures.clear();
    // Raised under the same lock that clears the list, so no report can slip in between the two.
    ++failureEpoch;
}

// Hands over the list and leaves it empty, so each failure is seen once. The epoch stays, so opens
// still under way can report later.
std::vector<FailedUrl> takeUrlFailures() {
    std::lock_guard<std::mutex> lock(failureMutex);
    std::vector<FailedUrl> out;
    out.swap(urlFailures);
    return out;
}

// An empty function gives links back to the port.
void setUrlOpener(std::function<bool(const std::string&)> opener) {
    std::lock_guard<std::mutex> lock(openerMutex);
    urlOpener = std::move(opener);
}

// The address is checked before any opener sees it, so an opener set by setUrlOpener gets only
// allowed links. False means the link was not opened; refusals and opener failures are also put on
// the failure list here.
bool openUrl(const std::string& url) {
    if (!isAllowedUrl(url)) {
        Log::error("Refused to open link \"" + Log::quoted(url) +
                   "\": only http, https and market links without spaces are opened");
        reportFailure(url, UrlFailure::Refused);
        return false;
    }
    // An address is outside text, quoted as an answer is: a 60 KB one is one short line.
    Log::info("Opening link \"" + Log::quoted(url) + "\"");
    {
        std::function<bool(const std::string&)> opener;
        {
            std::lock_guard<std::mutex> lock(openerMutex);
            // Copied so that the call runs without the lock: an opener may then call setUrlOpener
            // itself without a deadlock.
            opener = urlOpener;
        }
        if (opener) {
            if (opener(url)) return true;
            reportFailure(url, UrlFailure::OpenerFailed);
            return false;
        }
    }
    return port::openUrl(url);
}

namespace {

// An id is at most 128 characters; a file far larger is not one the game wrote.
constexpr size_t kMaxDeviceIdFile = 4096;

// Between 1 and 128 letters, digits, dashes or underscores. An empty or damaged file thus counts
// as invalid and gets replaced.
bool validId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (unsigned char c : id) {
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    }
    return true;
}

// Four random 32-bit values of eight hex digits each give 32 characters, which validId accepts.
// The leading zeros from %08x keep the length fixed, and the ninth byte of buf is for the
// terminator.
std::string makeId() {
    std::random_device rd;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
        id += buf;
    }
    return id;
}

}  // namespace

std::string deviceId(const std::string& dataDir) {
    // One id per data directory for the whole process, even if it cannot be saved.
    static std::mutex mutex;
    static std::map<std::string, std::string> cache;
    // Held through the file work too, so two threads asking for the first time cannot each make an
    // id. Only the first call for a folder touches the disk.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = cache.find(dataDir); it != cache.end()) return it->second;

    const std::string path = (fs::path(dataDir) / "device-id").string();
    std::string text, why;
    switch (readSmallFile(path, kMaxDeviceIdFile, text, why, {.followLinks = false})) {
        case ReadStatus::Missing:
            break;
        case ReadStatus::Refused:
            // Keep what is there as it is: the game did not make it, or a later run that
            // can read it gets the old id back.
            Log::error("Device id in " + path + " is not read: it " + why +
                       "; using a new id for this session");
            // Cached but not written, so the id holds for this run and the unreadable file stays
            // as it is.
            return cache[dataDir] = makeId();
        case ReadStatus::Ok: {
            while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
            // The id is saved with a line end, which the loop above strips; without that, validId
            // would reject every saved id.
            if (validId(text)) return cache[dataDir] = text;
            Log::error("Device id in " + path + " is not valid; a new one replaces it");
            break;
        }
    }

    std::string id = makeId();
    std::string error;
    // The write is tried only when the folder exists. A failure is logged and no more: the id is
    // still returned and cached, though the next run will not find it.
    if (!makeDirs(dataDir, error) || !writeFileAtomic(path, id + "\n", error)) {
        Log::error("Could not save the device id to " + path + ": " + error);
    }
    return cache[dataDir] = id;
}

// Outside Linux, or when the link in /proc cannot be read, the working directory is returned
// instead, and "." when even that is unknown.
std::string executableDir() {
#if defined(__linux__)
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) return exe.parent_path().string();
#endif
    std::error_code ec2;
    fs::path cwd = fs::current_path(ec2);
    return ec2 ? std::string(".") : cwd.string();
}

}  // namespace eng::platform
