// Keyboard play: the arrows move a highlight over the board's shown tiles (a tall
// board scrolls to keep it in view), Enter or Space taps the highlighted tile, U, H
// and S press the boosters (a pad's X, Y and shoulders), P the pause button (a pad's
// Start; Resume on the pause panel). Every
// press is a tap at the button's place through the pointer's own rules
// (World::tapAt), so the board's settling moment, the tutorial and the tips hold.
#pragma once
#include "engine/object.h"
#include "engine/world.h"

class GameManager;
class CanvasManager;
class Tips;

class KeyboardPlay : public eng::Component {
public:
    // Scene-set: the highlight (made hidden), the pause panel's Resume, the pause
    // button and the three boosters.
    eng::ObjectRef highlight, pauseButton, resumeButton;
    eng::ObjectRef boosters[3];

    void Update() override;
    // The tile the highlight marks; null while it is hidden.
    eng::GameObject* target() const;

private:
    GameManager* game();
    CanvasManager* flow();
    Tips* tips();
    // The tile the highlight starts on: the tutorial's, else the shown tile nearest
    // the middle of the board's view.
    eng::GameObject* startTile(GameManager& gm);
    // The nearest shown tile in the arrow's direction (null when none).
    eng::GameObject* next(GameManager& gm, eng::GameObject& from, eng::Key arrow);
    // The shown tile nearest a point, a column's neighbours first.
    eng::GameObject* nearest(GameManager& gm, eng::Vec3 at);
    void mark(eng::GameObject* tile);
    void scrollIntoView(GameManager& gm, eng::GameObject& tile);
    eng::Handle<GameManager> game_;
    eng::Handle<CanvasManager> flow_;
    eng::Handle<Tips> tips_;
    eng::ObjectRef target_;
    eng::Vec3 lastAt_;
};
