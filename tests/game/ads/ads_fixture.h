// A fresh ad manager per test over fake networks, with the settings asset
// written to a temporary resource root.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_manager_settings.h"
#include "game/ads/fake_ad_networks.h"
#include "game/common/game_context.h"

// Gives a test its own temporary resource root, a new GameContext and fake networks it can
// inspect. makeManager writes the settings before it calls Configure and then Instance, because
// creating the manager reads those settings and a later Configure is ignored. The environment
// callbacks read the fixture's members when called, so replacing a fake before makeManager, or
// flipping focused afterwards, takes effect. TearDown destroys the context while the fakes and the
// temporary root still exist.
class AdsFixture : public ::testing::Test {
protected:
    // What a shipped game would carry, with distinct ids so a request shows which one it used.
    static nlohmann::json shippedSettings() {
        return {
            {"isTestModeEnabled", false},
            {"isPrimaryNetworkEnabled", true},
            {"videoNetworkGameId", "game-7"},
            {"primaryNetworkAndroidAppId", "android-app"},
            {"primaryNetworkIOSAppId", "ios-app"},
            {"isLoadingInterstitialEnabled", false},
            {"loadingInterstitalId", "loading-unit"},
            {"interstitalId", "normal-unit"},
            {"isRewardedEnabled", true},
            {"rewardedAdId", "rewarded-unit"},
            {"isBannerEnabled", true},
            {"bannerId", "banner-unit"},
            {"bannerPosition", 1},
            {"bannerSize", 0},
            {"delayAppMeasurementInit", false},
        };
    }

    void SetUp() override {
        // The random suffix keeps test processes that run at the same time out of one another's
        // directories.
        dir_ = std::filesystem::temp_directory_path() / ("tt-ads-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
        // The old root has to be saved before it is replaced, or TearDown could not put it back.
        oldRoot_ = eng::Resources::root();
        eng::Resources::setRoot(dir_.string());
        freshGame();
        // Cleared last, so tests that count log lines start from zero.
        eng::Log::clear();
    }

    void TearDown() override {
        context_.reset();
        eng::Resources::setRoot(oldRoot_);
        // With an error code, a failed clean-up does not throw and fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // What a new game starts with: a fresh context (no manager, no loaded settings).
    void freshGame() {
        // The old context is destroyed before the new one is built; a plain assignment would let
        // the two overlap.
        context_.reset();
        context_ = std::make_unique<GameContext>();
    }

    void writeAsset(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the asset is complete on
        // disk before a reader opens it.
        std::ofstream(dir_ / "AdsManagerSettings.json", std::ios::binary | std::ios::trunc) << text;
    }
    void writeSettings(const nlohmann::json& j) { writeAsset(j.dump()); }
    void removeAsset() { std::filesystem::remove(dir_ / "AdsManagerSettings.json"); }

    // Writes the settings, configures the fakes and makes the manager.
    AdsManager& makeManager(const nlohmann::json& settings) {
        writeSettings(settings);
        AdsManager::Configure(AdsEnvironment{
            .makePrimary = [this] { return primary; },
            .makeVideo = [this] { return video; },
            .hasFocus = [this] { return focused; },
        });
        return AdsManager::Instance();
    }

    static std::vector<std::string> errorLines() {
        std::vector<std::string> out;
        for (auto& l : eng::Log::lines())
            if (l.error) out.push_back(l.text);
        return out;
    }
    static std::vector<std::string> infoLines() {
        std::vector<std::string> out;
        for (auto& l : eng::Log::lines())
            if (!l.error) out.push_back(l.text);
        return out;
    }

    std::shared_ptr<fake_ads::Primary> primary = std::make_shared<fake_ads::Primary>();
    std::shared_ptr<fake_ads::Video> video = std::make_shared<fake_ads::Video>();
    bool focused = true;

private:
    std::filesystem::path dir_;
    std::string oldRoot_;
    std::unique_ptr<GameContext> context_;
};
