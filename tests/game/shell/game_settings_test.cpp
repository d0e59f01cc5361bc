/*
 * Checks that the game's settings load from JSON, can have their services overridden, and fall
 * back to defaults on bad input, and that the application's id and version come from the build.
 * The fixture prepares a fresh GameContext, an empty log and a temporary folder; a test writes its
 * text there, loads it with LoadFrom and reads the result through Current. Settings and log are
 * both reached through static calls, so SetUp must renew them before a test body runs.
 */
#include "game/common/game_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/common/game_context.h"

namespace fs = std::filesystem;

namespace {

class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        freshGame();
        eng::Resources::setRoot(TT_ASSET_DIR);
        // The test's name keeps the folders of different tests apart; the seed is the same for a
        // whole run.
        dir_ = fs::temp_directory_path() /
               ("tt-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        context_.reset();
        fs::remove_all(dir_);
    }
    std::string write(const std::string& text) {
        std::string path = (dir_ / "settings.json").string();
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the path is returned. A second call replaces the earlier content.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    int errorLines() const {
        int n = 0;
        for (const auto& l : eng::Log::lines())
            if (l.error) ++n;
        return n;
    }
    // What a new game starts with: a fresh context.
    void freshGame() {
        // Reset comes first so the old context is destroyed before the new one is built;
        // assignment alone would let the two overlap.
        context_.reset();
        context_ = std::make_unique<GameContext>();
    }
    std::unique_ptr<GameContext> context_;
    fs::path dir_;
};

TEST_F(GameSettingsTest, ShippedAssetKeepsServicesOfflineAndHasEveryPage) {
    const GameSettings& s = GameSettings::Current();
    EXPECT_TRUE(s.versionServiceUrl.empty());
    EXPECT_TRUE(s.houseAdServiceUrl.empty());
    for (const std::string* url : {&s.privacyPolicyUrl, &s.moreGamesUrl, &s.storePageUrl})
        EXPECT_TRUE(eng::platform::isAllowedUrl(*url)) << *url;
    EXPECT_FALSE(s.shareMessage.empty());
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(GameSettingsTest, FileValuesAndServicesOverride) {
    // The trailing slash is dropped on loading, and "_note" passes although other unknown keys are
    // errors.
    GameSettings::LoadFrom(write(R"({"_note": "comment", "versionServiceUrl": "https://v.example/",
                                     "publisherId": "p-7", "analyticsEnabled": false})"));
    EXPECT_EQ(GameSettings::Current().versionServiceUrl, "https://v.example");
    EXPECT_EQ(GameSettings::Current().publisherId, "p-7");
    EXPECT_FALSE(GameSettings::Current().analyticsEnabled);
    EXPECT_TRUE(GameSettings::Current().houseAdServiceUrl.empty());

    // One address replaces both service URLs, again without its slash, and the loaded publisherId
    // stays.
    GameSettings::OverrideServices("http://127.0.0.1:8080/");
    EXPECT_EQ(GameSettings::Current().versionServiceUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(GameSettings::Current().houseAdServiceUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(GameSettings::Current().publisherId, "p-7");
}

TEST_F(GameSettingsTest, BadFilesGiveOneErrorLineAndTheDefaults) {
    const char* bad[] = {
        "{",                                    // not JSON
        "[1, 2]",                               // not an object
        R"({"publisherId": 7})",                // wrong type
        R"({"analyticsEnabled": "yes"})",       // wrong type
        R"({"privacyPolicy": "https://x"})",    // unknown key
        R"({"publisherId": "a", "n": 1e400})",  // a number no double holds
    };
    const GameSettings defaults;
    for (const char* text : bad) {
        // Cleared each round, so the count of one below belongs to this text alone.
        eng::Log::clear();
        GameSettings::LoadFrom(write(text));
        // The last row has a valid publisherId "a" ahead of its bad number; expecting the default
        // here shows that a file is refused whole.
        EXPECT_EQ(GameSettings::Current().publisherId, defaults.publisherId) << text;
        EXPECT_EQ(GameSettings::Current().privacyPolicyUrl, defaults.privacyPolicyUrl) << text;
        EXPECT_EQ(errorLines(), 1) << text;
    }
    eng::Log::clear();
    GameSettings::LoadFrom((dir_ / "missing.json").string());
    EXPECT_EQ(GameSettings::Current().publisherId, defaults.publisherId);
    EXPECT_EQ(errorLines(), 1);
}

TEST_F(GameSettingsTest, ApplicationIdentityComesFromTheBuild) {
    EXPECT_EQ(eng::platform::applicationId(), "com.tiletrio.game");
    // Kept to compare with at the end, once the override has been taken back.
    const std::string built = eng::platform::applicationVersion();
    EXPECT_FALSE(built.empty());
    eng::platform::overrideApplicationVersion("1.0.3");
    EXPECT_EQ(eng::platform::applicationVersion(), "1.0.3");
    eng::platform::overrideApplicationVersion("");
    EXPECT_EQ(eng::platform::applicationVersion(), built);
}

}  // namespace
