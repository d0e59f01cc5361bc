// A dialog that asks: a title, a message, an optional line of text to fill in (with a
// Paste button), and a row of choices. It holds the screen until a choice closes it;
// the back key takes its back choice. Every call makes a new, independent dialog.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/text_field.h"
#include "engine/ui.h"

class AskDialog : public eng::Component {
public:
    struct Choice {
        std::string name;   // the button object's name ("Cancel", "Import")
        std::string label;  // what it says
        // Runs on its press; the dialog stays up until the choice calls Close() (a
        // choice may instead Note() why the text will not do).
        std::function<void(AskDialog&)> run;
        std::string sprite = "ui/button_green";
    };
    struct Options {
        std::string title;
        std::string message;  // may hold line breaks
        // A text line to fill in: its placeholder, bound and characters (empty: any).
        bool field = false;
        std::string placeholder;
        size_t maxLength = 256;
        std::function<bool(char32_t)> accepts;
        // Left to right. The back key presses the first (a dialog's way out comes
        // first, its main action last).
        std::vector<Choice> choices;
        // What Enter in the field presses; -1: the last choice. (Without a field the
        // focus ring takes Enter, from the first choice: the way out.)
        int enterChoice = -1;
    };

    // Null when there is no world to show it in.
    static AskDialog* Open(Options options);

    eng::TextField* field() const { return field_.get(); }
    // The text typed, empty without a field.
    std::string text() const;
    // A line under the field (or the message): what went wrong with the text.
    void Note(const std::string& note);
    const std::string& note() const { return noteText_; }
    // Hides the dialog and destroys it at the end of the frame.
    void Close();
    // Presses choice `i` as its button would.
    void Choose(size_t i);

    // The back key's share: the topmost dialog's first choice. False when none is shown.
    static bool BackTopmost();
    static bool AnyShown();
    static AskDialog* Topmost();

private:
    size_t enterChoice_ = 0;
    void pasteProblem(eng::TextField::PasteProblem p);
    std::vector<Choice> choices_;
    eng::Handle<eng::TextField> field_;
    eng::Handle<eng::Text> note_;
    std::string noteText_;
};
