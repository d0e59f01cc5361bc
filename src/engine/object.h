// Screen objects, components and weak handles.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/drawn.h"
#include "engine/types.h"

namespace eng {

class World;
class GameObject;
class Component;
class ChildBands;
struct Task;

// Index and generation into the world's object table; a stale id reads as gone.
struct ObjectId {
    uint32_t index = UINT32_MAX;
    uint32_t gen = 0;
    uint32_t world = 0;  // the world that made it: a handle kept past its world reads empty
    constexpr bool operator==(const ObjectId&) const = default;
};

// Which generation each object slot of the running world holds, kept by that world:
// every handle read asks, so the answer is inline and touches one small table.
struct LiveObjects {
    const uint32_t* gens = nullptr;
    size_t size = 0;
    uint32_t world = 0;
};
inline LiveObjects currentLive;

// Is the object behind `id` still there (in the current world)?
inline bool isAlive(ObjectId id) {
    const LiveObjects& l = currentLive;
    return id.world == l.world && id.index < l.size && l.gens[id.index] == id.gen;
}

// A weak reference to an object or a component: reads empty once the object is gone.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p);  // defined below
    T* get() const { return ptr_ && isAlive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    ObjectId id_;
    T* ptr_ = nullptr;
};
using ObjectRef = Handle<GameObject>;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    World& world() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and the object shown with all its parents.
    bool isActiveAndEnabled() const;

    // Lifecycle hooks, called by the world.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A trigger volume on this object began to touch one on `other` (physics.h).
    virtual void OnTriggerEnter(GameObject& other) {}

    // Delayed call on scaled time; dies with this component.
    void Invoke(const std::string& name, std::function<void()> fn, float seconds);
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;
    // Starts a timed sequence owned by this component; it runs to its first wait at once.
    void StartCoroutine(Task task);

    // Motion that only decorates (a drifting leaf, a background particle): what its
    // update or tween changes may be shown at the world's ambient frame rate rather
    // than on the next frame (World::setAmbientFrameRate). Anything else it changes
    // (hiding an object, sounds) happens as usual.
    void setAmbient(bool on) { ambient_ = on; }
    bool ambient() const { return ambient_; }

    // What the render and hit-test walks need to know, set by the widget base classes
    // so those walks never ask the type system.
    enum Kind : uint8_t { kPlain = 0, kGraphic = 1, kScrollView = 2, kButton = 4, kClip = 8 };
    uint8_t kind() const { return kind_; }

protected:
    Component() = default;
    uint8_t kind_ = kPlain;

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool wantsStart_ = false;
    bool wantsUpdate_ = false;
    bool dead_ = false;  // destroyed; its pointer leaves the world's lists at compaction
    bool ambient_ = false;
    uint32_t allAt_ = 0;  // its place in the world's list of every component
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return *world_; }
    ObjectId id() const { return id_; }

    std::string name;
    // "ScrollIgnore" leaves the object out of its parent's measures.
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);

    bool activeSelf() const { return active_; }
    // Kept as objects are shown, hidden and moved: asked of every updating component
    // each frame, it walks no parents.
    bool activeInHierarchy() const { return shown_; }
    void setActive(bool on);

    GameObject* parent() const { return parent_; }
    // Children in sibling order; a destroyed child stays here until the end of the frame.
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int i) const;
    // Direct child by name, inactive ones included; null when none.
    GameObject* findChild(const std::string& childName) const;
    // Path of names below this object ("Image/Star1"); null when a step is missing.
    GameObject* findPath(const std::string& path) const;

    // Constant time while the sibling list has not changed around this object.
    int siblingIndex() const;
    // Clamped to 0 .. siblings - 1.
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setParent(GameObject* newParent, bool keepWorldPosition = true);

    // What shows and what a container measures of its children: each setter marks the
    // screen changed and tells the containers above (touched) when the value changes.
    // Positions: y up, centre of the canvas at 0,0. Local is relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Vec2 size() const { return size_; }  // canvas units, before scale
    void setSize(Vec2 s);
    float scale() const { return scale_; }  // uniform local scale
    void setScale(float s);
    // Recomputed from the parent chain: game code may move any object at any time.
    // The render and hit-test walks carry the parents' transform down instead.
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);
    float worldScale() const;
    // Canvas-space rectangle (lower-left corner, y up).
    Rect worldRect() const;
    // Says that this object changed in a way its containers measure. A tall container
    // keeps measures of its children (a scroll view's extent, the rows a hit test looks
    // in) and takes them again only when told: every setter above tells it.
    void touched();
    uint64_t descendantsVersion() const { return descendantsVersion_; }

    // Roots draw in ascending order (ads above everything, for example).
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }
    bool dontDestroyOnLoad = false;
    bool destroyPending() const { return destroyPending_; }

    template <class T, class... Args>
    T* addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    GameObject() = default;
    Component* attach(std::unique_ptr<Component> c, bool wantsStart, bool wantsUpdate);
    void collectActive(std::vector<std::pair<Component*, bool>>& out) const;

    // Remembers the last few component look-ups by type (misses too): components are
    // only ever added, so a look-up stays right until the next attach.
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;
    };
    static constexpr int kLookups = 8;  // room for every kind a tile is asked for
    mutable Lookup lookups_[kLookups];
    mutable uint8_t nextLookup_ = 0;
    void remember(const std::type_info* type, void* found) const {
        lookups_[nextLookup_] = {type, found};
        nextLookup_ = static_cast<uint8_t>((nextLookup_ + 1) % kLookups);
    }
    void markChanged() const;

    friend class ChildBands;
    friend class ScrollView;
    DrawnVec3 localPosition_;
    DrawnVec2 size_;
    Drawn<float> scale_{1.0f};
    Drawn<int> sortOrder_{0};
    std::string tag_;
    World* world_ = nullptr;
    ObjectId id_;
    // Counts changes below this object (touched() on a descendant), for the measures
    // kept of its children.
    uint64_t descendantsVersion_ = 0;
    // The rows of a container with many children, for hit tests (made on first use).
    std::unique_ptr<ChildBands> bands_;
    // This object's place in its parent's rows.
    Rect bandBounds_;
    int bandLo_ = 0, bandHi_ = -1;
    bool inBands_ = false, bandDirty_ = false, bandWide_ = false;
    // This object's part of its parent's extent (see ChildBands::extent).
    float extentLo_ = 0, extentHi_ = 0;
    bool inExtent_ = false, extentDirty_ = false;
    mutable int siblingHint_ = 0;
    static constexpr int kNearHint = 16;  // places either side of the hint looked at first
    bool active_ = true;
    bool shown_ = true;  // active, with all parents
    // Takes shown_ again from active_ and the parent's, and down the subtree where it changed.
    void refreshShown();
    bool destroyPending_ = false;
    double destroyAt_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // The drawn and clipping components, in attach order: what the render and hit-test
    // walks look at, without touching the others.
    std::vector<Component*> visuals_;
};

inline bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

inline void GameObject::setLocalPosition(Vec3 p) {
    if (localPosition_ == p) return;
    localPosition_ = p;
    touched();
}

inline void GameObject::setSize(Vec2 s) {
    if (size_.x == s.x && size_.y == s.y) return;
    size_ = s;
    touched();
}

inline void GameObject::setScale(float s) {
    if (scale_ == s) return;
    scale_ = s;
    touched();
}

// The component as a T, or null. A kind of component once found not to be a T is not
// cast again: an object's first look-up for a type would otherwise ask the type system
// about each component before it in turn (a tile's tween, behind its image, record and
// button). What it remembers are facts about types, the same in every run.
template <class T>
T* componentAs(Component* c) {
    const std::type_info* exact = &typeid(*c);
    if constexpr (std::is_base_of_v<Component, T>)
        if (exact == &typeid(T)) return static_cast<T*>(c);
    thread_local std::vector<const std::type_info*> notA;
    for (const std::type_info* n : notA)
        if (n == exact) return nullptr;
    T* t = dynamic_cast<T*>(c);
    if (!t && notA.size() < 64) notA.push_back(exact);
    return t;
}

template <class T>
Handle<T>::Handle(T* p) : ptr_(p) {
    if (!p) return;
    if constexpr (std::is_base_of_v<GameObject, T>) {
        id_ = p->id();
    } else {
        id_ = p->gameObject().id();
    }
}

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    // A component takes part in the start and update passes only when it overrides them.
    constexpr bool wantsStart = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
    constexpr bool wantsUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    return static_cast<T*>(attach(std::make_unique<T>(std::forward<Args>(args)...), wantsStart, wantsUpdate));
}

template <class T>
T* GameObject::getComponent() const {
    const std::type_info* type = &typeid(T);
    for (const Lookup& l : lookups_)
        if (l.type == type) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (auto& c : components_)
        if (auto* t = componentAs<T>(c.get())) {
            found = t;
            break;
        }
    remember(type, found);
    return found;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace eng
