// Why a level was lost, and the fail panel that says so with a hint for the next try.
#pragma once
#include "engine/object.h"
#include "engine/ui.h"
#include "game/board/revive_offer.h"

class GameManager;

enum class FailReason { TrayFull, OutOfTime, NoStarsLeft, Other };

// The reason a fail has, from the level's state: an empty clock first, then a full
// tray, then a board cleared with no star lit; a fail that is none of these (one
// called from outside play) gets the panel's plain wording.
FailReason FailReasonOf(const GameManager& gm);

// The revive button's caption for an offer.
std::string ReviveLabel(ReviveOffer offer);

struct FailWording {
    std::string title;
    std::string hint;
};
FailWording WordingOf(FailReason reason);

// On the fail panel: while it is up, its title and hint name the reason, and the
// revive button shows only where it helps, saying what it does.
class FailReasonView : public eng::Component {
public:
    eng::Handle<eng::Text> title, hint;
    eng::ObjectRef revive;
    void OnEnable() override;
    void Update() override;

private:
    eng::Handle<GameManager> level_;
    int shownReason_ = -1;
    int shownOffer_ = -1;
};
