#include "game/shell/mute_key.h"

#include "engine/world.h"
#include "game/common/texts.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

void MuteKey::Update() {
    // Real time: the note goes away on time over a paused level too.
    const double now = world().time().realtimeSinceStartup;
    if (world().keyPressed(keyOfChar('m')) && audio) {
        const bool muted = audio->ToggleMute();
        if (Say)
            Say->text = muted ? texts::tr("Music and sound off (M)") : texts::tr("Music and sound on (M)");
        if (Note) Note->setActive(true);
        hideAt_ = now + kNoteSeconds;
    } else if (Note && Note->activeSelf() && now >= hideAt_) {
        Note->setActive(false);
    }
}
