#include "engine/ui.h"

#include <algorithm>
#include <string_view>

#include "engine/backend.h"
#include "engine/child_bands.h"
#include "engine/world.h"

namespace eng {

void Image::draw(Renderer& r, const Rect& px, float) {
    if (color.a == 0) return;
    Rect dst = px;
    if (preserveAspect && dst.w != dst.h) {
        float side = std::min(dst.w, dst.h);
        dst = {dst.x + (dst.w - side) / 2, dst.y + (dst.h - side) / 2, side, side};
    }
    r.drawImage(sprite.get(), dst, color, fill_);
}

void Image::setFillAmount(float f) {
    f = f < 0 ? 0 : (f > 1 ? 1 : f);
    if (f == fill_) return;
    fill_ = f;
    world().markScreenChanged();
}

void Text::draw(Renderer& r, const Rect& px, float pixelScale) {
    if (text.empty() || color.a == 0) return;
    TextStyle s = style;
    s.color = {static_cast<uint8_t>(style.color.r * color.r / 255),
               static_cast<uint8_t>(style.color.g * color.g / 255),
               static_cast<uint8_t>(style.color.b * color.b / 255),
               static_cast<uint8_t>(style.color.a * color.a / 255)};
    // A larger text size is asked for here, where every label is laid out; its designed
    // size is the floor it may shrink back to inside its box.
    const float k = std::max(1.0f, world().textScale.value());
    s.heightFloor = std::min(s.heightFloor, 1.0f / k);
    r.drawText(text, px, s, style.size * k * pixelScale);
}

void Button::click() {
    // Listeners captured first: a listener may add or clear others.
    auto listeners = onClick;
    for (auto& fn : listeners) fn();
}

void Button::refuse() {
    auto listeners = onRefused;
    for (auto& fn : listeners) fn();
}

void Layout::Awake() { world().registerLayout(this); }
void Layout::OnDestroy() { world().unregisterLayout(this); }

namespace {
// Puts a laid-out child in its place, telling the measures kept of its parent only
// when that moves it.
void putChild(GameObject& c, float x, float y, Vec2 cellSize) {
    const Vec2 size = cellSize.x > 0 ? cellSize : c.size();
    const Vec3 p = c.localPosition();
    c.setLocalPosition({x, y, p.z});
    c.setSize(size);
}
}  // namespace

void GridLayout::apply() {
    int k = 0;
    int cols = std::max(1, columns);
    for (GameObject* c : gameObject().children()) {
        if (!c->activeSelf()) continue;
        putChild(*c, startX + (k % cols) * pitchX, startY - (k / cols) * pitchY, cellSize);
        ++k;
    }
}

void HorizontalLayout::apply() {
    int k = 0;
    for (GameObject* c : gameObject().children()) {
        if (!c->activeSelf()) continue;
        putChild(*c, startX + k * pitch, y, cellSize);
        ++k;
    }
}

void ScrollView::Awake() { world().registerScroll(this); }
void ScrollView::OnDestroy() { world().unregisterScroll(this); }

void ScrollView::scrollBy(float dy) {
    world().markScreenChanged();
    offset_ += dy;
    userScrolled_ = true;
    apply();
}

// Lowest and highest edge of the content's shown children, in the content's local frame.
static void extent(const GameObject& o, float& lo, float& hi) {
    for (const GameObject* c : o.children()) {
        if (!c->activeSelf() || c->size().y <= 0 ||
            std::string_view(c->tag()) == std::string_view("ScrollIgnore"))
            continue;
        float h = c->size().y * c->scale() / 2;
        lo = std::min(lo, c->localPosition().y - h);
        hi = std::max(hi, c->localPosition().y + h);
    }
}

void ScrollView::apply() {
    GameObject* c = content.get();
    if (!c) return;
    float view = gameObject().size().y;
    if (c->bands_ || c->children().size() >= ChildBands::kMinChildren) {
        // Many children: the content keeps its extent child by child as they change.
        if (!c->bands_) c->bands_ = std::make_unique<ChildBands>(*c);
        float l, h;
        c->bands_->extent(l, h);
        measuredLo_ = std::min(1e9f, l);
        measuredHi_ = std::max(-1e9f, h);
        measured_ = {};
    } else if (c->id() != measured_ || c->descendantsVersion() != measuredVersion_) {
        // The children are measured again only after one of them changed.
        measuredLo_ = 1e9f;
        measuredHi_ = -1e9f;
        extent(*c, measuredLo_, measuredHi_);
        measured_ = c->id();
        measuredVersion_ = c->descendantsVersion();
    }
    float lo = measuredLo_, hi = measuredHi_;
    if (lo > hi) return;
    lo -= padding;
    hi += padding;
    // Offset 0 puts the lowest content at the bottom edge of the view.
    // The content sits in the view's frame at the view's centre when its offset is 0.
    float bottomAligned = -view / 2 - lo * c->scale();
    maxOffset_ = std::max(0.0f, (hi - lo) - view);
    if (!userScrolled_ && stickToBottom) offset_ = 0;
    offset_ = std::clamp(offset_, 0.0f, maxOffset_);
    const float y = maxOffset_ == 0 ? -(lo + hi) / 2  // content that fits is centred in the view
                                    : bottomAligned - offset_;
    const Vec3 p = c->localPosition();
    c->setLocalPosition({p.x, y, p.z});
}

}  // namespace eng
