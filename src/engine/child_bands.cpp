#include "engine/child_bands.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace eng {

namespace {
constexpr float kBandHeight = 128;  // canvas units: a board row crosses one or two
constexpr int kMaxSpan = 32;        // bands listed per child before it counts as wide
// Bounds are compared with the hit test's own sums done another way round: a margin
// keeps a point on an edge a candidate.
constexpr float kMargin = 1;

// The rectangle a subtree covers, shown or not, in the frame `pos` and `scale` are in.
void cover(const GameObject& o, Vec3 pos, float scale, Rect& out) {
    const float w = o.size.x * scale, h = o.size.y * scale;
    const Rect r{pos.x - w / 2, pos.y - h / 2, w, h};
    const float x0 = std::min(out.x, r.x), y0 = std::min(out.y, r.y);
    const float x1 = std::max(out.x + out.w, r.x + r.w), y1 = std::max(out.y + out.h, r.y + r.h);
    out = {x0, y0, x1 - x0, y1 - y0};
    for (const GameObject* c : o.children()) cover(*c, pos + c->localPosition * scale, scale * c->scale, out);
}

int bandOf(float y) { return static_cast<int>(std::floor(y / kBandHeight)); }
}  // namespace

ChildBands::ChildBands(GameObject& owner) : owner_(owner) {
    for (GameObject* c : owner.children()) dirty(*c);
}

void ChildBands::dirty(GameObject& child) {
    if (child.bandDirty_) return;
    child.bandDirty_ = true;
    dirty_.push_back(&child);
}

void ChildBands::removed(GameObject& child) {
    unplace(child);
    if (child.bandDirty_) {
        std::erase(dirty_, &child);
        child.bandDirty_ = false;
    }
}

void ChildBands::unplace(GameObject& child) {
    if (!child.inBands_) return;
    child.inBands_ = false;
    if (child.bandHi_ - child.bandLo_ >= kMaxSpan) {
        std::erase(wide_, &child);
        return;
    }
    for (int b = child.bandLo_; b <= child.bandHi_; ++b) {
        auto it = bands_.find(b);
        if (it == bands_.end()) continue;
        std::erase(it->second, &child);
        if (it->second.empty()) bands_.erase(it);
    }
}

void ChildBands::place(GameObject& child) {
    unplace(child);
    Rect r{child.localPosition.x, child.localPosition.y, 0, 0};
    cover(child, child.localPosition, child.scale, r);
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) {
        r = {-1e30f, -1e30f, 2e30f, 2e30f};  // nowhere in particular: looked at always
    }
    child.bandBounds_ = {r.x - kMargin, r.y - kMargin, r.w + 2 * kMargin, r.h + 2 * kMargin};
    const Rect& b = child.bandBounds_;
    const float lo = std::max(b.y, -1e9f), hi = std::min(b.y + b.h, 1e9f);
    child.bandLo_ = bandOf(lo);
    child.bandHi_ = bandOf(hi);
    child.inBands_ = true;
    if (child.bandHi_ - child.bandLo_ >= kMaxSpan) {
        wide_.push_back(&child);
        return;
    }
    for (int band = child.bandLo_; band <= child.bandHi_; ++band) bands_[band].push_back(&child);
}

const std::vector<GameObject*>& ChildBands::near(Vec2 local) {
    for (GameObject* c : dirty_) {
        c->bandDirty_ = false;
        if (c->parent() == &owner_) place(*c);
    }
    dirty_.clear();
    found_.clear();
    auto take = [&](const std::vector<GameObject*>& list) {
        for (GameObject* c : list)
            if (c->bandBounds_.contains(local.x, local.y)) found_.push_back(c);
    };
    if (std::isfinite(local.y)) {
        auto it = bands_.find(bandOf(std::clamp(local.y, -1e9f, 1e9f)));
        if (it != bands_.end()) take(it->second);
    }
    take(wide_);
    std::sort(found_.begin(), found_.end(),
              [](const GameObject* a, const GameObject* b) { return a->siblingIndex() < b->siblingIndex(); });
    return found_;
}

}  // namespace eng
