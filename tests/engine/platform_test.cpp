#include "engine/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/log.h"

namespace fs = std::filesystem;
namespace platform = eng::platform;

namespace {

TEST(PlatformUrl, OnlyWebAndStoreLinksPass) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.com/app?id=1&x=2", true},
        {"http://example.com", true},
        {"market://details?id=com.example.game", true},
        {"HTTPS://ok", true},
        {"Market://details?id=x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://x y", false},
        {"https://x\ty", false},
        {"https://x\ny", false},
        {"https://x\x7fy", false},
        {"https://", false},
        {"https:example.com", false},
        {" https://example.com", false},
        {"-https://example.com", false},
        {"ftp://example.com", false},
        {"intent://x#Intent;end", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::isAllowedUrl(c.url), c.allowed) << c.url;
}

TEST(PlatformUrl, RefusedLinkIsNotOpenedAndIsLogged) {
    eng::Log::setEcho(false);
    eng::Log::clear();
    EXPECT_FALSE(platform::openUrl("file:///etc/passwd"));
    auto lines = eng::Log::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].error);
    EXPECT_NE(lines[0].text.find("file:///etc/passwd"), std::string::npos);
    eng::Log::setEcho(true);
}

// An address is outside text: however long, it is quoted in the log as an answer is
// (its first 200 bytes and the count of the rest), opened or refused, while the opener
// still gets it whole.
TEST(PlatformUrl, ALongAddressIsLoggedCutTo200Bytes) {
    eng::Log::setEcho(false);
    const std::string tail(60 * 1024, 'a');
    for (const std::string& url : {"https://promo.example/?q=" + tail, "ftp://promo.example/?q=" + tail}) {
        std::string opened;
        platform::setUrlOpener([&](const std::string& u) {
            opened = u;
            return true;
        });
        eng::Log::clear();
        platform::openUrl(url);
        platform::setUrlOpener(nullptr);
        platform::forgetUrlFailures();
        const auto lines = eng::Log::lines();
        ASSERT_FALSE(lines.empty()) << url.substr(0, 10);
        for (const auto& line : lines) {
            EXPECT_LT(line.text.size(), 400u) << url.substr(0, 10);
            EXPECT_NE(line.text.find("more bytes"), std::string::npos) << line.text.substr(0, 80);
        }
        if (url[0] == 'h') {
            EXPECT_EQ(opened, url);
        }
    }
    eng::Log::setEcho(true);
}

class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("tt-device-" + std::to_string(rd()) + std::to_string(rd()));
    }
    void TearDown() override { fs::remove_all(dir_); }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

TEST_F(DeviceIdTest, MadeOnceAndKeptInTheDataDirectory) {
    const std::string id = platform::deviceId((dir_ / "a").string());
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(platform::deviceId((dir_ / "a").string()), id);
    EXPECT_EQ(read(dir_ / "a" / "device-id"), id + "\n");
    EXPECT_NE(platform::deviceId((dir_ / "b").string()), id);
}

TEST_F(DeviceIdTest, ExistingIdIsReadBack) {
    // What an earlier run left behind must come back unchanged.
    fs::create_directories(dir_);
    std::ofstream(dir_ / "device-id") << "0123456789abcdef0123456789abcdef\n";
    EXPECT_EQ(platform::deviceId(dir_.string()), "0123456789abcdef0123456789abcdef");
}

#ifndef _WIN32
TEST(PlatformDirs, DataDirFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(platform::defaultDataDir("tiletrio"), "/xdg/data/tiletrio");
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(platform::defaultDataDir("tiletrio"), home + "/.local/share/tiletrio");
    }
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// The address reaches the system opener as one argument: characters a shell would act
// on stay in it and do nothing.
TEST(PlatformUrl, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("tt-opener-" + std::to_string(rd()));
    fs::create_directories(dir);
    const fs::path seen = dir / "seen.txt", touched = dir / "touched";
    {
        std::ofstream opener(dir / "xdg-open");
        opener << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);
    const std::string url = "https://promo.example/a;touch${IFS}" + touched.string() + "&x=$(id)`id`";
    eng::Log::setEcho(false);
    EXPECT_TRUE(platform::openUrl(url));
    for (int i = 0; i < 200 && !fs::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", savedPath.c_str(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(seen);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1|" + url);
    EXPECT_FALSE(fs::exists(touched));
    eng::Log::setEcho(true);
    fs::remove_all(dir);
}
#endif

}  // namespace
