// The key-value store of 32-bit integers that holds everything the game remembers.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace eng {

// The stored values, looked up by key many times a frame (every count a screen shows
// is read from here): hashed, not a walk of string compares. Listed in key order.
using StoredValues = std::unordered_map<std::string, int32_t>;
inline std::map<std::string, int32_t> inKeyOrder(const StoredValues& v) { return {v.begin(), v.end()}; }

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // An absent key reads 0.
    virtual int32_t getInt(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, int32_t value) = 0;
    // Whether the key holds a value at all (an absent key and a stored 0 both read 0).
    virtual bool has(const std::string& key) const { return all().count(key) > 0; }
    virtual void deleteAll() = 0;
    // Makes pending changes durable; the engine calls it at the end of each frame.
    virtual void commit() {}
    virtual std::map<std::string, int32_t> all() const = 0;
    // True while changes cannot be made durable (full disk, read-only directory, a
    // file that could not be moved aside); the game tells the player.
    virtual bool savesFailing() const { return false; }
    // Changes that are not durable yet (after a commit: ones that could not be written).
    virtual bool hasUnsavedChanges() const { return false; }
};

// In memory only: for tests and benchmarks that need no disk.
class MemoryStore : public KeyValueStore {
public:
    int32_t getInt(const std::string& key) const override;
    void setInt(const std::string& key, int32_t value) override;
    void deleteAll() override;
    std::map<std::string, int32_t> all() const override { return inKeyOrder(values_); }

private:
    StoredValues values_;
};

// Lives in a data directory as one small text file ("store.json"). A commit writes a
// temporary file, syncs it and renames it over the old one, so a kill at any moment
// leaves either the old or the new content. A corrupt file is moved aside (never
// overwritten) and reported in one error line; the store then starts empty. A
// "store.json" that is the player's own link to the player's own file is read and
// saved through (the new file is written beside the target and renamed there); any
// other link is moved aside as the link it is.
class FileStore : public KeyValueStore {
public:
    // Fails (returns null, `error` set) when another running instance holds the
    // directory or the directory cannot be created.
    static std::unique_ptr<FileStore> open(const std::string& dataDir, std::string& error);
    ~FileStore() override;

    int32_t getInt(const std::string& key) const override;
    void setInt(const std::string& key, int32_t value) override;
    void deleteAll() override;
    void commit() override;
    std::map<std::string, int32_t> all() const override { return inKeyOrder(values_); }
    bool savesFailing() const override { return writeFailing_ || memoryOnly_; }
    bool hasUnsavedChanges() const override { return dirty_; }

    const std::string& path() const { return path_; }
    // The file a link at path() led to when the store opened (empty when it was no link).
    const std::string& linkTarget() const { return target_; }
    // Where a corrupt file was moved, empty when none was.
    const std::string& quarantinedPath() const { return quarantined_; }

private:
    FileStore() = default;
    FileStore(const FileStore&) = delete;  // owns the directory lock
    FileStore& operator=(const FileStore&) = delete;
    void load();
    void quarantine(const std::string& reason);
    std::string dir_, path_, quarantined_, target_;
    StoredValues values_;
    bool dirty_ = false;
    // Set when an unreadable file could not be moved aside: it is never overwritten.
    bool memoryOnly_ = false;
    // A failing disk is reported once, not on every frame's retry.
    bool writeFailing_ = false;
    int lockHandle_ = -1;
};

}  // namespace eng
