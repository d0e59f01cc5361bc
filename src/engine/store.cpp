#include "engine/store.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/platform.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using nlohmann::json;

namespace eng {

int32_t MemoryStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemoryStore::setInt(const std::string& key, int32_t value) { values_[key] = value; }

void MemoryStore::deleteAll() { values_.clear(); }

namespace {

constexpr const char* kFileName = "store.json";
constexpr const char* kLockName = "store.lock";
// The game writes well under a kilobyte; a file far larger than that did not come
// from it, and reading (and rewriting on every change) millions of keys would stall
// every frame.
constexpr size_t kMaxFileBytes = 64 * 1024;
// Keys quoted in an error line are cut to this many characters.
constexpr size_t kMaxQuotedKey = 40;

// Takes the data directory for this process. Returns the handle (>= 0), -1 when
// another instance holds it (error left empty) or -2 with `error` set.
int lockDirectory(const std::string& dir, std::string& error) {
    const std::string lockPath = (fs::path(dir) / kLockName).string();
#ifdef _WIN32
    // An exclusive share mode is the lock: a second open fails until this handle closes.
    HANDLE h = CreateFileW(fs::path(lockPath).wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD err = GetLastError();
        if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION) return -1;
        error = "cannot open " + lockPath + " (Windows error " + std::to_string(err) + ")";
        return -2;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
    if (fd < 0) {
        CloseHandle(h);
        error = "cannot open " + lockPath;
        return -2;
    }
    return fd;
#else
    // flock belongs to the open file description, so even a second open inside this
    // same process is refused; the kernel drops it when the process dies.
    // Never through a link: a planted one would make (or lock) a file anywhere.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Private like every file the game keeps (older versions made it 0644), and the
    // umask must not leave a lock file the next run cannot open.
    if (struct stat st{};
        fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0777) != 0600)
        ::fchmod(fd, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A read-only directory that already holds the lock file can still be locked
        // (and played in; saving then fails and the player is told). Without one, the
        // reason is that it could not be created, not that it is missing.
        const int createError = errno;
        fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            error = "cannot create " + lockPath + " (" + std::strerror(createError) + ")";
            return -2;
        }
    }
    if (fd < 0) {
        error = "cannot open " + lockPath + " (" + std::strerror(errno) + ")";
        return -2;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        if (err == EWOULDBLOCK) {
            ::close(fd);
            return -1;
        }
        // A file system without locks should not keep the player out of the game.
        Log::error("Could not lock " + lockPath + " (" + std::strerror(err) +
                   "); a second running Tile Trio on this directory would not be detected");
    }
    return fd;
#endif
}

void unlockDirectory(int handle) {
#ifdef _WIN32
    _close(handle);
#else
    ::close(handle);
#endif
}

std::string quoted(const std::string& key) {
    std::string shown = key;
    bool cut = shown.size() > kMaxQuotedKey;
    if (cut) {
        shown.resize(kMaxQuotedKey);
        // Do not end inside a UTF-8 sequence.
        while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
        if (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0x80)) shown.pop_back();
    }
    std::string out = json(shown).dump(-1, ' ', false, json::error_handler_t::replace);
    if (cut) out.insert(out.size() - 1, "...");
    return out;
}

// Fills `out` from the file's text; returns why it is unusable, empty when it is fine.
// The game writes each key once and no NUL byte; a file that holds either would lose
// something on the next save (the parser stops at a NUL, a repeated key keeps one value).
std::string parseValues(const std::string& text, std::map<std::string, int32_t>& out) {
    if (size_t at = text.find('\0'); at != std::string::npos)
        return "it holds a NUL byte at byte " + std::to_string(at);
    std::set<std::string> keys;
    std::string repeated;
    auto noteKey = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 1 &&
            !keys.insert(parsed.get<std::string>()).second && repeated.empty())
            repeated = parsed.get<std::string>();
        return true;
    };
    json doc;
    try {
        doc = json::parse(text, noteKey);
    } catch (const json::parse_error& e) {
        return "it is not valid JSON, error at byte " + std::to_string(e.byte);
    } catch (const json::out_of_range&) {
        return "it holds a number too large to read";
    } catch (const json::exception& e) {
        return "it is not valid JSON (error " + std::to_string(e.id) + ")";
    }
    if (!doc.is_object()) return "it does not hold a JSON object";
    if (const std::string& key = repeated; !key.empty())
        return "it holds the key " + quoted(key) + " more than once";
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_number_integer()) return "the value of " + quoted(key) + " is not a whole number";
        bool inRange = value.is_number_unsigned() ? value.get<uint64_t>() <= static_cast<uint64_t>(hi)
                                                  : value.get<int64_t>() >= lo && value.get<int64_t>() <= hi;
        if (!inRange) return "the value of " + quoted(key) + " is outside the 32-bit range";
        out[key] = static_cast<int32_t>(value.get<int64_t>());
    }
    return {};
}

}  // namespace

std::unique_ptr<FileStore> FileStore::open(const std::string& dataDir, std::string& error) {
    std::string why;
    if (!platform::makeDirs(dataDir, why)) {
        error = "Cannot create data directory " + dataDir + ": " + why;
        return nullptr;
    }
    int handle = lockDirectory(dataDir, why);
    if (handle == -1) {
        error = "Another Tile Trio is already running with data directory " + dataDir;
        return nullptr;
    }
    if (handle < 0) {
        error = "Cannot use data directory " + dataDir + ": " + why;
        return nullptr;
    }
    if (const std::string owner = platform::foreignOwner(dataDir); !owner.empty()) {
        // Nothing there is followed through a link or reused, so its owner cannot make the
        // game write elsewhere; but they can change the progress kept there.
        Log::error("Data directory " + dataDir + " is not private: " + owner +
                   ", who can change the progress kept there");
    }
    std::unique_ptr<FileStore> store(new FileStore());
    store->lockHandle_ = handle;
    store->dir_ = dataDir;
    store->path_ = (fs::path(dataDir) / kFileName).string();
    // Temporary files left by a killed run never became real files; we hold the lock,
    // so nobody else is writing them.
    platform::removeStaleTemporaries(dataDir);
    store->load();
    return store;
}

void FileStore::load() {
    std::string text, why, target;
    // A link is followed only when it is the player's own, to the player's own file in a
    // folder of theirs (a synced folder, a dotfile manager's): then saves go there too.
    // Any other is never followed: a dangling one (its drive not mounted) must not become
    // a fresh game's file, and one another user controls could aim the writes anywhere.
    switch (platform::checkOwnLink(path_, target, why)) {
        case platform::LinkCheck::Refused:
            quarantine("it " + why);
            return;
        case platform::LinkCheck::Followed: {
            target_ = target;
            const fs::path t(target);
            // A run killed mid-save left its temporary there, beside the real file.
            platform::removeStaleTemporariesOf(t.parent_path().string(), t.filename().string());
            Log::info("Progress in " + path_ + " is a link to " + target + "; it is read and saved there");
            break;
        }
        case platform::LinkCheck::NotALink:
            break;
    }
    const std::string& from = target_.empty() ? path_ : target_;
    switch (platform::readSmallFile(from, kMaxFileBytes, text, why, {.followLinks = false})) {
        case platform::ReadStatus::Missing:
            return;
        case platform::ReadStatus::Refused:
            quarantine("it " + why);
            return;
        case platform::ReadStatus::Ok:
            break;
    }
    std::map<std::string, int32_t> parsed;
    std::string reason = parseValues(text, parsed);
    if (reason.empty()) {
        values_ = StoredValues(parsed.begin(), parsed.end());
        return;
    }
    quarantine(reason);
}

void FileStore::quarantine(const std::string& reason) {
    std::string aside, moveError;
    const bool moved = platform::keepAside(path_, aside, moveError);
    if (moved) {
        quarantined_ = aside;
        Log::error("Saved progress in " + path_ + " could not be read (" + reason + "); it was kept as " +
                   aside + " and the game starts fresh");
        return;
    }
    // Never write over progress we could not read and could not save elsewhere.
    memoryOnly_ = true;
    Log::error("Saved progress in " + path_ + " could not be read (" + reason +
               ") and could not be moved aside (" + moveError +
               "); it is left untouched and progress made now is kept in memory only and lost on exit");
}

FileStore::~FileStore() {
    commit();
    if (lockHandle_ >= 0) unlockDirectory(lockHandle_);
}

int32_t FileStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void FileStore::setInt(const std::string& key, int32_t value) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        if (it->second == value) return;
        it->second = value;
    }
    dirty_ = true;
}

void FileStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

void FileStore::commit() {
    if (!dirty_ || memoryOnly_) return;
    json doc = json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    const std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    std::string error, target, why;
    // Where the link leads now: the player may have changed it while the game ran. A
    // link that is no longer the player's own is not written through.
    std::string where = path_;
    switch (platform::checkOwnLink(path_, target, why)) {
        case platform::LinkCheck::Followed:
            where = target;
            break;
        case platform::LinkCheck::Refused:
            where.clear();
            error = "it " + why;
            break;
        case platform::LinkCheck::NotALink:
            break;
    }
    // The new file is written beside the file it replaces and renamed there.
    if (where.empty() || !platform::writeFileAtomic(where, text, error)) {
        // Values stay in memory and dirty; the next frame tries again.
        if (!writeFailing_) {
            Log::error("Could not save progress to " + path_ + " (" + error +
                       "); it is kept in memory and saving is retried");
        }
        writeFailing_ = true;
        return;
    }
    dirty_ = false;
    if (writeFailing_) Log::info("Progress saved to " + path_ + " again");
    writeFailing_ = false;
}

}  // namespace eng
