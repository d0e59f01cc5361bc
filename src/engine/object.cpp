/*
 * Keeps the tree of screen objects consistent while objects are shown, hidden, reordered, moved to
 * other parents or given components. Changes travel two ways: refreshShown carries visibility down
 * to the children, and touched carries news of a changed measure up to every container above.
 * Whatever alters the picture also marks the world's screen as changed. World positions and scales
 * are not stored but worked out from the parent chain at each call. Delayed calls and coroutines
 * are passed on to the world together with the component that asked.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/child_bands.h"
#include "engine/log.h"
#include "engine/world.h"

namespace eng {

// The owner is set in attach, after the constructor has run, so a component's constructor must not
// call this.
World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    owner_->world().markScreenChanged();
    // Compared before and after because the flag alone doesn't decide: under a hidden object both
    // are false and no hook runs.
    bool was = isActiveAndEnabled();
    enabled_ = on;
    bool now = isActiveAndEnabled();
    if (was && !now) OnDisable();
    if (!was && now) OnEnable();
}

void Component::Invoke(const std::string& name, std::function<void()> fn, float seconds) {
    world().invoke(*this, name, std::move(fn), seconds);
}
void Component::CancelInvoke(const std::string& name) { world().cancelInvoke(*this, name); }
bool Component::IsInvoking(const std::string& name) const { return world().isInvoking(*this, name); }
void Component::StartCoroutine(Task task) { world().startCoroutine(*this, std::move(task)); }

// Defined here, where ChildBands is a complete type; the header only declares it, and the
// unique_ptr to it needs the full type to delete it.
GameObject::~GameObject() = default;

void GameObject::markChanged() const { world_->markScreenChanged(); }

void GameObject::setTag(std::string tag) {
    if (tag_ == tag) return;
    tag_ = std::move(tag);
    touched();
}

// At each level the parent's count goes up and the child on the path, not the object that changed,
// is marked in that parent's rows. The object's own count stays as it is, since it covers only
// what lies below.
void GameObject::touched() {
    for (GameObject* o = this; o->parent_; o = o->parent_) {
        ++o->parent_->descendantsVersion_;
        if (o->parent_->bands_) o->parent_->bands_->dirty(*o);
    }
}

// Needs active_ and parent_ to hold their new values already.
void GameObject::refreshShown() {
    const bool now = active_ && (!parent_ || parent_->shown_);
    if (now == shown_) return;  // the subtree below follows this object alone
    shown_ = now;
    for (GameObject* c : children_) c->refreshShown();
}

void GameObject::collectActive(std::vector<std::pair<Component*, bool>>& out) const {
    for (auto& c : components_) out.emplace_back(c.get(), c->isActiveAndEnabled());
    for (auto* ch : children_) ch->collectActive(out);
}

void GameObject::setActive(bool on) {
    if (active_ == on) return;
    // Taken before the flag flips, and as a separate list, so hooks that add components or
    // children don't disturb the loop that calls them.
    std::vector<std::pair<Component*, bool>> before;
    collectActive(before);
    active_ = on;
    refreshShown();
    touched();  // a scroll view measures its shown children
    // Under a hidden parent nothing on screen changes.
    if (!parent_ || parent_->activeInHierarchy()) markChanged();
    if (on) world_->forgetLookups();
    for (auto& [c, was] : before) {
        bool now = c->isActiveAndEnabled();
        if (was && !now) c->OnDisable();
        if (!was && now) c->OnEnable();
    }
}

GameObject* GameObject::child(int i) const {
    if (i < 0 || i >= childCount()) {
        Log::error("Child index " + std::to_string(i) + " out of range on '" + name + "'");
        return nullptr;
    }
    return children_[i];
}

GameObject* GameObject::findChild(const std::string& childName) const {
    for (auto* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

// "Image/Star1" looks up "Image" here, then "Star1" below it. An empty path or a trailing slash
// searches for a child with an empty name. The first step always goes to a child, so the object
// itself is never the answer.
GameObject* GameObject::findPath(const std::string& path) const {
    const GameObject* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        cur = cur->findChild(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(cur);
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots();
    const int n = static_cast<int>(list.size());
    const int hint = siblingHint_;
    if (hint >= 0 && hint < n && list[hint] == this) return hint;
    // A sibling's move shifts the ones in between by a place without telling them:
    // look near where this one was first.
    int found = -1;
    // Both sides are checked against both bounds because the hint may lie past the end of a list
    // that has shrunk: with hint 20 and 10 entries, the first valid place is 9, at distance 11.
    for (int d = 1; d <= kNearHint && found < 0; ++d) {
        if (hint - d >= 0 && hint - d < n && list[hint - d] == this)
            found = hint - d;
        else if (hint + d >= 0 && hint + d < n && list[hint + d] == this)
            found = hint + d;
    }
    if (found < 0) {
        auto it = std::find(list.begin(), list.end(), this);
        // Zero here can also mean "not in the list", which is why setSiblingIndex checks the entry
        // before it moves anything.
        if (it == list.end()) return 0;
        found = static_cast<int>(it - list.begin());
    }
    siblingHint_ = found;
    return found;
}

void GameObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    const int n = static_cast<int>(list.size());
    const int from = siblingIndex();
    if (from >= n || list[from] != this) return;
    const int to = std::clamp(index, 0, n - 1);
    if (to == from) return;
    // Only the siblings in between shift by one: a short move stays short in a long list.
    // They are not told (a column of a tall board moving would write to every tile
    // between): each finds its new place near its old one when asked.
    if (to > from)
        std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
    else
        std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
    siblingHint_ = to;
    markChanged();
}

// The huge index is clamped to the last place.
void GameObject::setAsLastSibling() { setSiblingIndex(1 << 30); }

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    // Refuses a cycle before anything has changed; the upward walks in this class would never end
    // in one.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::error("Cannot parent '" + name + "' under its own descendant");
            return;
        }
    // Read while the old parent is still linked, since both values come from the parent chain.
    Vec3 wp = worldPosition();
    float ws = worldScale();
    auto& oldList = parent_ ? parent_->children_ : world_->roots_;
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    if (parent_) {
        if (parent_->bands_) parent_->bands_->removed(*this);
        parent_->touched();
        // touched() on the old parent counts only in the containers above it, so its own count is
        // raised here.
        ++parent_->descendantsVersion_;
    }
    parent_ = newParent;
    refreshShown();
    auto& newList = parent_ ? parent_->children_ : world_->roots_;
    newList.push_back(this);
    siblingHint_ = static_cast<int>(newList.size()) - 1;
    markChanged();
    if (keepWorldPosition) {
        float ps = parent_ ? parent_->worldScale() : 1.0f;
        // A world scale of 2 under a parent at 4 becomes a local 0.5. A parent scaled to zero
        // can't be divided by, so the world value is stored as it is.
        setScale(ps != 0 ? ws / ps : ws);
        setWorldPosition(wp);
    }
    // Tells the new containers even when no setter ran or none of them found a changed value.
    touched();
}

float GameObject::worldScale() const {
    float s = scale();
    for (const GameObject* p = parent_; p; p = p->parent_) s *= p->scale();
    return s;
}

// The offset is scaled by the parents, not by the object's own scale: local x 10 under a parent at
// 100 with world scale 2 gives 120. Every level walks the chain again for its scale, so the cost
// grows faster than the depth.
Vec3 GameObject::worldPosition() const {
    if (!parent_) return localPosition();
    return parent_->worldPosition() + localPosition() * parent_->worldScale();
}

void GameObject::setWorldPosition(Vec3 p) {
    markChanged();
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    float ps = parent_->worldScale();
    // The reverse of worldPosition: (120 - 100) / 2 gives local x 10 again.
    Vec3 rel = p - parent_->worldPosition();
    setLocalPosition(ps != 0 ? rel * (1.0f / ps) : rel);
    touched();
}

Rect GameObject::worldRect() const {
    Vec3 c = worldPosition();
    float s = worldScale();
    float w = size().x * s, h = size().y * s;
    // The position is the centre, so half the scaled size comes off: centre 10,20 with size 40 x
    // 20 at scale 0.5 gives corner 0,15 and size 20 x 10.
    return {c.x - w / 2, c.y - h / 2, w, h};
}

Component* GameObject::attach(std::unique_ptr<Component> c, bool wantsStart, bool wantsUpdate) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    // The kind is read only this once, so it must be set by the time the constructor ends.
    if (raw->kind_ == Component::kGraphic || raw->kind_ == Component::kScrollView ||
        raw->kind_ == Component::kClip)
        visuals_.push_back(raw);
    // Misses are remembered too, and an old one would hide the new component.
    for (Lookup& l : lookups_) l = {};
    markChanged();
    // Comes last, so the world meets a component that already has its owner and its place in the
    // lists.
    world_->onAttach(raw, wantsStart, wantsUpdate);
    return raw;
}

}  // namespace eng
