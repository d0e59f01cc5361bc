// The mute key (M): music and sound off or on together, as the two switches then
// show, with a short note on screen saying which.
#pragma once
#include "engine/object.h"
#include "engine/ui.h"

class SoundsManager;

class MuteKey : public eng::Component {
public:
    eng::Handle<SoundsManager> audio;
    eng::ObjectRef Note;         // shown for a moment after the key
    eng::Handle<eng::Text> Say;  // the note's words
    static constexpr double kNoteSeconds = 1.6;

    void Update() override;

private:
    double hideAt_ = 0;
};
