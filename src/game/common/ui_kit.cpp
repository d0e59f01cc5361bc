#include "game/common/ui_kit.h"

#include <cmath>

#include "game/common/game_context.h"

using namespace eng;

namespace kit {

namespace {
// The latest pointer click a kit button took: when, where its press began, which
// press it was and on which button.
struct TakenClick {
    double at = -1e9;
    Vec2 point;
    long press = -1;
    ObjectRef button;
};
// One a game, in its context.
TakenClick& lastTaken() { return GameContext::current().get<TakenClick>(); }
constexpr double kDoubleClickSeconds = 0.5;
constexpr float kDoubleClickReach = 30;  // canvas units the pointer may drift between the two

// The second click of a double click lands where the first did. When the first
// changed the screen (Home on the pause panel brings the menu back, Stay closes the
// quit notice), another button sits there now: it takes nothing. A second click on
// the same button, or elsewhere, or a moment later, clicks as ever.
bool takesClick(Button& b) {
    World& w = b.world();
    const long press = w.pointerPresses();
    TakenClick& lastClick = lastTaken();
    // Not a new press of the pointer (a key's tap): nothing to compare.
    if (press == lastClick.press) return true;
    const double now = w.time().realtimeSinceStartup;
    const Vec2 p = w.pressPoint();
    const bool secondOfDouble =
        now - lastClick.at < kDoubleClickSeconds &&
        std::hypot(p.x - lastClick.point.x, p.y - lastClick.point.y) <= kDoubleClickReach;
    if (secondOfDouble && !(lastClick.button == &b.gameObject())) return false;
    lastClick = {now, p, press, ObjectRef(&b.gameObject())};
    return true;
}

void addClick(Button& b, std::function<void()> onClick) {
    if (!onClick) return;
    b.addListener([h = Handle<Button>(&b), onClick = std::move(onClick)] {
        if (Button* self = h.get(); self && !takesClick(*self)) return;
        onClick();
    });
}
}  // namespace

GameObject& empty(GameObject& parent, const std::string& name, Vec3 pos, Vec2 size) {
    GameObject& o = parent.world().createObject(name, &parent);
    o.setLocalPosition(pos);
    o.setSize(size);
    return o;
}

GameObject& image(GameObject& parent, const std::string& name, const ImageDef& d) {
    GameObject& o = empty(parent, name, d.pos, d.size);
    auto* img = o.addComponent<Image>(d.sprite.empty() ? nullptr : Resources::sprite(d.sprite));
    img->color = d.color;
    img->raycastTarget = d.raycast;
    img->preserveAspect = d.preserveAspect;
    return o;
}

GameObject& text(GameObject& parent, const std::string& name, const TextDef& d) {
    GameObject& o = empty(parent, name, d.pos, d.size);
    TextStyle s;
    s.size = d.fontSize;
    s.color = d.color;
    s.align = d.align;
    o.addComponent<Text>(d.text, s);
    return o;
}

GameObject& button(GameObject& parent, const std::string& name, const ButtonDef& d) {
    GameObject& o = image(parent, name, {.sprite = d.sprite, .pos = d.pos, .size = d.size, .raycast = true});
    auto* button = o.addComponent<Button>();
    button->focusFirst = d.main;
    addClick(*button, d.onClick);
    // With both, the icon leads and the label takes the rest of the face.
    const bool both = !d.icon.empty() && !d.label.empty();
    float s = std::min(d.size.x, d.size.y) * (both ? 0.5f : 0.62f);
    if (!d.icon.empty()) {
        const float x = both ? -d.size.x / 2 + 34 + s / 2 : 0;
        image(o, "Icon", {.sprite = d.icon, .pos = {x, 4, 0}, .size = {s, s}, .preserveAspect = true});
    }
    if (!d.label.empty()) {
        const float shift = both ? s / 2 + 10 : 0;
        text(o, "Label",
             {.text = d.label,
              .pos = {shift, 6, 0},
              .size = {d.size.x - 40 - 2 * shift, d.size.y - 20},
              .fontSize = d.fontSize,
              .color = kWhite});
    }
    return o;
}

GameObject& closeButton(GameObject& content, std::function<void()> onClick) {
    const Vec3 corner{content.size().x / 2 - 40, content.size().y / 2 - 40, 0};
    GameObject& b = image(content, "Close",
                          {.sprite = "ui/button_red", .pos = corner, .size = {124, 124}, .raycast = true});
    addClick(*b.addComponent<Button>(), std::move(onClick));
    image(b, "Icon", {.sprite = "ui/icon_close", .pos = {0, 4, 0}, .size = {80, 80}, .preserveAspect = true});
    return b;
}

GameObject& iconButton(GameObject& parent, const std::string& name, Vec3 pos, const std::string& icon,
                       const std::string& caption, std::function<void()> onClick) {
    GameObject& b = button(parent, name,
                           {.sprite = "ui/circle_button",
                            .pos = pos,
                            .size = {150, 156},
                            .icon = icon,
                            .onClick = std::move(onClick)});
    text(b, "Caption",
         {.text = caption, .pos = {0, -118, 0}, .size = {210, 56}, .fontSize = 38, .color = kInk});
    return b;
}

TweenDef popIn() {
    return {.id = "Show",
            .kind = TweenKind::PunchScale,
            .endValue = {0.06f, 0, 0},
            .duration = 0.3f,
            .ease = Ease::Linear,
            .autoPlay = true,
            .shortens = true};
}

GameObject& popup(GameObject& parent, const std::string& name, Vec2 panelSize) {
    // The root is the dim layer: it catches every tap so nothing behind reacts.
    GameObject& root =
        image(parent, name, {.size = {kCanvasWidth * 2, kCanvasHeight * 2}, .color = kDim, .raycast = true});
    GameObject& content = image(root, "Image", {.sprite = "ui/panel", .size = panelSize, .raycast = true});
    content.addComponent<TweenAnimation>(std::vector<TweenDef>{popIn()});
    root.setActive(false);
    return root;
}

GameObject& title(GameObject& content, const std::string& caption) {
    return text(content, "Title",
                {.text = caption,
                 .pos = {0, content.size().y / 2 - 105, 0},
                 .size = {content.size().x - 100, 110},
                 .fontSize = 80});
}

}  // namespace kit
