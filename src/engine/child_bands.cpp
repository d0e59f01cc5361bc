/*
 * Sorts a container's children into horizontal bands and keeps the vertical extent of their own
 * rectangles, both lazily. A touched child is only queued by dirty(); near() and crossing() first
 * place the queued ones, while extent() works through a queue of its own. The flags, band numbers
 * and edges recorded for a child live in the child itself, and taking it out again relies on them.
 * A child must therefore go through removed() when it leaves.
 */
#include "engine/child_bands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/object.h"

namespace eng {

namespace {
constexpr float kBandHeight = 128;  // canvas units: a board row crosses one or two
constexpr int kMaxSpan = 32;        // bands listed per child before it counts as wide
constexpr int kMaxBands = 1 << 14;  // a child beyond this table's reach counts as wide
// Bounds are compared with the hit test's own sums done another way round: a margin
// keeps a point on an edge a candidate.
constexpr float kMargin = 1;

// The rectangle a subtree covers, shown or not, in the frame `pos` and `scale` are in.
void cover(const GameObject& o, Vec3 pos, float scale, Rect& out) {
    // The rectangle is centred on `pos`. A child's offset grows with its parent's scale: under
    // scale 2, a child at 10 with scale 0.5 lies 20 away and is measured at scale 1.
    const float w = o.size().x * scale, h = o.size().y * scale;
    const Rect r{pos.x - w / 2, pos.y - h / 2, w, h};
    const float x0 = std::min(out.x, r.x), y0 = std::min(out.y, r.y);
    const float x1 = std::max(out.x + out.w, r.x + r.w), y1 = std::max(out.y + out.h, r.y + r.h);
    out = {x0, y0, x1 - x0, y1 - y0};
    for (const GameObject* c : o.children())
        cover(*c, pos + c->localPosition() * scale, scale * c->scale(), out);
}

// Rounds down rather than toward zero, so bands stay equally tall below 0: y = 127 gives band 0, y
// = 128 band 1 and y = -1 band -1.
int bandOf(float y) { return static_cast<int>(std::floor(y / kBandHeight)); }

constexpr float kInf = std::numeric_limits<float>::infinity();

// A child's own part of the extent: +inf / -inf for what takes no part (a NaN edge
// included, as a min or max over it would skip it).
void ownExtent(const GameObject& c, float& lo, float& hi) {
    lo = kInf;
    hi = -kInf;
    if (!c.activeSelf() || c.size().y <= 0 || std::string_view(c.tag()) == std::string_view("ScrollIgnore"))
        return;
    const float h = c.size().y * c.scale() / 2;
    const float l = c.localPosition().y - h, u = c.localPosition().y + h;
    if (!std::isnan(l)) lo = l;
    if (!std::isnan(u)) hi = u;
}
}  // namespace

ChildBands::ChildBands(GameObject& owner) : owner_(owner) {
    for (GameObject* c : owner.children()) dirty(*c);
}

// The flags keep a child from being queued twice, however often it moves between look-ups. There
// are two queues because the look-ups and extent() empty them at different times.
void ChildBands::dirty(GameObject& child) {
    if (!child.bandDirty_) {
        child.bandDirty_ = true;
        dirty_.push_back(&child);
    }
    if (!child.extentDirty_) {
        child.extentDirty_ = true;
        extentDirty_.push_back(&child);
    }
}

void ChildBands::removed(GameObject& child) {
    unplace(child);
    if (child.bandDirty_) {
        std::erase(dirty_, &child);
        child.bandDirty_ = false;
    }
    if (child.extentDirty_) {
        std::erase(extentDirty_, &child);
        child.extentDirty_ = false;
    }
    dropExtent(child);
}

void ChildBands::takeExtent(GameObject& child) {
    ownExtent(child, child.extentLo_, child.extentHi_);
    child.inExtent_ = true;
    // A new end starts its count at 0 and the next line counts this child: with lo_ 10 held by
    // three children, one arriving at 5 makes lo_ 5 and atLo_ 1.
    if (child.extentLo_ < lo_) lo_ = child.extentLo_, atLo_ = 0;
    if (child.extentLo_ == lo_) ++atLo_;
    if (child.extentHi_ > hi_) hi_ = child.extentHi_, atHi_ = 0;
    if (child.extentHi_ == hi_) ++atHi_;
}

void ChildBands::dropExtent(GameObject& child) {
    if (!child.inExtent_) return;
    child.inExtent_ = false;
    // Once the last child at an end has gone, the next one inward is unknown, so the next extent()
    // measures them all.
    if (child.extentLo_ == lo_ && --atLo_ == 0) extentKnown_ = false;
    if (child.extentHi_ == hi_ && --atHi_ == 0) extentKnown_ = false;
}

void ChildBands::measureAll() {
    for (GameObject* c : extentDirty_) c->extentDirty_ = false;
    extentDirty_.clear();
    lo_ = kInf;
    hi_ = -kInf;
    atLo_ = atHi_ = 0;
    for (GameObject* c : owner_.children()) takeExtent(*c);
    extentKnown_ = true;
}

void ChildBands::extent(float& lo, float& hi) {
    if (extentKnown_) {
        for (GameObject* c : extentDirty_) {
            c->extentDirty_ = false;
            if (c->parent() != &owner_) continue;
            // The new part first, so a child that stays at an end keeps it.
            const float oldLo = c->extentLo_, oldHi = c->extentHi_;
            const bool was = c->inExtent_;
            takeExtent(*c);
            if (was) {
                // Takes back the child's old part. With two children at 0, moving one to 50 leaves
                // atLo_ at 1 and lo_ stands; moving the other too brings it to 0 and forces a full
                // measure.
                if (oldLo == lo_ && --atLo_ == 0) extentKnown_ = false;
                if (oldHi == hi_ && --atHi_ == 0) extentKnown_ = false;
            }
        }
        extentDirty_.clear();
    }
    if (!extentKnown_) measureAll();
    lo = lo_;
    hi = hi_;
}

std::vector<GameObject*>* ChildBands::band(int b) {
    if (bands_.empty()) firstBand_ = b;
    const long long i = static_cast<long long>(b) - firstBand_;
    if (i < 0) {
        if (static_cast<long long>(bands_.size()) - i > kMaxBands) return nullptr;
        // Grows the table at the front: with firstBand_ 10 and four bands, asking for band 7 gives
        // i = -3, so three empty bands go in and firstBand_ becomes 7. Children record band
        // numbers, not table positions, so theirs stay right.
        bands_.insert(bands_.begin(), static_cast<size_t>(-i), {});
        firstBand_ = b;
        return &bands_.front();
    }
    if (i >= static_cast<long long>(bands_.size())) {
        if (i >= kMaxBands) return nullptr;
        bands_.resize(static_cast<size_t>(i) + 1);
    }
    return &bands_[static_cast<size_t>(i)];
}

void ChildBands::unplace(GameObject& child) {
    if (!child.inBands_) return;
    child.inBands_ = false;
    if (child.bandWide_) {
        std::erase(wide_, &child);
        return;
    }
    // The order inside a band does not matter: a look-up sorts what it finds.
    for (int b = child.bandLo_; b <= child.bandHi_; ++b) {
        auto& list = bands_[static_cast<size_t>(b - firstBand_)];
        auto it = std::find(list.begin(), list.end(), &child);
        if (it == list.end()) continue;
        *it = list.back();
        list.pop_back();
    }
}

void ChildBands::place(GameObject& child) {
    // Must come first: it reads the old band range and wide flag, which the lines below overwrite.
    unplace(child);
    Rect r{child.localPosition().x, child.localPosition().y, 0, 0};
    cover(child, child.localPosition(), child.scale(), r);
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) {
        r = {-1e30f, -1e30f, 2e30f, 2e30f};  // nowhere in particular: looked at always
    }
    child.bandBounds_ = {r.x - kMargin, r.y - kMargin, r.w + 2 * kMargin, r.h + 2 * kMargin};
    const Rect& b = child.bandBounds_;
    const float lo = std::max(b.y, -1e9f), hi = std::min(b.y + b.h, 1e9f);
    child.bandLo_ = bandOf(lo);
    child.bandHi_ = bandOf(hi);
    child.inBands_ = true;
    // The span is tested first, so a child spanning too many bands does not grow the table. Bands
    // 0 to 31 are listed, 0 to 32 count as wide. Asking for both end bands makes those between
    // exist as well, which the loop below needs.
    child.bandWide_ =
        child.bandHi_ - child.bandLo_ >= kMaxSpan || !band(child.bandLo_) || !band(child.bandHi_);
    if (child.bandWide_) {
        wide_.push_back(&child);
        return;
    }
    for (int b = child.bandLo_; b <= child.bandHi_; ++b)
        bands_[static_cast<size_t>(b - firstBand_)].push_back(&child);
}

void ChildBands::placeDirty() {
    for (GameObject* c : dirty_) {
        c->bandDirty_ = false;
        if (c->parent() == &owner_) place(*c);
    }
    dirty_.clear();
}

const std::vector<GameObject*>& ChildBands::crossing(float top, float bottom) {
    placeDirty();
    found_.clear();
    auto take = [&](const std::vector<GameObject*>& list) {
        for (GameObject* c : list)
            if (c->bandBounds_.y <= bottom && c->bandBounds_.y + c->bandBounds_.h >= top) found_.push_back(c);
    };
    const float lo = std::clamp(top, -1e9f, 1e9f), hi = std::clamp(bottom, -1e9f, 1e9f);
    // Cut to the table: with firstBand_ 2, five bands and rows 0 to 700 (bands 0 to 5), first is 0
    // and last 3. Rows wholly outside leave first above last, and no band is read.
    const long long first = std::max<long long>(static_cast<long long>(bandOf(lo)) - firstBand_, 0),
                    last = std::min<long long>(static_cast<long long>(bandOf(hi)) - firstBand_,
                                               static_cast<long long>(bands_.size()) - 1);
    for (long long i = first; i <= last; ++i) take(bands_[static_cast<size_t>(i)]);
    take(wide_);
    // Sorting also brings the repeats of a child together, which std::unique needs.
    std::sort(found_.begin(), found_.end(),
              [](const GameObject* a, const GameObject* b) { return a->siblingIndex() < b->siblingIndex(); });
    // A child crossing several bands was taken from each.
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    return found_;
}

const std::vector<GameObject*>& ChildBands::near(Vec2 local) {
    placeDirty();
    found_.clear();
    auto take = [&](const std::vector<GameObject*>& list) {
        for (GameObject* c : list)
            if (c->bandBounds_.contains(local.x, local.y)) found_.push_back(c);
    };
    // Clamping does not remove a NaN, and casting one to int is undefined, so only the wide list
    // is tried then.
    if (std::isfinite(local.y)) {
        const long long i = static_cast<long long>(bandOf(std::clamp(local.y, -1e9f, 1e9f))) - firstBand_;
        if (i >= 0 && i < static_cast<long long>(bands_.size())) take(bands_[static_cast<size_t>(i)]);
    }
    // A child is either wide or listed once in a band, so nothing is found twice here.
    take(wide_);
    std::sort(found_.begin(), found_.end(),
              [](const GameObject* a, const GameObject* b) { return a->siblingIndex() < b->siblingIndex(); });
    return found_;
}

}  // namespace eng
