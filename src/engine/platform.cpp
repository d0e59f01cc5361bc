#include "engine/platform.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>

#include "engine/log.h"

#ifdef __EMSCRIPTEN__
#include "engine/web/web.h"
#endif

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(__linux__)
#include <spawn.h>
#include <thread>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace eng::platform {
namespace {

std::string lowerAscii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

#ifndef TT_APP_ID
#define TT_APP_ID "com.tiletrio.game"
#endif
#ifndef TT_APP_VERSION
#define TT_APP_VERSION "0.0.0"
#endif

namespace {
std::mutex versionMutex;
std::string versionOverride;
}  // namespace

std::string applicationId() { return TT_APP_ID; }

std::string applicationVersion() {
    std::lock_guard<std::mutex> lock(versionMutex);
    return versionOverride.empty() ? std::string(TT_APP_VERSION) : versionOverride;
}

void overrideApplicationVersion(const std::string& version) {
    std::lock_guard<std::mutex> lock(versionMutex);
    versionOverride = version;
}

std::string defaultDataDir(const std::string& appFolder) {
#ifdef __EMSCRIPTEN__
    // The page mounts its IndexedDB here before the game starts.
    return web::kDataDir;
#endif
#ifdef _WIN32
    const char* appData = std::getenv("APPDATA");
    fs::path base = (appData && *appData) ? fs::path(appData) : fs::current_path();
    return (base / appFolder).string();
#else
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/" + appFolder;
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

bool makeDirs(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (fs::is_directory(dir)) return true;
    error = ec ? ec.message() : "a file of that name is in the way";
    return false;
}

ReadStatus readSmallFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
#ifdef _WIN32
    std::error_code ec;
    auto st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return ReadStatus::Missing;
    if (st.type() != fs::file_type::regular) {
        error = "is not a regular file";
        return ReadStatus::Refused;
    }
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return ReadStatus::Refused;
    }
    char buf[4096];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        out.append(buf, static_cast<size_t>(in.gcount()));
        if (out.size() > maxBytes) {
            out.clear();
            error = tooLarge;
            return ReadStatus::Refused;
        }
    }
    if (in.bad()) {
        error = "cannot be read";
        return ReadStatus::Refused;
    }
    return ReadStatus::Ok;
#else
    // Non-blocking, so that opening a FIFO does not wait for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        error = std::string("cannot be opened: ") + std::strerror(errno);
        return ReadStatus::Refused;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "is not a regular file";
        return ReadStatus::Refused;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        error = tooLarge;
        return ReadStatus::Refused;
    }
    // The size is checked again while reading: the file may grow under us.
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            out.clear();
            return ReadStatus::Refused;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > maxBytes) {
            ::close(fd);
            out.clear();
            error = tooLarge;
            return ReadStatus::Refused;
        }
    }
    ::close(fd);
    return ReadStatus::Ok;
#endif
}

#ifdef _WIN32

bool writeFileAtomic(const std::string& path, const std::string& content, std::string& error) {
    const fs::path target(path);
    const fs::path tmp(path + ".tmp");
    HANDLE h = CreateFileW(tmp.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = "cannot create " + tmp.string() + " (Windows error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    DWORD written = 0;
    bool ok = WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
              written == content.size() && FlushFileBuffers(h);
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

#else

bool writeFileAtomic(const std::string& path, const std::string& content, std::string& error) {
    const std::string tmp = path + ".tmp";
    auto fail = [&](const std::string& what, int err) {
        error = what + ": " + std::strerror(err);
        ::unlink(tmp.c_str());
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp, errno);
    size_t done = 0;
    while (done < content.size()) {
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
#ifdef __EMSCRIPTEN__
    // The page's files live in memory: what outlives the page is the copy in IndexedDB.
    web::persist();
    if (web::persistFailing()) {
        error = "this browser's storage refused the last save";
        return false;
    }
#endif
    return true;
}

#endif

bool isAllowedUrl(const std::string& url) {
    static const char* const kSchemes[] = {"http://", "https://", "market://"};
    bool schemeOk = false;
    for (const char* scheme : kSchemes) {
        size_t n = std::strlen(scheme);
        if (url.size() > n && lowerAscii(url.substr(0, n)) == scheme) schemeOk = true;
    }
    if (!schemeOk) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

namespace {
std::mutex openerMutex;
std::function<bool(const std::string&)> urlOpener;
}  // namespace

void setUrlOpener(std::function<bool(const std::string&)> opener) {
    std::lock_guard<std::mutex> lock(openerMutex);
    urlOpener = std::move(opener);
}

bool openUrl(const std::string& url) {
    if (!isAllowedUrl(url)) {
        Log::error("Refused to open link \"" + Log::quoted(url) +
                   "\": only http, https and market links without spaces are opened");
        return false;
    }
    Log::info("Opening link " + url);
    {
        std::function<bool(const std::string&)> opener;
        {
            std::lock_guard<std::mutex> lock(openerMutex);
            opener = urlOpener;
        }
        if (opener) return opener(url);
    }
#if defined(__linux__)
    // The address is one argv element of the opener; no shell ever sees it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::error("Could not open link \"" + Log::quoted(url) + "\": cannot start xdg-open (" +
                   std::strerror(rc) + ")");
        return false;
    }
    // Reap the opener whenever it ends so it never lingers as a zombie; the game
    // does not wait for the browser.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#elif defined(__EMSCRIPTEN__)
    return web::openInNewTab(url);
#else
    Log::error("Opening links is not supported on this platform");
    return false;
#endif
}

namespace {

bool validId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (unsigned char c : id) {
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    }
    return true;
}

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
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = cache.find(dataDir); it != cache.end()) return it->second;

    const std::string path = (fs::path(dataDir) / "device-id").string();
    std::error_code ec;
    bool exists = fs::exists(path, ec);
    if (exists) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            // Keep the file as it is: a later run that can read it gets the old id back.
            std::string id = makeId();
            Log::error("Device id in " + path + " could not be read; using a new id for this session");
            return cache[dataDir] = id;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::string id = ss.str();
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
        if (validId(id)) return cache[dataDir] = id;
        Log::error("Device id in " + path + " is not valid; a new one replaces it");
    }

    std::string id = makeId();
    std::string error;
    if (!makeDirs(dataDir, error) || !writeFileAtomic(path, id + "\n", error)) {
        Log::error("Could not save the device id to " + path + ": " + error);
    }
    return cache[dataDir] = id;
}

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

void runFrames(std::function<bool()> step, std::function<void()> done, bool window) {
#ifdef __EMSCRIPTEN__
    if (window) {
        web::runFrameLoop(std::move(step), std::move(done));
        return;
    }
#endif
    (void)window;
    while (step()) {
    }
    done();
}

void endOfRun(int exitCode) {
#ifdef __EMSCRIPTEN__
    web::endOfRun(exitCode);
#else
    (void)exitCode;
#endif
}

bool backgroundThreads() {
#ifdef __EMSCRIPTEN__
    return false;  // the shipped page is built without threads
#else
    return true;
#endif
}

}  // namespace eng::platform
