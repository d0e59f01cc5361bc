/*
 * Checks the reader of gettext translation files, the plural rules and the language helpers
 * through their public calls. Most catalog tests use read to put a Russian header before a small
 * body and then look texts up; the refusal cases hand broken text straight to parse and compare
 * the message. Plural rules are fed a header and give a form index per number. The language tests
 * are tables of input and expected output.
 */
#include "engine/catalog.h"

#include <gtest/gtest.h>

#include "engine/languages.h"
#include "engine/plural_forms.h"

using eng::Catalog;
using eng::PluralRule;

namespace {

// Fills five lines, which count in the line numbers of messages about a body. Its rule gives form
// 0 to 1 and 21, form 1 to 2 and 22, and form 2 to 0, 5, 11 and 12.
const char* kHeader = R"(msgid ""
msgstr ""
"Language: ru\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"
)";

// Parses header and body as one file. The check is an EXPECT because a fatal ASSERT cannot stand
// in a function that returns a value; after a failure the caller goes on with the catalog as it
// is.
Catalog read(const std::string& body, std::vector<std::string>* warnings = nullptr) {
    Catalog catalog;
    std::string error;
    EXPECT_TRUE(catalog.parse(kHeader + body, error, warnings)) << error;
    return catalog;
}

TEST(Catalog, ReadsEntriesEscapesContinuationsAndContexts) {
    Catalog catalog = read(R"(
# a translator's comment
#: src/game/scenes/menu.cpp:12
msgid "Play"
msgstr "Играть"

msgid "Two\nlines \"quoted\" \\ tab\t"
msgstr "Две\nстроки "
"«в кавычках» \\ \x41\101"

msgctxt "button"
msgid "Back"
msgstr "Назад"

#, fuzzy
msgid "Store"
msgstr "Лавка"

msgid "Untranslated"
msgstr ""

#~ msgid "Gone"
#~ msgstr "Ушло"
)");
    EXPECT_EQ(catalog.language(), "ru");
    ASSERT_NE(catalog.find("Play"), nullptr);
    EXPECT_EQ(*catalog.find("Play"), "Играть");
    ASSERT_NE(catalog.find("Two\nlines \"quoted\" \\ tab\t"), nullptr);
    // Quoted pieces are joined without a separator. The raw string leaves escapes to the parser:
    // \x41 is hexadecimal and \101 octal for 65, the letter A, hence AA.
    EXPECT_EQ(*catalog.find("Two\nlines \"quoted\" \\ tab\t"), "Две\nстроки «в кавычках» \\ AA");
    EXPECT_EQ(catalog.find("Back"), nullptr);  // only in its context
    ASSERT_NE(catalog.find("Back", "button"), nullptr);
    EXPECT_EQ(*catalog.find("Back", "button"), "Назад");
    EXPECT_EQ(catalog.find("Store"), nullptr);         // fuzzy is not a translation yet
    EXPECT_EQ(catalog.find("Untranslated"), nullptr);  // nor is an empty one
    EXPECT_EQ(catalog.find("Gone"), nullptr);
}

TEST(Catalog, PluralsFollowTheHeadersRule) {
    Catalog catalog = read(R"(
msgid "{n} move left"
msgid_plural "{n} moves left"
msgstr[0] "Остался {n} ход"
msgstr[1] "Осталось {n} хода"
msgstr[2] "Осталось {n} ходов"
)");
    // The numbers sit at the edges of the rule. 21 ends in 1 and takes form 0. 11 and 111 end in 1
    // too, but leave 11 modulo 100, fail the second test as well and take form 2. 22 ends in 2 and
    // leaves 22 modulo 100, at least 20, so it takes form 1.
    struct Case {
        uint64_t n;
        const char* text;
    } cases[] = {{1, "Остался {n} ход"},     {2, "Осталось {n} хода"},   {5, "Осталось {n} ходов"},
                 {11, "Осталось {n} ходов"}, {21, "Остался {n} ход"},    {22, "Осталось {n} хода"},
                 {0, "Осталось {n} ходов"},  {111, "Осталось {n} ходов"}};
    for (const Case& c : cases) {
        const std::string* text = catalog.findPlural("{n} move left", c.n);
        ASSERT_NE(text, nullptr) << c.n;
        EXPECT_EQ(*text, c.text) << c.n;
    }
    EXPECT_EQ(catalog.find("{n} move left"), nullptr);  // a plural is not a plain text
}

// Broken files are refused whole, with the line that is wrong.
TEST(Catalog, RefusesBrokenFilesWithTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"msgid \"a\"\n", "line 1: msgid without a msgstr"},
        {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n", "line 1: msgid without a msgstr"},
        {"msgstr \"a\"\n", "line 1: msgstr must follow a msgid"},
        {"msgid \"a\nmsgstr \"b\"\n", "line 1: the quoted text has no closing quote"},
        {"msgid \"a\" x\nmsgstr \"b\"\n", "line 1: text after the closing quote"},
        {"msgid \"a\\q\"\nmsgstr \"b\"\n", "line 1: an unknown escape \\q"},
        {"msgid \"a\"\nmsgstr \"b\"\n\"c\" \"d\"\n", "line 3: text after the closing quote"},
        {"\"orphan\"\n", "line 1: a quoted text that follows no keyword"},
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr \"b\"\n",
         "line 3: a plural entry needs msgstr[0], msgstr[1]..."},
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"b\"\n",
         "line 3: expected msgstr[0], found msgstr[1]"},
        {"msgid \"a\"\nmsgstr[0] \"b\"\n", "line 2: msgstr[n] belongs to an entry with msgid_plural"},
        {"msgid \"a\"\nmsgstr \"b\"\nmsgctxt \"c\"\n", "line 3: msgid without a msgstr"},
        {"hello\n", "line 1: cannot read \"hello\""},
        {"msgid \"\\777\"\nmsgstr \"\"\n", "line 1: an octal escape above \\377"},
        {"msgid \"\xC3\x28\"\nmsgstr \"\"\n", "it is not UTF-8 text"},
        {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
         "line 1: the charset is iso-8859-1; only UTF-8 is read"},
    };
    for (const Case& c : cases) {
        Catalog catalog;
        std::string error;
        EXPECT_FALSE(catalog.parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(catalog.size(), 0u);
    }
    // A refused file leaves a catalog as it was.
    Catalog catalog = read("msgid \"Play\"\nmsgstr \"Играть\"\n");
    std::string error;
    // Parses into a catalog that is already filled: clearing it before the error is found would
    // lose "Play".
    EXPECT_FALSE(catalog.parse("msgid \"a\"\n", error));
    ASSERT_NE(catalog.find("Play"), nullptr);
}

// Entries that would show wrong are left out and named; the rest of the file stays.
TEST(Catalog, LeavesOutEntriesThatWouldShowWrong) {
    std::vector<std::string> warnings;
    Catalog catalog = read(R"(
msgid "Level {level}"
msgstr "Уровень {lvl}"

msgid "{a} of {b}"
msgstr "{a}"

msgid "{n} star"
msgid_plural "{n} stars"
msgstr[0] "{n} звезда"
msgstr[1] "{n} звезды"

msgid "One life"
msgid_plural "{n} lives"
msgstr[0] "{n} жизнь"
msgstr[1] "{n} жизни"
msgstr[2] "{n} жизней"

msgid "Play"
msgstr "Играть"
)",
                           &warnings);
    // Here {lvl} is not in the msgid, and the next entry drops {b}: a translation must carry the
    // placeholders of its text.
    EXPECT_EQ(catalog.find("Level {level}"), nullptr);
    EXPECT_EQ(catalog.find("{a} of {b}"), nullptr);
    // 2 takes form 1, which this entry has, yet the missing third form costs it the whole entry.
    EXPECT_EQ(catalog.findPlural("{n} star", 2), nullptr);
    // The "one" form may use the other form's placeholder: Russian's covers 21 too.
    ASSERT_NE(catalog.findPlural("One life", 21), nullptr);
    EXPECT_EQ(*catalog.findPlural("One life", 21), "{n} жизнь");
    EXPECT_NE(catalog.find("Play"), nullptr);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("line 7:"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[2].find("2 plural forms where the header names 3"), std::string::npos) << warnings[2];

    // Without a usable rule the plurals stay in English; the plain texts are kept.
    Catalog noRule;
    std::string error;
    warnings.clear();
    // The expression stops after the > with nothing to compare. That costs the plural entry and
    // one warning, but parse still returns true.
    ASSERT_TRUE(
        noRule.parse("msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=n >;\\n\"\n"
                     "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n"
                     "msgid \"Play\"\nmsgstr \"Spielen\"\n",
                     error, &warnings))
        << error;
    EXPECT_EQ(noRule.findPlural("a", 1), nullptr);
    EXPECT_NE(noRule.find("Play"), nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Plural-Forms"), std::string::npos);
}

// Appends the form index of each number in ns to out, in order, and returns the rule's count of
// forms.
uint64_t formsOf(const char* header, std::initializer_list<uint64_t> ns, std::vector<int>& out) {
    PluralRule rule;
    std::string error;
    EXPECT_TRUE(rule.parse(header, error)) << header << ": " << error;
    for (uint64_t n : ns) out.push_back(rule.formFor(n));
    return static_cast<uint64_t>(rule.count());
}

TEST(PluralRule, TheRulesOfTheShippedLanguages) {
    // Polish and Russian part at 21 and 101: Polish keeps form 0 for 1 alone and gives both form
    // 2, while Russian goes by the last digits and gives both form 0. 112 leaves 12 modulo 100 and
    // takes form 2 in either.
    struct Case {
        const char* language;
        const char* header;
        std::vector<int> expected;  // for 0, 1, 2, 3, 5, 11, 12, 21, 22, 25, 101, 112
    } cases[] = {
        {"en", "nplurals=2; plural=(n != 1);", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"fr", "nplurals=2; plural=(n > 1);", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"ja", "nplurals=1; plural=0;", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"pl",
         "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {2, 0, 1, 1, 2, 2, 2, 2, 1, 2, 2, 2}},
        {"ru",
         "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : "
         "2);",
         {2, 0, 1, 1, 2, 2, 2, 0, 1, 2, 0, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int> forms;
        formsOf(c.header, {0, 1, 2, 3, 5, 11, 12, 21, 22, 25, 101, 112}, forms);
        EXPECT_EQ(forms, c.expected) << c.language;
    }
}

TEST(PluralRule, RefusesWhatIsNotARuleAndStaysBounded) {
    const char* bad[] = {
        "plural=(n != 1);",               // no count
        "nplurals=2;",                    // no expression
        "nplurals=0; plural=0;",          // no forms
        "nplurals=99; plural=0;",         // absurd count
        "nplurals=2; plural=(n != 1;",    // unclosed
        "nplurals=2; plural=n ? 1;",      // half a condition
        "nplurals=2; plural=system(n);",  // names are not part of the language
        "nplurals=2; plural=n != 1 x;",   // trailing words
    };
    for (const char* header : bad) {
        PluralRule rule;
        std::string error;
        EXPECT_FALSE(rule.parse(header, error)) << header;
        EXPECT_FALSE(error.empty()) << header;
        EXPECT_EQ(rule.formFor(1), 0);  // still English's rule
        EXPECT_EQ(rule.formFor(2), 1);
    }
    // Deep nesting is refused, not a stack overflow.
    PluralRule rule;
    std::string error;
    // The 500 brackets are properly paired, so depth is the only reason to refuse them.
    EXPECT_FALSE(
        rule.parse("nplurals=2; plural=" + std::string(500, '(') + "n" + std::string(500, ')') + ";", error));
    // A division by zero or a form out of range picks the first form.
    std::vector<int> forms;
    formsOf("nplurals=2; plural=n / (n - n) + 7 % 0 + (n > 5 ? 9 : 1);", {1, 9}, forms);
    // For 1, both terms that divide by zero count as 0 and the last adds 1, giving form 1. For 9
    // the last term is 9, outside the 2 forms, so form 0 is taken.
    EXPECT_EQ(forms, (std::vector<int>{1, 0}));
}

TEST(Languages, NamesPicksAndEnvironments) {
    using namespace eng::languages;
    // The codeset after a dot and the modifier after @ are dropped, and a script is kept in place
    // of the territory: zh-Hant-TW becomes zh_Hant. Names that stand for no language give an empty
    // text.
    struct Norm {
        const char* raw;
        const char* name;
    } names[] = {{"pt-BR", "pt_BR"},
                 {"pt_BR.UTF-8", "pt_BR"},
                 {"de_DE@euro", "de_DE"},
                 {"de", "de"},
                 {"zh-Hant-TW", "zh_Hant"},
                 {"C", ""},
                 {"POSIX", ""},
                 {"C.UTF-8", ""},
                 {"", ""},
                 {"x", ""},
                 {"../etc", ""},
                 {"EN-us", "en_US"}};
    for (const Norm& n : names) EXPECT_EQ(normalize(n.raw), n.name) << n.raw;

    std::vector<std::string> shipped = {"en", "de", "pt_BR", "zh_CN", "fr"};
    // An earlier preference wins even through a relative: en_GB before de picks en. zh_TW is not
    // served by zh_CN, so the next choice, fr, is taken.
    struct Pick {
        std::vector<std::string> preferred;
        const char* chosen;
    } picks[] = {{{"de_AT.UTF-8"}, "de"}, {{"pt"}, "pt_BR"},         {{"pt_PT"}, "pt_BR"},
                 {{"zh_TW", "fr"}, "fr"}, {{"zh-Hans-CN"}, "zh_CN"}, {{"sv", "nb"}, ""},
                 {{"en_GB", "de"}, "en"}, {{"xx", "fr_CA"}, "fr"},   {{}, ""}};
    for (const Pick& p : picks) EXPECT_EQ(pick(p.preferred, shipped), p.chosen);

    // LC_MESSAGES outranks LANG, and so does LC_ALL. LANGUAGE is a colon-separated list placed
    // before the locale, but it needs a real locale beside it: with LC_ALL=C, or with no locale
    // set, the result is empty.
    struct Env {
        std::vector<std::pair<const char*, const char*>> vars;
        std::vector<std::string> preferred;
    } envs[] = {
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, {"fr_FR"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "es_ES"}, {"LANGUAGE", "it:pt_BR"}}, {"it", "pt_BR", "es_ES"}},
        {{{"LC_ALL", "C"}, {"LANGUAGE", "de"}}, {}},
        {{{"LANGUAGE", "de"}}, {}},
    };
    // Static, so that the lambda below can reach it without capturing anything.
    static const std::vector<std::pair<const char*, const char*>>* vars = nullptr;
    for (const Env& e : envs) {
        vars = &e.vars;
        auto got = fromEnvironment([](const char* name) -> const char* {
            for (auto& [key, value] : *vars)
                if (std::string_view(key) == name) return value;
            return nullptr;
        });
        EXPECT_EQ(got, e.preferred);
    }
}

TEST(Languages, GroupsDigitsAsEachLanguageWritesThem) {
    using eng::languages::groupDigits;
    EXPECT_EQ(groupDigits(1250000, "en"), "1250000");  // the originals as they were always shown
    EXPECT_EQ(groupDigits(1250, "de"), "1.250");
    EXPECT_EQ(groupDigits(1250, "es"), "1250");  // Spanish groups from five digits
    EXPECT_EQ(groupDigits(12500, "es"), "12.500");
    // French separates groups of three with U+00A0, a no-break space.
    EXPECT_EQ(groupDigits(1234567, "fr"), "1\u00A0234\u00A0567");
    EXPECT_EQ(groupDigits(-1250, "pt_BR"), "-1.250");
    EXPECT_EQ(groupDigits(999, "de"), "999");
    EXPECT_EQ(groupDigits(1000, "ja"), "1,000");
    EXPECT_EQ(groupDigits(1000, "xx"), "1000");
}

}  // namespace
