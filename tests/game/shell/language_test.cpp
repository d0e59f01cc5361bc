// The language the game speaks: chosen in the settings (the screen rebuilt in it, the
// progress kept), stored, taken from the system otherwise, and English whenever a
// catalog is missing or broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/catalog.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "game/common/language.h"
#include "game/common/prefs.h"
#include "game/common/texts.h"
#include "game/shell/shell_fixture.h"

namespace shell_test {
namespace {

using namespace eng;

// The path is relative to Canvas. A missing canvas, object or Text component gives "(none)", so a
// wrong path fails the comparison instead of dereferencing null.
std::string textAt(World& w, const std::string& path) {
    GameObject* canvas = w.find("Canvas");
    GameObject* o = canvas ? canvas->findPath(path) : nullptr;
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text.value() : "(none)";
}

class LanguageChoice : public ShellTest {
protected:
    // The asset root and the catalog are process-wide and outlive the fixture, so both are put
    // back for the tests that follow.
    void TearDown() override {
        ShellTest::TearDown();
        Resources::setRoot(TT_ASSET_DIR);
        texts::useCatalog(nullptr, "");
    }
};

TEST_F(LanguageChoice, TheSettingsRowRebuildsTheMenuInTheChosenLanguageAndKeepsProgress) {
    start(returning({{"TotalCoins", 12500}}));
    toMenu();
    EXPECT_EQ(textAt(h->world(), "MainMenuPanel/Image/Play/Label"), "Play");
    ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Settings"));
    // Lets enough time pass that the next press is not taken for the second half of a double
    // click.
    h->advance(0.6);
    EXPECT_EQ(textAt(h->world(), "SettingPanel/Image/Game/LanguageRow/Language/Value"), "System (English)");
    // The system's, then English, then German.
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(click("Canvas/SettingPanel/Image/Game/LanguageRow/Language"));
        h->frames(3);
    }
    // Two presses from the unset choice: 0 to 1 (English), then 1 to 2 (German).
    EXPECT_EQ(h->store().getInt(keys::Language), 2);
    // The rebuilt scene, with the settings open again over the menu.
    ASSERT_TRUE(shown(cm().SettingPanel));
    EXPECT_EQ(textAt(h->world(), "SettingPanel/Image/Title"), "Einstellungen");
    EXPECT_EQ(textAt(h->world(), "SettingPanel/Image/Game/LanguageRow/Language/Value"), "Deutsch");
    EXPECT_EQ(textAt(h->world(), "MainMenuPanel/Image/Play/Label"), "Spielen");
    // The number follows the language too: 12500 is grouped with a point in German.
    EXPECT_EQ(textAt(h->world(), "MainMenuPanel/Image/Coins/TotalCoins"), "12.500");
    EXPECT_EQ(h->store().getInt(keys::Level), 3);
    EXPECT_EQ(h->store().getInt(keys::TotalCoins), 12500);

    // The next start speaks the stored language.
    start(returning({{keys::Language, 3}}));
    toMenu();
    EXPECT_EQ(textAt(h->world(), "MainMenuPanel/Image/Play/Label"), "Jouer");
}

TEST_F(LanguageChoice, AStoredLanguageThisVersionDoesNotShipFollowsTheSystemAndStays) {
    // No language has the id 99. The choice is treated as unset when texts are picked, but the
    // stored number is not overwritten.
    start(returning({{keys::Language, 99}}));
    toMenu();
    EXPECT_EQ(textAt(h->world(), "MainMenuPanel/Image/Play/Label"), "Play");
    EXPECT_EQ(h->store().getInt(keys::Language), 99);
}

TEST_F(LanguageChoice, ABrokenOrMissingCatalogLeavesEnglishAndSaysWhy) {
    testing_support::TempDir assets;
    std::filesystem::create_directories(assets.path() / "po");
    std::ofstream(assets.path() / "po" / "de.po") << "msgid \"Play\"\nmsgstr \"Spielen\"\nmsgid \"Store\"\n";
    Resources::setRoot(assets.str());
    Log::setEcho(false);
    Log::clear();
    MemoryStore store;
    struct Case {
        int id;
        const char* said;
    } cases[] = {{2, "/po/de.po: line 3: msgid without a msgstr; the texts stay in English"},
                 {3, "/po/fr.po: there is no such file; the texts stay in English"}};
    for (const Case& c : cases) {
        language::Choose(store, c.id);
        EXPECT_EQ(texts::tr("Play"), "Play");
        EXPECT_EQ(texts::language(), "en");
        // Stops the test before back() is called on an empty list.
        ASSERT_FALSE(Log::lines().empty());
        EXPECT_TRUE(Log::lines().back().error);
        // A search rather than an equality, because the message may carry the temporary folder's
        // path ahead of "/po".
        EXPECT_NE(Log::lines().back().text.find(c.said), std::string::npos) << Log::lines().back().text;
    }
}

TEST_F(LanguageChoice, TheSystemsLanguagesPickTheCatalogAndTheChoiceComesFirst) {
    // Choice 0 goes through the system's list in order: "de_AT.UTF-8" loses its region and
    // encoding to match de, a bare "pt" finds pt_BR, and "sv" matches nothing, so "it" is taken.
    // English counts as a match, so "en_GB" wins before "fr" is tried. Choices 4 and 1 ignore the
    // system, while the unknown 99 falls back to it.
    struct Case {
        int choice;
        std::vector<std::string> system;
        const char* code;
    } cases[] = {
        {0, {"de_AT.UTF-8"}, "de"}, {0, {"pt"}, "pt_BR"}, {0, {"sv", "it"}, "it"}, {0, {}, "en"},
        {0, {"en_GB", "fr"}, "en"}, {0, {"zh_TW"}, "en"}, {4, {"de_DE"}, "es"},    {1, {"de_DE"}, "en"},
        {99, {"fr_CA"}, "fr"}};
    for (const Case& c : cases) EXPECT_EQ(language::Resolve(c.choice, c.system), c.code) << c.choice;
}

// Every catalog the build ships reads cleanly in the game's own reader, names itself
// as its file does, and is one the chooser offers.
TEST_F(LanguageChoice, EveryShippedCatalogReadsCleanly) {
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TT_ASSET_DIR) + "/po")) {
        std::ifstream in(entry.path());
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Catalog catalog;
        std::string error;
        std::vector<std::string> warnings;
        // An assertion, since the checks below mean nothing on a catalog that failed to parse.
        ASSERT_TRUE(catalog.parse(text, error, &warnings)) << entry.path() << ": " << error;
        // The message after << is built only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(warnings.empty()) << entry.path() << ": " << warnings.front();
        // The file name without its extension is the expected code, as "pt_BR" for pt_BR.po.
        const std::string code = entry.path().stem().string();
        EXPECT_EQ(catalog.language(), code);
        EXPECT_NE(language::ByCode(code), nullptr) << code;
        EXPECT_GT(catalog.size(), 100u) << code;
        ++read;
    }
    // Without this count, an empty folder would pass the loop unchecked.
    EXPECT_GE(read, 5);
}

}  // namespace
}  // namespace shell_test
