/*
 * Edits a one-line text as 32-bit characters and converts it from and to UTF-8. The characters,
 * the caret index (0 up to their count) and a re-encoded UTF-8 copy are updated together, and only
 * then does changed() redraw the label and notify the listeners. Typed text goes through insert,
 * which keeps what fits, while a paste starts a clipboard read that Update polls and hands to
 * insertPasted, which takes all or nothing. The world's text focus decides whether a caret is
 * drawn, so focus and blur redraw after altering it.
 */
#include "engine/text_field.h"

#include "engine/log.h"
#include "engine/world.h"

namespace eng {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kCaret = U'|';
constexpr char32_t kCut = U'\u2026';

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }
// Used only on pasted text, where these are dropped before takes() runs. A line break copied along
// with a word therefore disappears instead of getting the whole paste rejected as a control
// character.
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0xA0 ||
           c == 0x2028 || c == 0x2029 || c == 0x200B || c == 0xFEFF;
}
}  // namespace

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a character, such as a stray continuation byte.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
        // bytes. For C3 A9 that gives 3, then (3 << 6) | 0x29 = 0xE9.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode's end are malformed too.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < kLeast[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            out.push_back(kReplacement);
            // Only the lead byte is skipped, so a good character right after a broken sequence
            // survives: E2 41 42 gives one replacement, then A and B.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const char* TextField::describe(PasteProblem p) {
    switch (p) {
        case PasteProblem::Refused:
            return "refused";
        case PasteProblem::Unavailable:
            return "unavailable";
        case PasteProblem::Empty:
            return "empty";
        case PasteProblem::TooLong:
            return "too long";
        case PasteProblem::NotAccepted:
            return "not accepted";
    }
    return "unknown";
}

void TextField::Awake() {
    // A press on the field gives it the keyboard, by pointer or by a focus ring's tap.
    Button* b = gameObject().getComponent<Button>();
    if (!b) b = gameObject().addComponent<Button>();
    Handle<TextField> self(this);
    b->addListener([self] {
        if (self) self->focus();
    });
    show();
}

void TextField::Update() {
    if (!pending_ || pending_->isPending()) return;
    // Taken out of pending_ before it is used, because the callbacks below may call paste(), which
    // does nothing while a read is pending.
    PlatformResultPtr result = std::move(pending_);
    pending_ = nullptr;
    using S = PlatformResult::Status;
    if (result->status() == S::Done) {
        insertPasted(result->text());
        return;
    }
    Log::info("text field: the clipboard could not be read (" +
              (result->why().empty() ? std::string("no reason given") : result->why()) + ")");
    if (onPasteProblem)
        onPasteProblem(result->status() == S::Unavailable ? PasteProblem::Unavailable
                                                          : PasteProblem::Refused);
}

void TextField::OnDisable() {
    // A read that comes back after the field was hidden is not pasted into a panel
    // the player has left.
    pending_ = nullptr;
    blur();
}

void TextField::OnDestroy() { blur(); }

bool TextField::focused() const { return world().textFocus() == this; }

void TextField::focus() {
    if (!isActiveAndEnabled()) return;
    world().setTextFocus(this);
    show();
}

void TextField::blur() {
    world().releaseTextFocus(this);
    show();
}

bool TextField::takes(char32_t c) const {
    // Tested before the field's own filter, so accepts cannot let in control characters or the
    // mark decodeUtf8 leaves for malformed bytes.
    if (c == kReplacement || isControl(c)) return false;
    return accepts ? accepts(c) : true;
}

// Callers bring chars_, caret_ and utf8_ up to date first, since listeners may read the value from
// here.
void TextField::changed() {
    show();
    for (auto& fn : onChange)
        if (fn) fn();
}

// Characters that are refused or exceed maxLength are dropped silently, and listeners are told
// even when the text ends up the same.
void TextField::setValue(std::string_view utf8) {
    chars_.clear();
    caret_ = 0;
    for (char32_t c : decodeUtf8(utf8))
        if (chars_.size() < maxLength && takes(c)) chars_.push_back(c);
    caret_ = chars_.size();
    utf8_ = encodeUtf8(chars_);
    changed();
}

bool TextField::insert(std::string_view utf8) {
    bool any = false;
    for (char32_t c : decodeUtf8(utf8)) {
        if (chars_.size() >= maxLength) break;
        if (!takes(c)) continue;
        chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(caret_), c);
        ++caret_;
        any = true;
    }
    if (!any) return false;
    utf8_ = encodeUtf8(chars_);
    changed();
    return true;
}

// Unlike insert, this never enters part of the text: a code cut short or missing a character would
// look complete to the player. Every check therefore comes before the first change to chars_.
bool TextField::insertPasted(std::string_view utf8) {
    std::u32string in = decodeUtf8(utf8);
    std::u32string kept;
    for (char32_t c : in)
        if (!isSpace(c)) kept.push_back(c);
    auto problem = [&](PasteProblem p) {
        Log::info(std::string("text field: paste ") + describe(p));
        if (onPasteProblem) onPasteProblem(p);
        return false;
    };
    if (kept.empty()) return problem(PasteProblem::Empty);
    for (char32_t c : kept)
        if (!takes(c)) return problem(PasteProblem::NotAccepted);
    // With maxLength 8 and 5 characters held, a paste of 4 is refused because 4 > 3. The
    // subtraction is unsigned and relies on chars_ being no longer than maxLength.
    if (kept.size() > maxLength - chars_.size()) return problem(PasteProblem::TooLong);
    chars_.insert(caret_, kept);
    caret_ += kept.size();
    utf8_ = encodeUtf8(chars_);
    changed();
    return true;
}

void TextField::backspace() {
    if (caret_ == 0) return;
    // Removes one whole code point, however many UTF-8 bytes it takes, and leaves the caret where
    // that character stood.
    chars_.erase(--caret_, 1);
    utf8_ = encodeUtf8(chars_);
    changed();
}

void TextField::deleteForward() {
    if (caret_ >= chars_.size()) return;
    chars_.erase(caret_, 1);
    utf8_ = encodeUtf8(chars_);
    changed();
}

void TextField::moveCaret(int by) {
    // Signed arithmetic lets a step past the start clamp to 0 instead of wrapping: caret 2 moved
    // by -5 gives -3, then 0.
    const long long to = static_cast<long long>(caret_) + by;
    const size_t next = to < 0 ? 0 : std::min(static_cast<size_t>(to), chars_.size());
    if (next == caret_) return;
    caret_ = next;
    show();
}

void TextField::toStart() { moveCaret(-static_cast<int>(caret_)); }
void TextField::toEnd() { moveCaret(static_cast<int>(chars_.size() - caret_)); }

void TextField::paste() {
    if (pending_) return;  // one read at a time: a second Ctrl+V waits for the first
    pending_ = world().backend().readText();
    // A platform that answers at once is handled now, not a frame later.
    Update();
}

bool TextField::handleKey(Key k) {
    switch (k) {
        case Key::Backspace:
            backspace();
            return true;
        case Key::Delete:
            deleteForward();
            return true;
        case Key::Left:
            moveCaret(-1);
            return true;
        case Key::Right:
            moveCaret(1);
            return true;
        case Key::Home:
            toStart();
            return true;
        case Key::End:
            toEnd();
            return true;
        case Key::Paste:
            paste();
            return true;
        case Key::Space:
            return true;  // its text arrives as TextInput
        case Key::Enter: {
            // With no submit listener the key is reported as unused, so the caller can give Enter
            // another meaning.
            if (onSubmit.empty()) return false;
            auto listeners = onSubmit;  // a listener may close the panel holding this field
            for (auto& fn : listeners)
                if (fn) fn();
            return true;
        }
        default:
            break;
    }
    const auto code = static_cast<uint16_t>(k);
    return code < 128;  // letters and digits: their text arrives as TextInput
}

void TextField::show() {
    Text* t = label.get();
    if (!t) return;
    const bool caretShown = world().textFocus() == this;
    if (chars_.empty()) {
        std::u32string shown;
        if (caretShown) shown.push_back(kCaret);
        t->text = encodeUtf8(shown) + placeholder;
        t->color = placeholderColor;
        return;
    }
    std::u32string shown = chars_;
    size_t at = caret_;
    // The caret goes into the displayed copy only; chars_ and utf8_ never contain it.
    if (caretShown) shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(at), kCaret);
    // Three is the least that leaves a place for the caret between two cut marks.
    const size_t room = std::max<size_t>(shownChars, 3);
    // With room 10, 20 characters and the caret at 12, shown holds 21 and first is 12 + 2 - 10 =
    // 4. The caret then sits in slot 8 of 0 to 9, so neither cut mark replaces it.
    if (shown.size() > room) {
        // A window of `room` characters that holds the caret, nearer the end it is at.
        size_t first = at + 1 > room - 1 ? at + 2 - room : 0;
        // Near the end the window is pulled back to stay full: with the caret at 20 of those 21,
        // first drops from 12 to 11. The caret takes the last slot, and no right-hand mark is
        // drawn over it.
        if (first + room > shown.size()) first = shown.size() - room;
        std::u32string window = shown.substr(first, room);
        if (first > 0) window.front() = kCut;
        if (first + room < shown.size()) window.back() = kCut;
        shown = window;
    }
    t->text = encodeUtf8(shown);
    t->color = textColor;
}

}  // namespace eng
