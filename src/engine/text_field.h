// A one-line text entry: typed text, Backspace and Delete, a caret moved by the arrows,
// Home and End, a bound on its length, and paste from the system clipboard. While it has
// the keyboard (World::setTextFocus) the world hands it typed text and its editing keys;
// Enter, Escape, Tab and the up and down arrows still reach World::keyPresses, so a
// panel's own keys and a focus ring keep working around it.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace eng {

class TextField : public Component {
public:
    // Where the text shows, with the caret ("|") while the field has the keyboard.
    Handle<Text> label;
    // Shown while the field is empty, in `placeholderColor`.
    std::string placeholder;
    Color textColor{74, 52, 38, 255};
    Color placeholderColor{74, 52, 38, 120};
    // The most characters (code points) the field holds: typing stops there, and a paste
    // that would go past it is refused whole rather than cut.
    size_t maxLength = 256;
    // At most this many characters are shown, a window around the caret ("…" where cut).
    size_t shownChars = 40;
    // Which characters may be entered; empty: any printable one. Control characters and
    // line breaks never are.
    std::function<bool(char32_t)> accepts;
    // Run after every change of the text.
    std::vector<std::function<void()>> onChange;
    // Run on Enter while the field has the keyboard. With none, Enter is left to the
    // world's key presses.
    std::vector<std::function<void()>> onSubmit;

    // Why a paste put nothing in.
    enum class PasteProblem {
        Refused,      // the platform would not give the clipboard (a browser's permission, an error)
        Unavailable,  // there is no clipboard here
        Empty,        // nothing usable on it
        TooLong,      // more than the field has room for
        NotAccepted,  // characters the field does not take
    };
    static const char* describe(PasteProblem p);
    std::function<void(PasteProblem)> onPasteProblem;

    void Awake() override;
    void Start() override { show(); }  // the label and placeholder are set after Awake
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    const std::string& value() const { return utf8_; }
    // Replaces the text (filtered and bounded as typing is); the caret goes to its end.
    void setValue(std::string_view utf8);
    // The caret, in characters from the start.
    size_t caret() const { return caret_; }
    size_t length() const { return chars_.size(); }

    // Takes the keyboard (the world's text focus), or gives it up.
    void focus();
    void blur();
    bool focused() const;

    // Inserts at the caret as typing would: characters not accepted are skipped, and
    // nothing goes past maxLength. Returns whether anything went in.
    bool insert(std::string_view utf8);
    void backspace();
    void deleteForward();
    void moveCaret(int by);
    void toStart();
    void toEnd();
    // Asks the platform for the clipboard's text and inserts it when it comes (maybe in
    // a later frame); a failure goes to onPasteProblem.
    void paste();
    bool pastePending() const { return pending_ != nullptr; }
    // Puts pasted text in at the caret: surrounding white space and line breaks are
    // dropped (a code copied from a chat), the rest must fit and be accepted whole.
    bool insertPasted(std::string_view utf8);

    // The keys the field takes while it has the keyboard: editing keys, and letters,
    // digits and Space, whose text arrives as TextInput. Returns false for the rest.
    bool handleKey(Key k);

private:
    bool takes(char32_t c) const;
    void changed();
    void show();
    std::u32string chars_;
    std::string utf8_;
    size_t caret_ = 0;
    PlatformResultPtr pending_;
};

// UTF-8 to code points; a malformed sequence becomes U+FFFD. And back.
std::u32string decodeUtf8(std::string_view utf8);
std::string encodeUtf8(std::u32string_view chars);

}  // namespace eng
