#include "engine/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "engine/log.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

namespace fs = std::filesystem;
using eng::FileStore;
using eng::Log;

namespace {

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        std::random_device rd;
        dir_ = (fs::temp_directory_path() / ("tt-store-" + std::to_string(rd()) + std::to_string(rd())))
                   .string();
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
        Log::setEcho(true);
    }

    // Uses EXPECT because ASSERT macros work only in functions returning void. A failed open is
    // therefore recorded here, but the null still reaches the caller.
    std::unique_ptr<FileStore> open() {
        std::string error;
        auto store = FileStore::open(dir_, error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }
    std::string file() const { return dir_ + "/store.json"; }
    // Binary mode gives the bytes exactly as stored, so quarantined content can be compared with
    // what was planted. A file that cannot be opened reads as an empty string.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Replaces existing content. The temporary stream is closed at the end of the statement, so
    // the bytes are in place before a store is opened.
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Returns copies of the error lines logged since the last clear, so a test that loops over
    // cases has to clear the log in each round.
    static std::vector<eng::LogLine> errors() {
        std::vector<eng::LogLine> out;
        for (auto& line : Log::lines())
            if (line.error) out.push_back(line);
        return out;
    }

    std::string dir_;
};

TEST_F(FileStoreTest, AbsentKeysReadZeroAndValuesSurviveReopen) {
    {
        auto store = open();
        EXPECT_EQ(store->getInt("Level"), 0);
        store->setInt("Level", 7);
        store->setInt("TotalCoins", -2147483647 - 1);
        store->setInt("Undo", 2147483647);
        store->commit();
        store->setInt("Hint", 3);  // left to the destructor
    }
    for (auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
            << "a temporary was left: " << e.path();
    auto store = open();
    EXPECT_EQ(store->all(),
              (std::map<std::string, int32_t>{
                  {"Hint", 3}, {"Level", 7}, {"TotalCoins", -2147483647 - 1}, {"Undo", 2147483647}}));
    EXPECT_TRUE(store->quarantinedPath().empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(FileStoreTest, CommitWritesOnlyAfterAChange) {
    auto store = open();
    store->commit();
    EXPECT_FALSE(fs::exists(file()));
    store->setInt("Level", 1);
    store->commit();
    ASSERT_TRUE(fs::exists(file()));
    fs::remove(file());
    store->commit();            // nothing changed since: no write
    store->setInt("Level", 1);  // same value: nothing to write either
    store->commit();
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(FileStoreTest, DeleteAllIsDurable) {
    {
        auto store = open();
        store->setInt("Level", 4);
        store->setInt("Music", 1);
        // Puts the values on disk first, so a deletion that only emptied memory would show up as
        // Level 4 on reopening.
        store->commit();
        store->deleteAll();
        EXPECT_EQ(store->getInt("Level"), 0);
        EXPECT_TRUE(store->all().empty());
        store->commit();
    }
    EXPECT_TRUE(open()->all().empty());
}

TEST_F(FileStoreTest, SecondOpenOfTheSameDirectoryIsRefused) {
    auto first = open();
    std::string error;
    EXPECT_EQ(FileStore::open(dir_, error), nullptr);
    EXPECT_NE(error.find("Another Tile Trio is already running"), std::string::npos) << error;
    EXPECT_NE(error.find(dir_), std::string::npos) << error;
    // The first store has to go before the retry, since its lock is what refused the second open.
    first.reset();
    EXPECT_NE(FileStore::open(dir_, error), nullptr) << "the lock is released with the store";
}

TEST_F(FileStoreTest, UnusableDirectoryIsReported) {
    // A path below a plain file cannot be created by any user, so the failure does not depend on
    // who runs the tests.
    write(dir_ + "/plain-file", "x");
    std::string error;
    EXPECT_EQ(FileStore::open(dir_ + "/plain-file/sub", error), nullptr);
    EXPECT_NE(error.find("Cannot create data directory"), std::string::npos) << error;
}

TEST_F(FileStoreTest, CorruptFileIsKeptAsideAndNothingIsWrittenUntilAChange) {
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"garbage", "\x01\x02 not json {"},
        {"truncated", R"({"Level": 3, "Und)"},
        {"empty", ""},
        {"not an object", "[1, 2, 3]"},
        {"string value", R"({"Level": "3"})"},
        {"fraction", R"({"Level": 1.5})"},
        {"boolean", R"({"Music": true})"},
        {"nested", R"({"Level": {"n": 1}})"},
        {"too large", R"({"Level": 2147483648})"},
        {"too small", R"({"Level": -2147483649})"},
        // Numbers past a double make the JSON library throw something other than a parse error.
        {"beyond a double", R"({"Level": 1e400})"},
        {"below a double", R"({"FirstTimeGame": 1, "TotalCoins": -1e400})"},
        // The parser would stop at the NUL and the next save would drop what follows it.
        {"bytes after a NUL", std::string(R"({"Level": 3})") + '\0' + R"({"TotalCoins": 900})"},
        // One of the two values would be lost on the next save.
        {"repeated key", R"({"Level": 3, "TotalCoins": 5, "Level": 1})"},
        // Far more than the game ever writes, even though it is valid.
        {"far too large",
         [] {
             std::string big = "{";
             for (int i = 0; i < 20000; ++i)
                 big += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
             return big + "\"Level\": 1}";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        write(file(), c.content);
        {
            auto store = open();
            ASSERT_NE(store, nullptr);
            const std::string aside = store->quarantinedPath();
            ASSERT_FALSE(aside.empty());
            EXPECT_EQ(read(aside), c.content);
            EXPECT_TRUE(store->all().empty());
            auto errs = errors();
            ASSERT_EQ(errs.size(), 1u);
            EXPECT_NE(errs[0].text.find(file()), std::string::npos) << errs[0].text;
            EXPECT_NE(errs[0].text.find(aside), std::string::npos) << errs[0].text;
            store->commit();
            EXPECT_FALSE(fs::exists(file())) << "nothing changed, so nothing is written";
            fs::remove(aside);
        }
        EXPECT_FALSE(fs::exists(file())) << "closing writes nothing either";
    }
}

TEST_F(FileStoreTest, EachCorruptFileGetsItsOwnAsideName) {
    // A set merges equal names, so three entries at the end prove that no quarantine reused an
    // earlier name.
    std::set<std::string> asides;
    for (int i = 0; i < 3; ++i) {
        write(file(), "broken " + std::to_string(i));
        auto store = open();
        asides.insert(store->quarantinedPath());
        store->setInt("Level", i + 1);  // a change writes a fresh file again
        store->commit();
    }
    ASSERT_EQ(asides.size(), 3u);
    for (const auto& aside : asides) {
        // A find result of 0 means the name begins with the store's own path, so the kept file
        // lies right beside it.
        EXPECT_EQ(aside.find(file() + ".corrupt-"), 0u) << aside;
        EXPECT_TRUE(fs::exists(aside));
    }
}

TEST_F(FileStoreTest, BoundaryValuesAreAccepted) {
    // The two extremes are the last values that fit; one step further in either direction is a
    // corrupt file in the test above.
    write(file(), R"({"Low": -2147483648, "High": 2147483647, "Zero": 0})");
    auto store = open();
    EXPECT_TRUE(store->quarantinedPath().empty());
    EXPECT_EQ(store->getInt("Low"), -2147483647 - 1);
    EXPECT_EQ(store->getInt("High"), 2147483647);
    EXPECT_TRUE(errors().empty());
}

TEST_F(FileStoreTest, FailedWriteKeepsValuesAndRetries) {
    auto store = open();
    // A folder in the store's place cannot be replaced by a file, even by root.
    fs::create_directories(file() + "/block");
    EXPECT_FALSE(store->savesFailing());
    store->setInt("Level", 5);
    store->commit();
    store->commit();
    EXPECT_TRUE(store->savesFailing());
    EXPECT_TRUE(store->hasUnsavedChanges());
    EXPECT_EQ(store->getInt("Level"), 5);
    EXPECT_TRUE(fs::is_directory(file() + "/block"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
        << "only the lock and the folder";
    EXPECT_EQ(errors().size(), 1u) << "a failing disk is reported once, not every frame";
    fs::remove_all(file());
    store->commit();
    EXPECT_FALSE(store->savesFailing());
    EXPECT_FALSE(store->hasUnsavedChanges());
    store.reset();
    EXPECT_EQ(open()->getInt("Level"), 5);
}

TEST_F(FileStoreTest, AKeyInAnErrorLineIsCutShort) {
    // The key is far longer than the 400 characters allowed for the whole message. The log must
    // show its start and an ellipsis, while the file set aside keeps it in full.
    const std::string key(5000, 'k');
    write(file(), "{\"" + key + "\": \"text\"}");
    auto store = open();
    ASSERT_FALSE(store->quarantinedPath().empty());
    EXPECT_EQ(read(store->quarantinedPath()), "{\"" + key + "\": \"text\"}");
    auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_LT(errs[0].text.size(), 400u) << errs[0].text;
    EXPECT_NE(errs[0].text.find("\"kkkk"), std::string::npos) << errs[0].text;
    EXPECT_NE(errs[0].text.find("...\""), std::string::npos) << errs[0].text;
}

#ifndef _WIN32
// Things that are not a plain file under the store's name: nothing waits on them or
// reads them whole; each is moved aside as it is and the game starts fresh.
TEST_F(FileStoreTest, OnlyARegularFileIsRead) {
    struct Case {
        const char* what;
        // Puts the odd object at the given path. An ASSERT inside it leaves only this function,
        // not the test.
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"endless device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"directory", [](const std::string& p) { fs::create_directories(p + "/inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        c.make(file());
        // Looks at the entry itself without following a link, so the device case is recorded as a
        // symlink and must still be one after the move.
        const auto type = fs::symlink_status(file()).type();
        const auto started = std::chrono::steady_clock::now();
        auto store = open();
        ASSERT_NE(store, nullptr);
        // Opening a fifo that has no writer can block, and reading the endless device never
        // reaches an end, so a prompt return shows that neither was attempted.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        const std::string aside = store->quarantinedPath();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(fs::symlink_status(aside).type(), type) << "moved aside as it was";
        auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_NE(errs[0].text.find("not a regular file"), std::string::npos) << errs[0].text;
        store->setInt("Level", 2);
        store->commit();
        store.reset();
        EXPECT_EQ(open()->getInt("Level"), 2);
        fs::remove(file());
        // The directory case has content and needs the recursive removal; for a link this deletes
        // the link and not its target.
        fs::remove_all(aside);
    }
}

// A link in the store's place that is the player's own, to the player's own file in a
// private folder of theirs (a synced folder, a dotfile manager's), is read and saved
// through: the new file is written beside the target and renamed there, the link stays.
TEST_F(FileStoreTest, ThePlayersOwnLinkToTheirOwnFileIsReadAndSavedThrough) {
    const std::string synced = dir_ + "/synced";
    fs::create_directories(synced);
    chmod(synced.c_str(), 0700);
    const std::string target = synced + "/store.json";
    write(target, R"({"Level": 7, "TotalCoins": 345})");
    // Another program's file there stays; a temporary a killed run left beside it goes.
    write(synced + "/notes.tmp", "mine");
    write(synced + "/store.json.tmp-999999-1", "half");
    fs::create_symlink("synced/store.json", file());  // relative, as a dotfile manager makes it
    {
        auto store = open();
        EXPECT_TRUE(errors().empty()) << errors()[0].text;
        EXPECT_TRUE(store->quarantinedPath().empty());
        EXPECT_EQ(store->linkTarget(), fs::canonical(target).string());
        EXPECT_EQ(store->getInt("Level"), 7);
        EXPECT_EQ(store->getInt("TotalCoins"), 345);
        store->setInt("Level", 8);
        store->commit();
        EXPECT_FALSE(store->savesFailing());
    }
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_NE(read(target).find("\"Level\": 8"), std::string::npos) << read(target);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read(synced + "/notes.tmp"), "mine");
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(synced)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"notes.tmp", "store.json"}));
    auto again = open();
    EXPECT_EQ(again->getInt("Level"), 8);
    EXPECT_EQ(again->getInt("TotalCoins"), 345);
}

// Every other link is not a file the game may follow. It is kept aside as the link it
// is, named in one line, and what it points at is never read or written: a dangling one
// (a drive not mounted yet) must not become a fresh game's file when the drive comes
// back, and one another user controls could aim the game's writes anywhere.
TEST_F(FileStoreTest, AnyOtherLinkIsKeptAsideAsALinkAndWhatItPointsAtIsNeverWritten) {
    const bool root = geteuid() == 0;
    struct Case {
        const char* what;
        bool needsRoot;
        std::function<void(const std::string& folder, const std::string& target)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"dangling (a drive not mounted)", false,
         [](const std::string& folder, const std::string&) { fs::remove_all(folder); }, "cannot be reached"},
        {"a folder others may write to", false,
         [](const std::string& folder, const std::string&) { chmod(folder.c_str(), 0777); },
         "other users may write"},
        {"another user's file", true,
         [](const std::string&, const std::string& target) {
             ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
         },
         "file it leads to belongs to another user"},
        {"a folder of another user's", true,
         [](const std::string& folder, const std::string&) {
             ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
         },
         "folder it leads to belongs to another user"},
        {"a link of another user's", true,
         [this](const std::string&, const std::string&) {
             ASSERT_EQ(lchown(file().c_str(), 65534, 65534), 0);
         },
         "link belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) continue;  // only root can give a file away
        Log::clear();
        const std::string folder = dir_ + "/elsewhere", target = folder + "/good.json";
        fs::create_directories(folder);
        chmod(folder.c_str(), 0700);
        const std::string good = R"({"Level": 7})";
        write(target, good);
        fs::create_symlink(target, file());
        c.make(folder, target);
        {
            auto store = open();
            const std::string aside = store->quarantinedPath();
            ASSERT_FALSE(aside.empty());
            EXPECT_TRUE(fs::is_symlink(aside));
            EXPECT_EQ(fs::read_symlink(aside), target);
            EXPECT_TRUE(store->all().empty());
            auto errs = errors();
            ASSERT_EQ(errs.size(), 1u);
            EXPECT_NE(errs[0].text.find(aside), std::string::npos) << errs[0].text;
            EXPECT_NE(errs[0].text.find("is a link to " + target), std::string::npos) << errs[0].text;
            EXPECT_NE(errs[0].text.find(c.reason), std::string::npos) << errs[0].text;
            store->setInt("Level", 2);
            store->commit();
            fs::remove(aside);
        }
        EXPECT_FALSE(fs::is_symlink(file()));
        EXPECT_EQ(open()->getInt("Level"), 2);
        if (fs::exists(folder)) {
            EXPECT_EQ(read(target), good);
        } else {
            EXPECT_FALSE(fs::exists(folder)) << "nothing made where it pointed";
        }
        fs::remove(file());
        fs::remove_all(folder);
    }
}

// The link may change while the game runs: a save goes where it leads at that moment,
// and not through a link that is no longer the player's own to follow.
TEST_F(FileStoreTest, ASaveGoesWhereTheLinkLeadsNowAndNotThroughOneNoLongerFollowed) {
    const std::string a = dir_ + "/a", b = dir_ + "/b";
    for (const std::string& f : {a, b}) {
        fs::create_directories(f);
        chmod(f.c_str(), 0700);
        write(f + "/store.json", R"({"Level": 3})");
    }
    fs::create_symlink(a + "/store.json", file());
    auto store = open();
    EXPECT_EQ(store->getInt("Level"), 3);
    fs::remove(file());
    fs::create_symlink(b + "/store.json", file());
    store->setInt("Level", 4);
    store->commit();
    EXPECT_NE(read(b + "/store.json").find("4"), std::string::npos);
    EXPECT_EQ(read(a + "/store.json"), R"({"Level": 3})");
    chmod(b.c_str(), 0777);
    store->setInt("Level", 5);
    store->commit();
    EXPECT_TRUE(store->savesFailing());
    EXPECT_NE(read(b + "/store.json").find("4"), std::string::npos);
    auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].text.find("other users may write"), std::string::npos) << errs[0].text;
    chmod(b.c_str(), 0700);
}

// The lock file is private like every other: 0600 whatever the umask, and an older
// version's 0644 one is made so.
TEST_F(FileStoreTest, TheLockFileIsPrivate) {
    const std::string lock = dir_ + "/store.lock";
    for (mode_t mask : {mode_t(0), mode_t(0777)}) {
        const mode_t saved = umask(mask);
        open().reset();
        umask(saved);
        EXPECT_EQ(fs::status(lock).permissions(), fs::perms::owner_read | fs::perms::owner_write) << mask;
        chmod(lock.c_str(), 0644);
    }
    open().reset();
    EXPECT_EQ(fs::status(lock).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Progress is the player's alone: every folder the game makes is 0700 and every file
// 0600 whatever the umask; a folder the player made keeps the mode they gave it.
TEST_F(FileStoreTest, TheFoldersTheGameMakesArePrivateWhateverTheUmask) {
    chmod(dir_.c_str(), 0755);
    for (mode_t mask : {mode_t(0), mode_t(0077), mode_t(0777)}) {
        SCOPED_TRACE(mask);
        const std::string data = dir_ + "/made-" + std::to_string(mask) + "/data";
        const mode_t saved = umask(mask);
        {
            std::string error;
            auto store = FileStore::open(data, error);
            ASSERT_NE(store, nullptr) << error;
            store->setInt("Level", 3);
            store->commit();
        }
        umask(saved);
        EXPECT_EQ(fs::status(data).permissions(), fs::perms::owner_all);
        EXPECT_EQ(fs::status(fs::path(data).parent_path()).permissions(), fs::perms::owner_all);
        EXPECT_EQ(fs::status(data + "/store.json").permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms(0755));
}

TEST_F(FileStoreTest, ADataDirectoryOfAnotherUsersIsNamedInOneLine) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
    ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
    auto store = open();
    ASSERT_NE(store, nullptr);
    auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].text.find("Data directory " + dir_ + " is not private"), std::string::npos)
        << errs[0].text;
    EXPECT_NE(errs[0].text.find("uid 65534"), std::string::npos) << errs[0].text;
}

// Runs `body` as a user that file permissions bind (nobody, when the tests run as root)
// and returns what it wrote to `out`.
std::string asUnprivileged(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    // A child process is needed because root given up with setuid cannot be regained, and the
    // later tests still need it.
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::string text = body();
        if (::write(fds[1], text.data(), text.size()) < 0) _exit(4);
        // Leaves without running exit handlers or flushing stdio buffers copied from the parent,
        // so the child does not act as a second test run.
        _exit(0);
    }
    // The read loop ends only when no write end is open, so the parent must close its own copy or
    // it would wait forever.
    close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // Reaps the child. Its exit status is not passed on: a child that fails before writing yields
    // an empty string, which the callers' expectations reject.
    waitpid(pid, &status, 0);
    return out;
}

TEST_F(FileStoreTest, ReadOnlyDirectoryWithoutALockFileIsRefusedWithTheTrueReason) {
    chmod(dir_.c_str(), 0555);
    std::string error = asUnprivileged([&] {
        std::string e;
        auto store = FileStore::open(dir_, e);
        return store ? std::string("opened") : e;
    });
    EXPECT_NE(error.find("Cannot use data directory " + dir_), std::string::npos) << error;
    EXPECT_NE(error.find("cannot create " + dir_ + "/store.lock (Permission denied)"), std::string::npos)
        << error;
}

TEST_F(FileStoreTest, ReadOnlyDirectoryWithALockFilePlaysOnAndSaysSavingFails) {
    write(file(), R"({"Level": 4})");
    open().reset();  // leaves the lock file
    chmod(dir_.c_str(), 0555);
    // Readable as the player's own are (the files are root's when the tests run as root).
    chmod(file().c_str(), 0444);
    chmod((dir_ + "/store.lock").c_str(), 0444);
    std::string result = asUnprivileged([&] {
        std::string e;
        auto store = FileStore::open(dir_, e);
        if (!store) return "refused: " + e;
        store->setInt("Level", 5);
        store->commit();
        return std::string(store->savesFailing() ? "failing" : "saved") + " " +
               std::to_string(store->getInt("Level")) + (store->hasUnsavedChanges() ? " unsaved" : "");
    });
    EXPECT_EQ(result, "failing 5 unsaved");
    chmod(dir_.c_str(), 0755);
    EXPECT_EQ(read(file()), R"({"Level": 4})");
}

TEST_F(FileStoreTest, UnreadableFileIsMovedAsideOrLeftUntouched) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    write(file(), R"({"Level": 9})");
    // The directory is still writable here, so the file can be renamed aside although its content
    // cannot be read.
    chmod(file().c_str(), 0);
    {
        auto store = open();
        ASSERT_FALSE(store->quarantinedPath().empty());
        EXPECT_EQ(errors().size(), 1u);
    }
    // Now it can be neither read nor moved: it must survive, and the game plays on in memory.
    Log::clear();
    write(file(), R"({"Level": 9})");
    chmod(file().c_str(), 0);
    // Without write permission on the directory a rename is refused too, which leaves memory as
    // the only place to play on.
    chmod(dir_.c_str(), 0500);
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_NE(errs[0].text.find("memory only"), std::string::npos) << errs[0].text;
        store->setInt("Level", 1);
        store->commit();
        EXPECT_EQ(store->getInt("Level"), 1);
    }
    // Restores access so the file can be read back; it must still hold 9 and not the 1 set in
    // memory.
    chmod(dir_.c_str(), 0700);
    chmod(file().c_str(), 0600);
    EXPECT_EQ(read(file()), R"({"Level": 9})");
}

// A writer that is killed at random moments must always leave a file that opens
// cleanly and holds one of its last commits.
TEST_F(FileStoreTest, KillAtAnyMomentLeavesACommittedValue) {
    std::mt19937 rng(12345);
    int32_t known = 0;  // the value the file held after the previous kill
    for (int round = 0; round < 30; ++round) {
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFd[0]);
            std::string error;
            auto store = FileStore::open(dir_, error);
            if (!store) _exit(3);
            int32_t v = store->getInt("count");
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < until) {
                ++v;
                store->setInt("count", v);
                store->setInt("check", -v);
                store->commit();
                if (::write(pipeFd[1], &v, sizeof v) != sizeof v) _exit(4);
            }
            _exit(5);  // never reached unless the parent is gone
        }
        close(pipeFd[1]);
        // Odd rounds time the kill from the writer's first commit, so a slow child
        // (sanitizers, a loaded machine) is still killed mid-write; even rounds may
        // kill it before it commits at all.
        int32_t last = known, v = 0;
        if (round % 2 == 1 && ::read(pipeFd[0], &v, sizeof v) == sizeof v) last = v;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 8000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        while (::read(pipeFd[0], &v, sizeof v) == sizeof v) last = v;
        close(pipeFd[0]);

        auto store = open();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->quarantinedPath().empty()) << "round " << round;
        int32_t found = store->getInt("count");
        EXPECT_EQ(store->getInt("check"), -found) << "round " << round;
        // Either the last reported commit, or one more that landed before its report.
        EXPECT_TRUE(found == last || found == last + 1)
            << "round " << round << ": found " << found << ", last reported " << last;
        known = found;
    }
    EXPECT_GT(known, 0) << "the writer never got to commit";
    EXPECT_TRUE(errors().empty());
}
#endif

}  // namespace
