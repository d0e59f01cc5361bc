// Why a level was lost, and the fail panel that says so with a hint for the next try.
#pragma once
#include "engine/object.h"
#include "engine/ui.h"

class GameManager;

enum class FailReason { TrayFull, OutOfTime, NoStarsLeft };

// The reason a fail happening now has, from the level's state: an empty clock
// first (it fails at once, the others a second later), then a board cleared with
// the last star out, else a full tray.
FailReason FailReasonOf(const GameManager& gm);

struct FailWording {
    const char* title;
    const char* hint;
};
FailWording WordingOf(FailReason reason);

// On the fail panel: each time it opens, its title and hint name the reason.
class FailReasonView : public eng::Component {
public:
    eng::Handle<eng::Text> title, hint;
    void OnEnable() override;
};
