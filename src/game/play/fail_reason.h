// Why a level was lost, and the fail panel that says so with a hint for the next try.
#pragma once
#include "engine/object.h"
#include "engine/ui.h"

class GameManager;

enum class FailReason { TrayFull, OutOfTime, NoStarsLeft, Other };

// The reason a fail has, from the level's state: an empty clock first, then a full
// tray, then a board cleared with no star lit; a fail that is none of these (one
// called from outside play) gets the panel's plain wording.
FailReason FailReasonOf(const GameManager& gm);

struct FailWording {
    const char* title;
    const char* hint;
};
FailWording WordingOf(FailReason reason);

// On the fail panel: while it is up, its title and hint name the reason.
class FailReasonView : public eng::Component {
public:
    eng::Handle<eng::Text> title, hint;
    void OnEnable() override;
    void Update() override;

private:
    eng::Handle<GameManager> level_;
    int shown_ = -1;
};
