// The asking dialog over the real menu: a line typed and pasted through the pointer and
// the keys, Enter for its main choice, the back key for its way out, a refused paste
// said on it, and the game's keys left alone while it has the keyboard.
#include "game/shell/ask_dialog.h"
#include "game/shell/shell_fixture.h"

using namespace eng;

namespace shell_test {
namespace {

using AskDialogTest = ShellTest;

struct Asked {
    std::vector<std::string> ran;
    AskDialog* open(bool field) {
        AskDialog::Options o{.title = "Title", .message = "Line one\nLine two", .field = field};
        o.maxLength = 12;
        o.choices = {{.name = "Cancel",
                      .label = "Cancel",
                      .run =
                          [this](AskDialog& d) {
                              ran.push_back("cancel");
                              d.Close();
                          }},
                     {.name = "Ok", .label = "OK", .run = [this](AskDialog& d) {
                          ran.push_back("ok:" + d.text());
                          if (d.text() != "GOOD")
                              d.Note("Not that one");
                          else
                              d.Close();
                      }}};
        return AskDialog::Open(std::move(o));
    }
};

TEST_F(AskDialogTest, TypedTextGoesToItsChoicesAndTheGamesKeysStayQuiet) {
    start(returning());
    toMenu();
    Asked asked;
    AskDialog* d = asked.open(true);
    ASSERT_TRUE(d);
    h->frames(1);
    ASSERT_TRUE(d->field()->focused());
    // "m" is the mute key when nothing has the keyboard: typed here, it is only text.
    h->session().type("bad");
    h->session().key("m");
    h->session().key("enter");
    h->frames(1);
    EXPECT_EQ(asked.ran, std::vector<std::string>{"ok:bad"});
    EXPECT_EQ(d->note(), "Not that one");
    EXPECT_EQ(h->store().getInt("Music"), 1);
    EXPECT_TRUE(AskDialog::AnyShown());
    EXPECT_FALSE(cm().BoardTakesPresses());

    // Editing clears the note; the OK button by pointer takes the text too.
    for (int i = 0; i < 3; ++i) h->session().key("backspace");
    h->session().type("GOOD");
    h->frames(1);
    EXPECT_EQ(d->note(), "");
    ASSERT_TRUE(h->session().click("AskDialog/Panel/Ok"));
    h->frames(1);
    EXPECT_EQ(asked.ran.back(), "ok:GOOD");
    EXPECT_FALSE(AskDialog::AnyShown());
    EXPECT_FALSE(h->backend().textInput());
}

TEST_F(AskDialogTest, BackKeyTakesTheFirstChoiceAndPasteSaysWhyItFailed) {
    start(returning());
    toMenu();
    Asked asked;
    AskDialog* d = asked.open(true);
    h->frames(1);
    h->backend().copyText("ABCDEFGHIJKLMNOP");  // longer than the line's 12
    ASSERT_TRUE(h->session().click("AskDialog/Panel/Paste"));
    h->frames(1);
    EXPECT_EQ(d->text(), "");
    EXPECT_EQ(d->note(), "The text on the clipboard is too long for this line.");
    h->backend().refuseClipboardReads(true);
    h->session().key("paste");
    h->frames(1);
    EXPECT_EQ(d->note(), "The clipboard could not be read here.\nPaste with Ctrl+V, or type it in.");
    h->backend().refuseClipboardReads(false);
    h->backend().copyText(" GOOD\n");
    h->session().key("paste");
    h->frames(1);
    EXPECT_EQ(d->text(), "GOOD");

    back();
    EXPECT_EQ(asked.ran, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(AskDialog::AnyShown());
    EXPECT_TRUE(shown(cm().MainMenuPanel));  // the back key went no further
}

}  // namespace
}  // namespace shell_test
