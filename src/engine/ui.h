// User-interface widgets: images, text, buttons, layouts and a clipping scroll view.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/types.h"

namespace eng {

class Renderer;

// Anything drawn in the object's rectangle.
class Graphic : public Component {
public:
    Graphic() { kind_ = kGraphic; }
    DrawnColor color{Color{255, 255, 255, 255}};
    // Takes part in pointer hit tests.
    bool raycastTarget = true;
    virtual void draw(Renderer& r, const Rect& px, float pixelScale) = 0;
};

class Image : public Graphic {
public:
    explicit Image(SpriteRef s = nullptr) : sprite(std::move(s)) {}
    DrawnSprite sprite;
    float fillAmount() const { return fill_; }
    // Horizontal fill from the left, clamped to 0..1.
    void setFillAmount(float f);
    // Keep the sprite square inside a non-square rect (icons).
    Drawn<bool> preserveAspect{false};
    void draw(Renderer& r, const Rect& px, float pixelScale) override;

private:
    float fill_ = 1.0f;
};

class Text : public Graphic {
public:
    explicit Text(std::string t = "", TextStyle s = {}) : text(std::move(t)), style(s) {
        raycastTarget = false;
    }
    DrawnString text;
    DrawnTextStyle style;
    void draw(Renderer& r, const Rect& px, float pixelScale) override;
};

// A click is a press and a release over the same button; the topmost target wins.
class Button : public Component {
public:
    Button() { kind_ = kButton; }
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    void addListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    // Runs the click listeners now (the input phase calls it).
    void click();
    // Run instead of the click listeners when a press and release land on the shown
    // button while it takes no click (not interactable, or disabled).
    std::vector<std::function<void()>> onRefused;
    void refuse();
    // Visual feedback while pressed.
    bool pressedVisual = false;
    // The focus ring starts here on its layer (a screen's main action) rather than on
    // the layer's first button in reading order.
    bool focusFirst = false;
};

// Lays out the active children in sibling order, every frame while enabled.
class Layout : public Component {
public:
    void Awake() override;
    void OnDestroy() override;
    virtual void apply() = 0;
};

// Child k at (startX + (k % columns) * pitchX, startY - (k / columns) * pitchY).
class GridLayout : public Layout {
public:
    int columns = 7;
    float startX = 0, startY = 0, pitchX = 150, pitchY = 150;
    Vec2 cellSize;  // given to every child when non-zero
    void apply() override;
};

// Child k at (startX + k * pitch, y).
class HorizontalLayout : public Layout {
public:
    float startX = 0, pitch = 150, y = 0;
    Vec2 cellSize;  // given to every child when non-zero
    void apply() override;
};

// Clips its subtree to its rectangle: what is drawn below it, and what a press can
// reach there, stays inside (a card whose content moves past its edges).
class RectClip : public Component {
public:
    RectClip() { kind_ = kClip; }
};

// Clips its subtree to its rectangle and scrolls one content child vertically, by
// wheel or drag. The content's extent is measured from its descendants' rectangles.
class ScrollView : public Component {
public:
    ScrollView() { kind_ = kScrollView; }
    void Awake() override;
    void OnDestroy() override;
    ObjectRef content;
    // Start with the lowest content in view (and keep it there until the user scrolls).
    bool stickToBottom = true;
    float padding = 20;
    float wheelStep = 100;    // canvas units one wheel notch scrolls
    void scrollBy(float dy);  // positive dy moves the view up (shows content above)
    void apply();             // clamps the offset; called in the layout phase
    float offset() const { return offset_; }
    float maxOffset() const { return maxOffset_; }

private:
    float offset_ = 0;  // how far the view has been moved up from the bottom
    float maxOffset_ = 0;
    bool userScrolled_ = false;
    // The content's extent as last measured, and the change count it was measured at.
    ObjectId measured_;
    uint64_t measuredVersion_ = 0;
    float measuredLo_ = 0, measuredHi_ = 0;
};

}  // namespace eng
