/*
 * Holds a level's board back behind a note until its pictures are here, asking once a frame and
 * stopping for good at the first yes.
 */
#include "game/shell/pictures_wait.h"

#include "engine/platform.h"
#include "game/common/texts.h"

using namespace eng;

std::string PicturesWait::NoteText(bool failing) {
    return failing ? texts::tr("The level's pictures did not download.\nTrying again...")
                   : texts::tr("Loading the level's pictures...");
}

void PicturesWait::Update() {
    if (here_ || !picturesHere) return;
    if (picturesHere()) {
        here_ = true;
        if (note) note->setActive(false);
        const bool paused = pausePanel && pausePanel->activeInHierarchy();
        // Under an open pause panel the board stays hidden, left for Resume to show. A board
        // hidden by something else is not shown here either.
        if (holding_ && board && !paused) board->setActive(true);
        holding_ = false;
        return;
    }
    // Hidden before this frame is drawn: no empty tiles, and no press reaches them.
    if (board && board->activeSelf()) {
        board->setActive(false);
        holding_ = true;
    }
    if (note) note->setActive(true);
    if (Text* t = noteText.get()) t->text = NoteText(platform::lateAssetsFailing());
}
