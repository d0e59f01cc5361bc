#include "engine/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui.h"
#include "engine/world.h"

namespace eng {

namespace {

constexpr size_t kRemembered = 8;  // layers whose last focus is kept
constexpr float kCover = 0.5f;     // canvas units of slack in "covers the canvas"

bool coversCanvas(const Rect& r) {
    return r.x <= -kCanvasWidth / 2 + kCover && r.x + r.w >= kCanvasWidth / 2 - kCover &&
           r.y <= -kCanvasHeight / 2 + kCover && r.y + r.h >= kCanvasHeight / 2 - kCover;
}

Vec2 centreOf(const Button& b) {
    const Vec3 p = b.gameObject().worldPosition();
    return {p.x, p.y};
}

ScrollView* scrollAbove(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (auto* s = p->getComponent<ScrollView>()) return s;
    return nullptr;
}

}  // namespace

Button* Focus::current() const {
    if (!keyboard_) return nullptr;
    Button* b = focused_.get();
    return b && b->gameObject().activeInHierarchy() ? b : nullptr;
}

std::optional<Rect> Focus::ringRect() const {
    Button* b = current();
    if (!b) return std::nullopt;
    return b->gameObject().worldRect();
}

void Focus::walkFrom(GameObject& o, Vec3 parentPos, float parentScale) {
    if (!o.activeSelf() || o.destroyPending()) return;
    const bool root = o.parent() == nullptr;
    const Vec3 pos = root ? o.localPosition() : parentPos + o.localPosition() * parentScale;
    const float scale = root ? o.scale() : o.scale() * parentScale;
    Button* button = nullptr;
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (c->kind() == Component::kGraphic && static_cast<Graphic*>(c.get())->raycastTarget) {
            const float w = o.size().x * scale, h = o.size().y * scale;
            if (coversCanvas({pos.x - w / 2, pos.y - h / 2, w, h})) {
                walkBlocker_ = &o;
                layerButtons_.clear();
            }
        } else if (c->kind() == Component::kButton) {
            button = static_cast<Button*>(c.get());
        }
    }
    if (button) layerButtons_.push_back(button);
    for (GameObject* ch : o.children()) walkFrom(*ch, pos, scale);
}

void Focus::walk() {
    walkBlocker_ = nullptr;
    layerButtons_.clear();
    std::vector<GameObject*> roots = world_.roots();
    std::stable_sort(roots.begin(), roots.end(),
                     [](GameObject* a, GameObject* b) { return a->sortOrder() < b->sortOrder(); });
    for (GameObject* r : roots) walkFrom(*r, {}, 1.0f);
    const ObjectId id = walkBlocker_ ? walkBlocker_->id() : ObjectId{};
    const bool changed = !layerKnown_ || !(id == layerId_);
    layer_ = ObjectRef(walkBlocker_);
    layerId_ = id;
    if (changed && layerKnown_) {
        changedAt_ = world_.time().realtimeSinceStartup;
        layerChanged();
    }
    layerKnown_ = true;
}

std::vector<Button*> Focus::reachable() {
    if (layerButtons_.empty()) walk();
    std::vector<Button*> out;
    for (Button* b : layerButtons_) {
        const GameObject& o = b->gameObject();
        if (!o.activeInHierarchy() || o.size().x <= 0 || o.size().y <= 0) continue;
        const Vec2 c = centreOf(*b);
        // Reached where a tap at its place reaches it; in a scroll view, also when it
        // is scrolled out of sight (the ring scrolls it back).
        bool ok = World::buttonOf(world_.raycast(c)) == b;
        if (!ok)
            if (ScrollView* s = scrollAbove(o)) {
                const Rect v = s->gameObject().worldRect();
                ok = !v.contains(c.x, c.y);
            }
        if (ok) out.push_back(b);
    }
    // Reading order: rows from the top (a button whose centre lies within half the
    // row's first button's height joins it), each row from the left.
    std::stable_sort(out.begin(), out.end(),
                     [](Button* a, Button* b) { return centreOf(*a).y > centreOf(*b).y; });
    std::vector<Button*> sorted;
    for (size_t i = 0; i < out.size();) {
        const Vec2 first = centreOf(*out[i]);
        const float half = out[i]->gameObject().worldRect().h / 2;
        size_t j = i + 1;
        while (j < out.size() && first.y - centreOf(*out[j]).y < half) ++j;
        std::stable_sort(out.begin() + static_cast<long>(i), out.begin() + static_cast<long>(j),
                         [](Button* a, Button* b) { return centreOf(*a).x < centreOf(*b).x; });
        sorted.insert(sorted.end(), out.begin() + static_cast<long>(i), out.begin() + static_cast<long>(j));
        i = j;
    }
    return sorted;
}

Button* Focus::firstOf(const std::vector<Button*>& buttons) const {
    for (Button* b : buttons)
        if (b->focusFirst) return b;
    return buttons.empty() ? nullptr : buttons.front();
}

Button* Focus::remembered() const {
    for (const Memory& m : memory_)
        if (m.layer == layerId_ && m.button) return m.button.get();
    return nullptr;
}

void Focus::layerChanged() {
    const std::vector<Button*> r = reachable();
    Button* back = remembered();
    show(back && std::find(r.begin(), r.end(), back) != r.end() ? back : firstOf(r));
}

void Focus::show(Button* b) {
    if (!(focused_ == b)) world_.markScreenChanged();
    focused_ = Handle<Button>(b);
    if (!b) return;
    scrollIntoView(*b);
    std::erase_if(memory_, [this](const Memory& m) { return !m.button || m.layer == layerId_; });
    memory_.insert(memory_.begin(), {layerId_, focused_});
    if (memory_.size() > kRemembered) memory_.pop_back();
}

Button* Focus::towards(const std::vector<Button*>& buttons, Button& from, int dx, int dy) const {
    const Vec2 a = centreOf(from);
    const Rect fr = from.gameObject().worldRect();
    // A button counts as lying that way once its centre is past a quarter of this
    // one's extent: a row's neighbours sit a little higher or lower than each other.
    const float reach = (dx != 0 ? fr.w : fr.h) / 4;
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : buttons) {
        if (b == &from) continue;
        const Vec2 p = centreOf(*b);
        const float along = (p.x - a.x) * static_cast<float>(dx) + (p.y - a.y) * static_cast<float>(dy);
        if (along <= reach) continue;
        const float across =
            std::abs((p.x - a.x) * static_cast<float>(dy)) + std::abs((p.y - a.y) * static_cast<float>(dx));
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

void Focus::scrollIntoView(Button& b) {
    ScrollView* s = scrollAbove(b.gameObject());
    if (!s) return;
    const Rect v = s->gameObject().worldRect(), t = b.gameObject().worldRect();
    if (t.y + t.h > v.y + v.h)
        s->scrollBy(t.y + t.h - (v.y + v.h));
    else if (t.y < v.y)
        s->scrollBy(t.y - v.y);
}

bool Focus::press() {
    walk();  // a key before this one may have changed the screen
    Button* b = current();
    if (!b) return false;
    if (world_.time().realtimeSinceStartup - changedAt_ < holdAfterChange) return true;
    scrollIntoView(*b);
    world_.tapAt(centreOf(*b));
    return true;
}

void Focus::pointerPressed() {
    if (!keyboard_) return;
    keyboard_ = false;
    world_.markScreenChanged();
}

void Focus::follow() {
    if (!keyboard_ || (standAside && standAside())) return;
    walk();
    if (!current()) layerChanged();
    layerButtons_.clear();
}

void Focus::step() {
    std::vector<World::KeyPress>& keys = world_.keys_;
    // A text field with the keyboard has its own use for the keys it leaves (Enter
    // submits); the ring waits until it lets go.
    if (world_.textFocus()) return;
    if (standAside && standAside()) {
        if (current()) world_.markScreenChanged();
        // Whatever comes up when the ring is back is new to it.
        layerKnown_ = false;
        focused_ = nullptr;
        changedAt_ = world_.time().realtimeSinceStartup;
        // Keys in use there: the ring shows on what comes up next (a pause by key).
        if (!keys.empty()) keyboard_ = true;
        return;
    }
    if (keys.empty()) return;
    walk();
    if (keyboard_ && !current()) layerChanged();
    std::vector<World::KeyPress> left;
    for (const World::KeyPress& k : keys) {
        const bool arrow =
            k.key == Key::Up || k.key == Key::Down || k.key == Key::Left || k.key == Key::Right;
        const bool pressKey = k.key == Key::Enter || k.key == Key::Space;
        if (!arrow && !pressKey && k.key != Key::Tab) {
            left.push_back(k);
            continue;
        }
        if (!keyboard_ || !current()) {
            // The first key shows the ring where it was on this layer, else on its
            // first button; it moves nothing and presses nothing.
            keyboard_ = true;
            layerChanged();
            if (!current()) left.push_back(k);  // nothing to reach: the key is someone else's
            world_.markScreenChanged();
            continue;
        }
        if (pressKey) {
            if (!k.repeat) press();
            continue;
        }
        walk();
        const std::vector<Button*> r = reachable();
        Button* from = current();
        if (!from) continue;
        if (k.key == Key::Tab) {
            auto at = std::find(r.begin(), r.end(), from);
            if (r.empty()) continue;
            const long n = static_cast<long>(r.size());
            long i = at == r.end() ? 0 : (at - r.begin()) + (k.shift ? -1 : 1);
            show(r[static_cast<size_t>(((i % n) + n) % n)]);
            continue;
        }
        const int dx = k.key == Key::Right ? 1 : k.key == Key::Left ? -1 : 0;
        const int dy = k.key == Key::Up ? 1 : k.key == Key::Down ? -1 : 0;
        if (Button* to = towards(r, *from, dx, dy)) show(to);
    }
    keys.swap(left);
    layerButtons_.clear();
}

}  // namespace eng
