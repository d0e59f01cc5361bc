// A booster button's look: its badge shows the stored count, and the button dims and
// takes no press while the count is 0 or the booster is resting.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class GameManager;

class BoosterButton : public eng::Component {
public:
    enum class Kind { Undo, Hint, Shuffle };
    Kind kind = Kind::Undo;
    eng::Handle<GameManager> game;
    eng::Handle<eng::Text> badge;

    void Update() override;
    // What the button shows now: usable, or dimmed.
    bool Usable() const;
    static const char* StoredKey(Kind k);

private:
    int shownUsable_ = -1;
};
