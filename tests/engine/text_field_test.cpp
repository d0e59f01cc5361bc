// The text field: typing and editing through the world's input, its bound, paste from
// the clipboard (and a refused read), and the keyboard it takes from the game's keys.
#include <gtest/gtest.h>

#include "engine/headless/headless_backend.h"
#include "engine/text_field.h"
#include "engine/ui.h"
#include "engine/world.h"

using namespace eng;

namespace {

struct TextFieldTest : ::testing::Test {
    HeadlessBackend backend{0.1};
    MemoryStore store;
    World world{backend, store};
    TextField* field = nullptr;
    Text* label = nullptr;
    std::vector<TextField::PasteProblem> problems;

    void SetUp() override {
        GameObject& box = world.createObject("Field");
        box.setSize({600, 100});
        box.addComponent<Image>();
        GameObject& text = world.createObject("Text", &box);
        label = text.addComponent<Text>();
        field = box.addComponent<TextField>();
        field->label = Handle<Text>(label);
        field->placeholder = "code";
        field->onPasteProblem = [this](TextField::PasteProblem p) { problems.push_back(p); };
        world.step();
    }
    void type(const std::string& s) {
        InputEvent e{InputType::TextInput};
        e.text = s;
        world.injectInput(e);
    }
    void key(Key k) {
        InputEvent e{InputType::KeyDown};
        e.key = k;
        world.injectInput(e);
    }
    void frame() { world.step(); }
};

TEST_F(TextFieldTest, TakesTheKeyboardByAPressAndTypesEditsAndMovesTheCaret) {
    type("lost");  // no field has the keyboard yet
    frame();
    EXPECT_EQ(field->value(), "");
    EXPECT_FALSE(backend.textInput());
    EXPECT_EQ(std::string(label->text), "code");

    world.tapAt({0, 0});
    frame();
    ASSERT_TRUE(field->focused());
    EXPECT_TRUE(backend.textInput());
    EXPECT_EQ(std::string(label->text), "|code");

    type("héllo");
    frame();
    EXPECT_EQ(field->value(), "héllo");
    // Backspace takes one character, not one byte of a two-byte one.
    key(Key::Left);
    key(Key::Left);
    key(Key::Left);
    key(Key::Backspace);
    frame();
    EXPECT_EQ(field->value(), "hllo");
    EXPECT_EQ(std::string(label->text), "h|llo");
    key(Key::Delete);
    key(Key::Home);
    key(Key::Backspace);  // at the start: nothing
    key(Key::End);
    key(Key::Delete);  // at the end: nothing
    type("!");
    frame();
    EXPECT_EQ(field->value(), "hlo!");
    EXPECT_EQ(field->caret(), 4u);
}

TEST_F(TextFieldTest, LettersAreTheFieldsButEnterEscapeTabAndArrowsStillReachTheGame) {
    field->focus();
    int submitted = 0;
    key(Key::Space);
    key(Key::Tab);
    key(keyOfChar('m'));  // the game's mute key: typed text while the field has the keyboard
    key(Key::Escape);
    key(Key::Down);
    key(Key::Enter);  // no submit listener: the game's
    frame();
    std::vector<Key> seen;
    for (const World::KeyPress& p : world.keyPresses()) seen.push_back(p.key);
    EXPECT_EQ(seen, (std::vector<Key>{Key::Tab, Key::Escape, Key::Down, Key::Enter}));

    field->onSubmit.push_back([&] { ++submitted; });
    key(Key::Enter);
    frame();
    EXPECT_EQ(submitted, 1);
    EXPECT_TRUE(world.keyPresses().empty());

    // Hidden, the field gives the keyboard back: keys are the game's again.
    field->gameObject().setActive(false);
    frame();
    EXPECT_FALSE(field->focused());
    EXPECT_FALSE(backend.textInput());
    key(keyOfChar('m'));
    type("x");
    frame();
    ASSERT_EQ(world.keyPresses().size(), 1u);
    EXPECT_EQ(field->value(), "");
}

TEST_F(TextFieldTest, BoundAndFilterHoldForTypingAndSetValue) {
    field->maxLength = 5;
    field->accepts = [](char32_t c) { return c >= 'A' && c <= 'Z'; };
    field->focus();
    type("AB-cD\n\tEFGH");
    frame();
    EXPECT_EQ(field->value(), "ABDEF");
    field->setValue("zzQRSTUVW");
    EXPECT_EQ(field->value(), "QRSTU");
    EXPECT_EQ(field->caret(), 5u);
    // Malformed UTF-8 and control characters never go in, even where anything is accepted.
    field->accepts = nullptr;
    field->maxLength = 100;
    field->setValue(
        std::string("a\xC3\x28"
                    "b\x01"
                    "c\xF0\x9F\x98",
                    9));
    EXPECT_EQ(field->value(), "a(bc");
}

TEST_F(TextFieldTest, PasteDropsWhiteSpaceAndRefusesWholeWhatDoesNotFit) {
    field->maxLength = 8;
    field->accepts = [](char32_t c) { return (c >= 'A' && c <= 'Z') || c == '-'; };
    field->focus();
    struct Case {
        const char* clipboard;
        std::string before, after;
        std::vector<TextField::PasteProblem> problems;
    };
    using P = TextField::PasteProblem;
    const Case cases[] = {
        {"  AB-\r\nCD \n", "", "AB-CD", {}},  // a code wrapped by a chat
        {"ABCDEFGHI", "", "", {P::TooLong}},  // cut would be a different code: nothing goes in
        {"ABCD", "ABCDE", "ABCDE", {P::TooLong}},
        {"AB cd", "X", "X", {P::NotAccepted}},  // not a code: not half of one either
        {" \n\t", "", "", {P::Empty}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        field->setValue(c.before);
        problems.clear();
        backend.copyText(c.clipboard);
        key(Key::Paste);
        frame();
        EXPECT_EQ(field->value(), c.after);
        EXPECT_EQ(problems, c.problems);
    }
}

TEST_F(TextFieldTest, ARefusedReadIsReportedAndALateAnswerIsNotPastedIntoAHiddenField) {
    field->focus();
    backend.copyText("SECRET");
    backend.refuseClipboardReads(true);
    field->paste();
    frame();
    EXPECT_EQ(field->value(), "");
    EXPECT_EQ(problems, std::vector<TextField::PasteProblem>{TextField::PasteProblem::Refused});

    // A read the platform answers later (the browser's promise), after the panel went.
    struct LateBackend : HeadlessBackend {
        PlatformResultPtr pending = PlatformResult::pending();
        PlatformResultPtr readText() override { return pending; }
    } late;
    World w{late, store};
    GameObject& o = w.createObject("Field");
    auto* f = o.addComponent<TextField>();
    w.step();
    f->focus();
    f->paste();
    EXPECT_TRUE(f->pastePending());
    o.setActive(false);
    late.pending->settleWithText("LATE");
    w.step();
    o.setActive(true);
    w.step();
    EXPECT_EQ(f->value(), "");
}

TEST_F(TextFieldTest, ALongTextShowsAWindowAroundTheCaret) {
    field->shownChars = 8;
    field->focus();
    field->setValue("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(std::string(label->text), "…KLMNOP|");
    field->toStart();
    EXPECT_EQ(std::string(label->text), "|ABCDEF…");
    field->moveCaret(9);
    EXPECT_EQ(std::string(label->text), "…EFGHI|…");
}

}  // namespace
