/*
 * Checks that English source texts serve as the lookup keys and come back unchanged until a
 * catalog is installed, and again for entries the catalog lacks. The installed catalog is shared
 * by the whole process, so the fixture removes it after each test to keep one test's language out
 * of the next. Placeholder filling is tested apart, since it needs no catalog.
 */
#include "game/common/texts.h"

#include <gtest/gtest.h>

#include "engine/catalog.h"

namespace {

class Texts : public ::testing::Test {
protected:
    void TearDown() override { texts::useCatalog(nullptr, ""); }
};

TEST_F(Texts, EnglishPassesThroughAndACatalogTranslates) {
    EXPECT_EQ(texts::tr("Play"), "Play");
    EXPECT_EQ(texts::trn("{n} move", "{n} moves", 1), "{n} move");
    EXPECT_EQ(texts::trn("{n} move", "{n} moves", 0), "{n} moves");
    EXPECT_EQ(texts::language(), "en");

    auto catalog = std::make_shared<eng::Catalog>();
    std::string error;
    // With this rule 0 and 1 take msgstr[0], while English gives 0 the plural.
    ASSERT_TRUE(
        catalog->parse("msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n"
                       "msgid \"Play\"\nmsgstr \"Jouer\"\n"
                       "msgid \"{n} move\"\nmsgid_plural \"{n} moves\"\n"
                       "msgstr[0] \"{n} coup\"\nmsgstr[1] \"{n} coups\"\n",
                       error))
        << error;
    texts::useCatalog(catalog, "fr");
    EXPECT_EQ(texts::tr("Play"), "Jouer");
    EXPECT_EQ(texts::tr("Store"), "Store");  // not translated: the English
    EXPECT_EQ(texts::trn("{n} move", "{n} moves", 0), "{n} coup");
    // A signed -3 > 1 would be false and give "coup"; the plural is expected all the same.
    EXPECT_EQ(texts::trn("{n} move", "{n} moves", -3), "{n} coups");
    EXPECT_EQ(texts::trn("{n} hint", "{n} hints", 1), "{n} hint");
    EXPECT_EQ(texts::number(12500), "12\u00A0500");
    EXPECT_EQ(texts::language(), "fr");
}

TEST_F(Texts, FillReplacesOnlyNamedPlaceholdersOnce) {
    using texts::fill;
    EXPECT_EQ(fill("Level {level}", {{"level", 12}}), "Level 12");
    EXPECT_EQ(fill("{a} and {b}, {a}", {{"a", "x"}, {"b", std::string("y")}}), "x and y, x");
    // A value is not searched again, and unknown or broken placeholders stay.
    EXPECT_EQ(fill("{a} {b}", {{"a", "{b}"}, {"b", "z"}}), "{b} z");
    EXPECT_EQ(fill("{missing} {x", {{"x", 1}}), "{missing} {x");
    // Only the inner {a} is a placeholder; the outer braces stay as text.
    EXPECT_EQ(fill("{{a}}", {{"a", "1"}}), "{1}");
    EXPECT_EQ(fill("", {}), "");
}

}  // namespace
