// A message box with one button, and a message overlay, each a copy of a template
// resource ("PlainDialog", "PlainLoading"). Every call makes a new, independent copy.
#pragma once
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class PlainDialog : public eng::Component {
public:
    eng::Handle<eng::Text> resizerLabel;
    eng::Handle<eng::Text> displayLabel;
    std::function<void()> clickAction;

    // Creates a dialog showing `message`; `onDialogClose` (may be empty) runs when it closes.
    // Returns the new dialog, or null when the template is missing.
    static PlainDialog* ShowMessage(const std::string& message, std::function<void()> onDialogClose);
    // Bound to the dialog's button: hides it, runs the callback, then destroys it.
    void Okay();
    // The back key's share: closes the topmost shown dialog as its button would.
    // False when none is shown.
    static bool CloseTopmost();
    // Whether a dialog is up.
    static bool AnyShown();

    static constexpr const char* kTemplate = "PlainDialog";
};

class PlainLoading : public eng::Component {
public:
    eng::Handle<eng::Text> resizerLabel;
    eng::Handle<eng::Text> displayLabel;

    // Null when the template is missing.
    static PlainLoading* Create();
    // Sets the text only; it neither shows nor hides the overlay.
    void Show(const std::string& message);
    void Hide();
    // Whether an overlay is up (it holds the screen until it hides).
    static bool AnyShown();

    static constexpr const char* kTemplate = "PlainLoading";
};
