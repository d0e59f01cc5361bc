// The focus ring: the keyboard's (and a game pad's) way over the buttons of whatever
// is on top. The top layer starts at the last shown raycast target that covers the
// whole canvas (a panel's dimmed backdrop, a screen's own background): only buttons
// drawn from there on can be reached, so a button under a panel never is. The arrows
// move the ring to the nearest button that way, Tab and Shift+Tab through the buttons
// in reading order, and Enter or Space press the one it marks with a tap at its place
// (World::tapAt), so every rule a pointer's press meets holds for a key's. The ring
// shows from the first of those keys and hides at the pointer's next press.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/object.h"
#include "engine/types.h"

namespace eng {

class World;
class Button;

class Focus {
public:
    explicit Focus(World& world) : world_(world) {}

    // While it answers true the ring stands aside and leaves every key to whoever asks
    // for it (a board with a highlight of its own).
    std::function<bool()> standAside;
    // A press by key in this long (real seconds) after the top layer changed is not
    // taken: the second Enter of a quick pair, or one that was meant for the screen
    // before, must not press what has just come up there.
    double holdAfterChange = 0.35;

    // The button the ring marks; null while it is hidden.
    Button* current() const;
    // The canvas rectangle the ring is drawn around; null while it is hidden.
    std::optional<Rect> ringRect() const;
    // The object whose full-canvas raycast target starts the top layer (null when
    // nothing covers the canvas), as the last walk found it.
    GameObject* topLayer() const { return layer_.get(); }
    // The buttons the ring can reach now, in reading order (rows from the top, each
    // from the left).
    std::vector<Button*> reachable();

    // The world's input phase: a pointer's press hides the ring; once a frame, after
    // the events, the ring follows the top layer and takes the keys it uses out of
    // the frame's key presses.
    void pointerPressed();
    void step();
    // The end of the frame, before it is drawn: the ring follows what this frame
    // opened or closed.
    void follow();

private:
    // The top layer's blocker and its buttons in draw order, from one walk.
    void walk();
    void walkFrom(GameObject& o, Vec3 parentPos, float parentScale);
    void show(Button* b);
    Button* remembered() const;
    Button* firstOf(const std::vector<Button*>& buttons) const;
    Button* towards(const std::vector<Button*>& buttons, Button& from, int dx, int dy) const;
    void scrollIntoView(Button& b);
    bool press();
    // The layer changed since the last walk: the ring goes where it was on that layer
    // last time, else to its first button.
    void layerChanged();

    World& world_;
    bool keyboard_ = false;  // keys are in use: the ring shows where there is a button
    Handle<Button> focused_;
    ObjectRef layer_;
    ObjectId layerId_;  // told apart from "nothing covers" after its object is gone
    bool layerKnown_ = false;
    double changedAt_ = -1e9;
    std::vector<Button*> layerButtons_;  // valid only during a step
    struct Memory {
        ObjectId layer;
        Handle<Button> button;
    };
    std::vector<Memory> memory_;
    // Walk state.
    GameObject* walkBlocker_ = nullptr;
};

}  // namespace eng
