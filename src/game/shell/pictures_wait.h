// A level whose pictures are still on their way (the page brings most of them after
// its first frame) waits behind a note instead of showing empty tiles; once they are
// here the board comes in with its usual pop.
#pragma once
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class PicturesWait : public eng::Component {
public:
    // Whether every picture the level shows is here; set by the scene that holds the
    // level. Unset: nothing to wait for.
    std::function<bool()> picturesHere;
    eng::ObjectRef board;  // the play panel's board and controls, hidden meanwhile
    eng::ObjectRef note;   // shown meanwhile
    eng::Handle<eng::Text> noteText;
    eng::ObjectRef pausePanel;  // over the board: its Resume brings the board back

    // Runs only while the play panel is shown.
    void Update() override;
    // The note's words while the download goes on, and while it failed and waits to be
    // tried again.
    static std::string NoteText(bool failing);

private:
    bool here_ = false;     // files arrive and never leave: once here, done
    bool holding_ = false;  // the board was hidden here, so it is shown here
};
