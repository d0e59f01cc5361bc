/*
 * Builds a modal question box out of engine objects. Open lays the panel out from top to bottom,
 * wires the optional field and the buttons, and returns the component. Choice buttons and Enter
 * meet in Choose, as does the back key when there are choices; it runs the choice's own function
 * or, without one, closes the dialog. Topmost searches the world's root objects, so there is no
 * separate list of open dialogs to keep in step.
 */
#include "game/shell/ask_dialog.h"

#include <algorithm>

#include "engine/tween.h"
#include "engine/world.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"

using namespace eng;

namespace {
// Drawn with the plain dialogs; a message opened after it comes on top.
constexpr int kSortOrder = 900;
constexpr float kWidth = 920;
constexpr float kLine = 50;  // a message line's height
constexpr float kMessageFont = 40;
constexpr float kFieldHeight = 110;
// Reserved even while the note is empty, so the panel keeps its size when one appears. It has to
// hold two lines, as the refused-paste note does.
constexpr float kNoteHeight = 90;
constexpr float kButtonHeight = 120;
constexpr Color kNoteColor{170, 40, 30, 255};

// Counts written line breaks only, not wrapping: "a\nb" gives 2, and a long unbroken line still
// gives 1.
int lines(const std::string& s) {
    return s.empty() ? 0 : 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}
}  // namespace

AskDialog* AskDialog::Open(Options o) {
    World* w = World::currentOrNull();
    if (!w) return nullptr;
    GameObject& root = w->createObject("AskDialog");
    root.setSortOrder(kSortOrder);
    root.setSize({kCanvasWidth * 2, kCanvasHeight * 2});
    root.addComponent<Image>()->color = kit::kDim;  // catches every tap below it
    auto* d = root.addComponent<AskDialog>();
    // From here on read the choices from the dialog: the ones in the options have been moved out.
    d->choices_ = std::move(o.choices);
    // With no choices the subtraction wraps to a huge index. Nothing uses it then: Enter is not
    // wired below, and Choose ignores an index past the end.
    d->enterChoice_ = o.enterChoice >= 0 ? static_cast<size_t>(o.enterChoice) : d->choices_.size() - 1;

    const float messageHeight = std::max(1, lines(o.message)) * kLine + 20;
    // The terms follow the layout below. A one-line message with a field gives 60 + 90 + 70 + 130
    // + 90 + 120 + 60 = 620, so a new row needs its height both here and in the steps of y.
    const float height =
        60 + 90 + messageHeight + (o.field ? kFieldHeight + 20 : 0) + kNoteHeight + kButtonHeight + 60;
    GameObject& panel =
        kit::image(root, "Panel", {.sprite = "ui/panel", .size = {kWidth, height}, .raycast = true});
    panel.addComponent<TweenAnimation>(std::vector<TweenDef>{kit::popIn()});
    // y is the upper edge of the next row, measured from the panel's centre; each row is centred
    // half its height below it. At height 620 it starts at 250 and is 160 after the title.
    float y = height / 2 - 60;
    kit::text(panel, "Title",
              {.text = o.title, .pos = {0, y - 40, 0}, .size = {kWidth - 120, 80}, .fontSize = 56});
    y -= 90;
    kit::text(panel, "Message",
              {.text = o.message,
               .pos = {0, y - messageHeight / 2, 0},
               .size = {kWidth - 100, messageHeight},
               .fontSize = kMessageFont});
    y -= messageHeight;
    // The callbacks hold this handle instead of the raw pointer, and do nothing once the dialog is
    // gone.
    Handle<AskDialog> self(d);
    if (o.field) {
        GameObject& box = kit::image(panel, "Field",
                                     {.sprite = "ui/board_border",
                                      .pos = {0, y - kFieldHeight / 2 - 10, 0},
                                      .size = {kWidth - 100, kFieldHeight},
                                      .raycast = true});
        GameObject& label = kit::text(
            box, "Text", {.size = {kWidth - 160, kFieldHeight - 20}, .fontSize = 40, .align = HAlign::Left});
        auto* f = box.addComponent<TextField>();
        f->label = Handle<Text>(label.getComponent<Text>());
        f->placeholder = o.placeholder;
        f->maxLength = o.maxLength;
        f->accepts = std::move(o.accepts);
        f->onPasteProblem = [self](TextField::PasteProblem p) {
            if (self) self->pasteProblem(p);
        };
        f->onChange.push_back([self] {
            if (self) self->Note("");  // a note about the earlier text is out of date
        });
        if (!d->choices_.empty())
            f->onSubmit.push_back([self] {
                if (self) self->Choose(self->enterChoice_);
            });
        d->field_ = Handle<TextField>(f);
        y -= kFieldHeight + 20;
    }
    GameObject& note = kit::text(panel, "Note",
                                 {.pos = {0, y - kNoteHeight / 2, 0},
                                  .size = {kWidth - 100, kNoteHeight},
                                  .fontSize = 34,
                                  .color = kNoteColor});
    d->note_ = Handle<Text>(note.getComponent<Text>());
    y -= kNoteHeight;

    // The paste button sits with the choices, first: it belongs to the field.
    struct Row {
        std::string name, label, sprite;
        std::function<void()> press;
    };
    std::vector<Row> row;
    if (o.field)
        row.push_back({"Paste", texts::tr("Paste"), "ui/button_blue", [self] {
                           if (self && self->field()) {
                               self->field()->focus();
                               self->field()->paste();
                           }
                       }});
    // The index counts choices, not buttons: with a Paste button in front, the second button still
    // presses choice 0.
    for (size_t i = 0; i < d->choices_.size(); ++i)
        row.push_back({d->choices_[i].name, d->choices_[i].label, d->choices_[i].sprite, [self, i] {
                           if (self) self->Choose(i);
                       }});
    // Buttons share the width but stop at 360. Two would get 410 each and are cut to 360, centred
    // at -190 and 190; three get about 267.
    const float gap = 20;
    const float each =
        std::min(360.0f, (kWidth - 80 - gap * (row.size() - 1)) / std::max<size_t>(row.size(), 1));
    float x = -(each * row.size() + gap * (row.size() - 1)) / 2 + each / 2;
    for (Row& r : row) {
        kit::button(panel, r.name,
                    {.sprite = r.sprite,
                     .pos = {x, y - 20 - kButtonHeight / 2, 0},
                     .size = {each, kButtonHeight},
                     .label = r.label,
                     .fontSize = kit::kSmallButtonFont,
                     .onClick = std::move(r.press)});
        x += each + gap;
    }
    // Opened to be typed in: the field has the keyboard at once.
    if (TextField* f = d->field()) f->focus();
    return d;
}

std::string AskDialog::text() const {
    const TextField* f = field();
    return f ? f->value() : std::string();
}

// The string is kept apart from the label, so note() can answer without reading the screen. An
// empty note clears the line.
void AskDialog::Note(const std::string& note) {
    noteText_ = note;
    if (Text* t = note_.get()) t->text = note;
}

void AskDialog::pasteProblem(TextField::PasteProblem p) {
    using P = TextField::PasteProblem;
    switch (p) {
        case P::Refused:
            Note(texts::tr("The clipboard could not be read here.\nPaste with Ctrl+V, or type it in."));
            break;
        case P::Unavailable:
            Note(texts::tr("There is no clipboard here: please type it in."));
            break;
        case P::Empty:
            Note(texts::tr("The clipboard holds no text."));
            break;
        case P::TooLong:
            Note(texts::tr("The text on the clipboard is too long for this line."));
            break;
        case P::NotAccepted:
            Note(texts::tr("The text on the clipboard is not one this line takes."));
            break;
    }
}

// Hiding comes before destroying, so Topmost passes over this dialog at once, within the same
// frame. A second call does nothing.
void AskDialog::Close() {
    GameObject& o = gameObject();
    if (o.destroyPending()) return;
    o.setActive(false);  // the field gives the keyboard back as it is hidden
    world().destroy(&o);
}

void AskDialog::Choose(size_t i) {
    // A second press in the frame the dialog closed, or one on a hidden dialog.
    if (gameObject().destroyPending() || !gameObject().activeInHierarchy() || i >= choices_.size()) return;
    auto run = choices_[i].run;  // the choice may close this dialog
    if (run)
        run(*this);
    else
        Close();
}

AskDialog* AskDialog::Topmost() {
    World* w = World::currentOrNull();
    if (!w) return nullptr;
    const auto& roots = w->roots();
    // Searched from the end, so the last matching root counts as the one in front. Only roots are
    // looked at, which is where Open puts the component.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if ((*it)->activeSelf() && !(*it)->destroyPending())
            if (auto* c = (*it)->getComponent<AskDialog>()) return c;
    return nullptr;
}

bool AskDialog::BackTopmost() {
    AskDialog* d = Topmost();
    if (!d) return false;
    if (d->choices_.empty())
        d->Close();
    else
        d->Choose(0);
    // True even if the choice left the dialog up: the key has been used and must not reach the
    // screen below.
    return true;
}

bool AskDialog::AnyShown() { return Topmost() != nullptr; }
