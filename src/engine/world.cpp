#include "engine/world.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/child_bands.h"
#include "engine/focus.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/text_field.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace eng {

namespace {
constexpr double kTimeEpsilon = 1e-6;
constexpr float kDragThreshold = 24.0f;  // canvas units before a press becomes a drag
}  // namespace

namespace {
std::atomic<uint32_t> lastWorldSerial{0};
}  // namespace

World::World(Backend& backend, KeyValueStore& store)
    : backend_(backend), store_(store), serial_(lastWorldSerial.fetch_add(1) + 1) {
    focus_ = std::make_unique<Focus>(*this);
    makeCurrent();
    time_.realtimeSinceStartup = backend_.realTime();
}

World::~World() {
    for (auto* r : std::vector<GameObject*>(roots_)) destroyNow(r);
    compactLists();
    for (auto& t : timers_)
        if (t.co) t.co.destroy();
    for (auto& t : endOfFrame_)
        if (t.co) t.co.destroy();
    if (current_ == this) {
        current_ = nullptr;
        currentLive = {};
        currentScreenChanged = nullptr;
    }
}

void World::makeCurrent() {
    current_ = this;
    currentScreenChanged = &screenChanged_;
    publishLive();
}

void World::publishLive() const {
    if (current_ == this) currentLive = {gens_.data(), gens_.size(), serial_};
}

World& World::current() {
    assert(current_ && "no world is running");
    return *current_;
}

// ---------------------------------------------------------------- objects

GameObject& World::newObject(const std::string& name, GameObject* parent) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
        gens_.push_back(1);
        publishLive();
    }
    slots_[index].reset(new GameObject());
    GameObject* o = slots_[index].get();
    o->world_ = this;
    o->id_ = {index, gens_[index], serial_};
    o->name = name;
    o->parent_ = parent;
    o->shown_ = !parent || parent->shown_;
    auto& siblings = parent ? parent->children_ : roots_;
    siblings.push_back(o);
    o->siblingHint_ = static_cast<int>(siblings.size()) - 1;
    o->touched();
    ++liveObjects_;
    screenChanged_ = true;
    return *o;
}

GameObject& World::createObject(const std::string& name, GameObject* parent) {
    return newObject(name, parent);
}

GameObject& World::instantiate(const Template& t, GameObject* parent) {
    ++building_;
    GameObject& root = newObject(t.name, parent);
    if (t.build) t.build(root);
    --building_;
    // Creation hooks run once the whole tree exists, before the caller goes on.
    if (building_ == 0) runAwakeQueue();
    return root;
}

void World::onAttach(Component* c, bool wantsStart, bool wantsUpdate) {
    c->wantsStart_ = wantsStart;
    c->wantsUpdate_ = wantsUpdate;
    c->allAt_ = static_cast<uint32_t>(all_.size());
    all_.push_back(c);
    if (wantsStart) starts_.push_back(c);
    if (wantsUpdate) updates_.push_back(c);
    if (building_ > 0) {
        awakeQueue_.push_back(c);
    } else {
        c->Awake();
        if (c->isActiveAndEnabled()) c->OnEnable();
    }
}

void World::runAwakeQueue() {
    // In the order the components were added; hooks may instantiate more.
    auto queue = std::move(awakeQueue_);
    awakeQueue_.clear();
    for (Component* c : queue) {
        if (c->dead_) continue;
        c->Awake();
        if (c->isActiveAndEnabled()) c->OnEnable();
    }
}

void World::destroy(GameObject* obj, float delay) {
    if (!obj || obj->destroyPending_) return;
    if (delay > 0) {
        double at = time_.time + delay;
        if (obj->destroyAt_ > 0 && obj->destroyAt_ <= at) return;
        bool queued = obj->destroyAt_ > 0;
        obj->destroyAt_ = at;
        if (!queued) delayedDestroy_.push_back(obj);
        return;
    }
    obj->destroyPending_ = true;
    destroyQueue_.push_back(obj);
}

GameObject* World::get(ObjectId id) const { return alive(id) ? slots_[id.index].get() : nullptr; }

static GameObject* findIn(GameObject* o, const std::string& name) {
    if (!o->activeSelf() || o->destroyPending()) return nullptr;
    if (o->name == name) return o;
    for (auto* c : o->children())
        if (auto* f = findIn(c, name)) return f;
    return nullptr;
}

GameObject* World::find(const std::string& name) const {
    for (auto* r : roots_)
        if (auto* f = findIn(r, name)) return f;
    return nullptr;
}

static void collectTagged(GameObject* o, const std::string& tag, std::vector<GameObject*>& out) {
    if (!o->activeSelf() || o->destroyPending()) return;
    if (o->tag() == tag) out.push_back(o);
    for (auto* c : o->children()) collectTagged(c, tag, out);
}

std::vector<GameObject*> World::findWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto* r : roots_) collectTagged(r, tag, out);
    return out;
}

void World::destroyNow(GameObject* obj, bool detach) {
    screenChanged_ = true;
    // Children first, last child first, while their parent still stands.
    while (!obj->children_.empty()) {
        GameObject* c = obj->children_.back();
        obj->children_.pop_back();
        destroyNow(c, false);
    }
    for (auto& c : obj->components_) c->OnDestroy();
    if (detach) {
        auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
        list.erase(std::remove(list.begin(), list.end(), obj), list.end());
        if (GameObject* p = obj->parent_) {
            if (p->bands_) p->bands_->removed(*obj);
            ++p->descendantsVersion_;
            p->touched();
        }
    }
    // Components are freed only after the world's lists have dropped them.
    for (auto& c : obj->components_) {
        c->dead_ = true;
        graveyard_.push_back(std::move(c));
    }
    const uint32_t index = obj->id_.index;
    ++gens_[index];
    freeSlots_.push_back(index);
    --liveObjects_;
    slots_[index].reset();
}

// ---------------------------------------------------------------- scenes

void World::registerScene(SceneDef def) {
    int n = def.number;
    scenes_[n] = std::move(def);
}

void World::loadScene(int number) {
    if (!scenes_.count(number)) {
        Log::error("No scene number " + std::to_string(number));
        return;
    }
    pendingScene_ = number;
}

void World::loadScene(const std::string& name) {
    for (auto& [n, d] : scenes_)
        if (d.name == name) {
            pendingScene_ = n;
            return;
        }
    Log::error("No scene named '" + name + "'");
}

void World::loadSceneNow(int number) {
    auto it = scenes_.find(number);
    if (it == scenes_.end()) {
        Log::error("No scene number " + std::to_string(number));
        return;
    }
    unloadScene();
    buildScene(it->second);
    screenChanged_ = true;
}

void World::unloadScene() {
    // Pending destructions of surviving objects stay queued; the rest go with the scene.
    std::vector<ObjectId> queued, delayed;
    for (auto* o : destroyQueue_) queued.push_back(o->id_);
    for (auto* o : delayedDestroy_) delayed.push_back(o->id_);
    for (auto* r : std::vector<GameObject*>(roots_))
        if (!r->dontDestroyOnLoad) destroyNow(r);
    destroyQueue_.clear();
    delayedDestroy_.clear();
    for (auto id : queued)
        if (GameObject* o = get(id)) destroyQueue_.push_back(o);
    for (auto id : delayed)
        if (GameObject* o = get(id)) delayedDestroy_.push_back(o);
    findCache_.clear();
    compactLists();
}

void World::buildScene(const SceneDef& def) {
    activeScene_ = def.name;
    activeSceneNumber_ = def.number;
    ++building_;
    def.build(*this);
    --building_;
    runAwakeQueue();
}

// ---------------------------------------------------------------- timers

void World::invoke(Component& owner, const std::string& name, std::function<void()> fn, double seconds) {
    Timer t;
    t.owner = Handle<Component>(&owner);
    t.ownerPtr = &owner;
    t.name = name;
    t.fn = std::move(fn);
    t.due = time_.time + seconds;
    timers_.push_back(std::move(t));
}

void World::cancelInvoke(Component& owner, const std::string& name) {
    for (auto& t : timers_)
        if (!t.co && t.ownerPtr == &owner && t.name == name) t.done = true;
}

bool World::isInvoking(const Component& owner, const std::string& name) const {
    for (auto& t : timers_)
        if (!t.co && !t.done && t.ownerPtr == &owner && t.name == name) return true;
    return false;
}

void World::startCoroutine(Component& owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return;
    Timer t;
    t.owner = Handle<Component>(&owner);
    t.ownerPtr = &owner;
    t.co = h;
    resume(t);
    if (t.co) {
        if (h.promise().wait == WaitKind::EndOfFrame)
            endOfFrame_.push_back(std::move(t));
        else
            timers_.push_back(std::move(t));
    }
}

void World::resume(Timer& t) {
    auto& p = t.co.promise();
    p.wait = WaitKind::None;
    p.externalDone.reset();
    t.co.resume();
    if (t.co.done()) {
        t.co.destroy();
        t.co = nullptr;
        t.done = true;
        return;
    }
    if (p.wait == WaitKind::Scaled) t.due = p.until;
    if (p.wait == WaitKind::Realtime) t.due = p.until;
}

bool World::coroutineReady(Timer& t, bool endOfFrame) const {
    auto& p = t.co.promise();
    switch (p.wait) {
        case WaitKind::Scaled:
            return time_.time + kTimeEpsilon >= t.due;
        case WaitKind::Realtime:
            return time_.realtimeSinceStartup + kTimeEpsilon >= t.due;
        case WaitKind::NextFrame:
            return true;
        case WaitKind::EndOfFrame:
            return endOfFrame;
        case WaitKind::External:
            return p.externalDone && *p.externalDone;
        case WaitKind::None:
            return true;
    }
    return true;
}

void WaitForSeconds::await_suspend(Task::Handle h) const {
    h.promise().wait = WaitKind::Scaled;
    h.promise().until = World::current().time().time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Task::Handle h) const {
    h.promise().wait = WaitKind::Realtime;
    h.promise().until = World::current().time().realtimeSinceStartup + seconds;
}

void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("A timed sequence failed: ") + e.what());
    } catch (...) {
        Log::error("A timed sequence failed");
    }
}

void World::runTimers() {
    // Captured before callbacks: anything scheduled now waits for the next frame.
    size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        Timer& t = timers_[i];
        if (t.done) continue;
        if (!t.owner) {  // the owner is gone: the call or sequence dies with it
            if (t.co) t.co.destroy();
            t.co = nullptr;
            t.done = true;
            continue;
        }
        if (t.co) {
            if (!coroutineReady(t, false)) continue;
            // Resumed from a local copy: the sequence may schedule more work and grow the list.
            Timer local = std::move(t);
            timers_[i].done = true;
            timers_[i].co = nullptr;
            Task::Handle h = local.co;
            resume(local);
            if (local.co && h.promise().wait == WaitKind::EndOfFrame)
                endOfFrame_.push_back(std::move(local));
            else if (local.co)
                timers_[i] = std::move(local);
        } else {
            if (time_.time + kTimeEpsilon < t.due) continue;
            t.done = true;
            auto fn = std::move(t.fn);
            fn();
        }
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.done; }),
                  timers_.end());
}

void World::runEndOfFrame() {
    auto list = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& t : list) {
        if (!t.owner) {
            if (t.co) t.co.destroy();
            continue;
        }
        Task::Handle h = t.co;
        resume(t);
        if (t.co) {
            if (h.promise().wait == WaitKind::EndOfFrame)
                endOfFrame_.push_back(std::move(t));  // the next frame's end
            else
                timers_.push_back(std::move(t));
        }
    }
}

// ---------------------------------------------------------------- frame

void World::step() {
    makeCurrent();
    double dt = backend_.frameDelta();
    frameStartReal_ = backend_.realTime();
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = holdScaledTime && holdScaledTime() ? 0 : dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup = backend_.realTime();
    ++time_.frameCount;

    processInput();
    runUpdates();
    for (auto& pump : pumps_) pump();
    runTimers();
    runTweens();
    runLayout();
    if (physics_) physics_->step();
    if (afterFrame) afterFrame();
    runEndOfFrame();
    runDestruction();
    if (pendingScene_ >= 0) {
        int n = pendingScene_;
        pendingScene_ = -1;
        unloadScene();
        buildScene(scenes_.at(n));
    }
    focus_->follow();
    store_.commit();
    presentedThisFrame_ = false;
    // The window asks too (uncovered, resized): that request is taken every frame.
    const bool changed = backend_.takeRedrawRequest() || screenChanged_;
    // Ambient motion alone waits for its frame, give or take a quarter of its period:
    // the loop's wake-ups (or the browser's animation frames) need not fall on it.
    const double early = frameStartReal_ - nextAmbient_, tolerance = 0.25 * ambientPeriod_;
    const bool ambientDue = ambientChanged_ && early >= -tolerance;
    screenChanged_ = false;
    if (backend_.renderer() && (changed || ambientDue)) {
        ambientChanged_ = false;  // drawn as it stands
        render();
        if (!firstPresentTime_) firstPresentTime_ = std::chrono::steady_clock::now();
        ++presentedFrames_;
        // A frame on time keeps the ambient frames a period apart on average; any other
        // (a change shown in between, a late one) counts the period from itself.
        nextAmbient_ = (std::abs(early) <= tolerance ? nextAmbient_ : frameStartReal_) + ambientPeriod_;
        if (changed) {
            presentedThisFrame_ = true;
            lastPresentReal_ = backend_.realTime();
        }
    }
}

template <class F>
void World::asAmbient(F&& fn) {
    changeMark_ = currentScreenChanged = &ambientChanged_;
    fn();
    changeMark_ = currentScreenChanged = &screenChanged_;
}

double World::idleWait(double framePeriod, double maxWait) const {
    const double untilTick = std::max(0.0, frameStartReal_ + framePeriod - backend_.realTime());
    // Anything that may change the picture on the next frame keeps the frame rate.
    bool busy = presentedThisFrame_ || screenChanged_ || !endOfFrame_.empty() || !destroyQueue_.empty() ||
                pendingScene_ >= 0 || !injected_.empty() || !pumps_.empty() || pointerDown_;
    // A start waits for its object to be shown: only one that runs next frame counts.
    for (size_t i = 0; i < starts_.size() && !busy; ++i)
        busy = starts_[i] && !starts_[i]->dead_ && !starts_[i]->started_ && starts_[i]->isActiveAndEnabled();
    // Only ambient tweens run (the rest have ended): they step as ambient motion does.
    for (size_t i = 0; i < tweens_.size() && !busy; ++i)
        busy = !tweens_[i] || (!paced(*tweens_[i].get()) && !stilled(*tweens_[i].get()));
    if (busy) return untilTick;
    double next = maxWait;
    bool polling = false, ambient = ambientChanged_;
    for (size_t i = 0; i < updates_.size() && !(polling && ambient); ++i) {
        const Component* c = updates_[i];
        if (!c || c->dead_ || !c->isActiveAndEnabled() || stilled(*c)) continue;
        (paced(*c) ? ambient : polling) = true;
    }
    if (polling) {
        // Code that runs every frame keeps the frame rate while it changes the screen;
        // once it has shown nothing new for a while it is asked less often. What it
        // shows next starts at most one rest period late, then runs at the full rate.
        if (backend_.realTime() - lastPresentReal_ < kRestAfter) return untilTick;
        next = std::min(next, frameStartReal_ + kRestPeriod - backend_.realTime());
    }
    // Ambient motion steps as often as it is shown, a little early rather than late:
    // a browser's animation frame just before the due time would otherwise be missed.
    bool tweening = false;  // a stilled tween waits for nothing
    for (size_t i = 0; i < tweens_.size() && !tweening; ++i)
        tweening = tweens_[i] && !stilled(*tweens_[i].get());
    if (ambient || tweening) next = std::min(next, nextAmbient_ - kAmbientSlack - backend_.realTime());
    auto scaled = [&](double due) {
        if (time_.timeScale > 0) next = std::min(next, (due - time_.time) / time_.timeScale);
    };
    for (const Timer& t : timers_) {
        if (t.done) continue;
        if (!t.co) {
            scaled(t.due);
            continue;
        }
        switch (t.co.promise().wait) {
            case WaitKind::Scaled:
                scaled(t.due);
                break;
            case WaitKind::Realtime:
                next = std::min(next, t.due - time_.realtimeSinceStartup);
                break;
            default:
                return untilTick;
        }
    }
    for (const GameObject* o : delayedDestroy_) scaled(o->destroyAt_);
    return std::max(untilTick, next);
}

void World::runUpdates() {
    size_t ns = starts_.size();
    for (size_t i = 0; i < ns; ++i) {
        Component* c = starts_[i];
        if (!c || c->dead_ || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    starts_.erase(std::remove_if(starts_.begin(), starts_.end(),
                                 [](Component* c) { return !c || c->dead_ || c->started_; }),
                  starts_.end());
    size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updates_[i];
        if (!c || c->dead_ || !c->isActiveAndEnabled()) continue;
        if (c->wantsStart_ && !c->started_) continue;  // starts first, on its first frame
        if (stilled(*c)) continue;
        if (paced(*c))
            asAmbient([c] { c->Update(); });
        else
            c->Update();
    }
}

void World::registerTween(TweenAnimation* t) {
    if (t->registered_) return;  // a flag, not a search: a column drop starts many at once
    t->registered_ = true;
    tweens_.emplace_back(t);
}

void World::runTweens() {
    float dt = static_cast<float>(time_.deltaTime);
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenAnimation* t = tweens_[i].get();
        if (!t) continue;
        bool running = true;
        if (stilled(*t))
            ;  // kept as it stands, on the list, until motion is allowed again
        else if (paced(*t))
            asAmbient([&] { running = t->step(dt); });
        else
            running = t->step(dt);
        if (!running) {
            t->registered_ = false;
            tweens_[i] = nullptr;
        }
    }
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(), [](const Handle<TweenAnimation>& h) { return !h; }),
        tweens_.end());
}

PhysicsWorld& World::physics() {
    if (!physics_) physics_ = std::make_unique<PhysicsWorld>();
    return *physics_;
}

void World::registerLayout(Layout* l) { layouts_.push_back(l); }
void World::unregisterLayout(Layout* l) { std::erase(layouts_, l); }
void World::registerScroll(ScrollView* s) { scrolls_.push_back(s); }
void World::unregisterScroll(ScrollView* s) { std::erase(scrolls_, s); }

void World::runLayout() {
    // Layouts place their children while enabled, shown or not: a board built under a
    // hidden panel is in place when the panel opens, even if its layout is off by then.
    for (Layout* l : layouts_)
        if (l->enabled() && !l->gameObject().destroyPending()) l->apply();
    for (ScrollView* s : scrolls_)
        if (s->isActiveAndEnabled()) s->apply();
}

void World::runDestruction() {
    if (!delayedDestroy_.empty()) {
        std::vector<GameObject*> keep;
        for (GameObject* o : delayedDestroy_) {
            if (o->destroyPending_) continue;
            if (time_.time + kTimeEpsilon >= o->destroyAt_) {
                o->destroyPending_ = true;
                destroyQueue_.push_back(o);
            } else {
                keep.push_back(o);
            }
        }
        delayedDestroy_ = std::move(keep);
    }
    if (destroyQueue_.empty()) return;
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    // Deleting by id skips objects already gone with a destroyed parent.
    std::vector<ObjectId> ids;
    for (auto* o : queue) ids.push_back(o->id_);
    for (auto id : ids)
        if (GameObject* o = get(id)) {
            // Delayed entries pointing at this subtree must not outlive it.
            std::erase_if(delayedDestroy_, [o](GameObject* d) {
                for (GameObject* p = d; p; p = p->parent_)
                    if (p == o) return true;
                return false;
            });
            destroyNow(o);
        }
    compactLists();
}

void World::compactLists() {
    if (graveyard_.empty()) return;
    auto gone = [](Component* c) { return !c || c->dead_; };
    // The list of every component keeps a hole where each dead one stood and closes
    // them once they are an eighth of it: a frame that destroys a few components does
    // not walk thousands. The short lists are swept at once.
    for (auto& c : graveyard_)
        if (c->allAt_ < all_.size() && all_[c->allAt_] == c.get()) {
            all_[c->allAt_] = nullptr;
            ++holesInAll_;
        }
    if (holesInAll_ * 8 > all_.size()) {
        std::erase(all_, nullptr);
        for (size_t i = 0; i < all_.size(); ++i) all_[i]->allAt_ = static_cast<uint32_t>(i);
        holesInAll_ = 0;
    }
    std::erase_if(updates_, gone);
    std::erase_if(starts_, gone);
    std::erase_if(awakeQueue_, gone);
    graveyard_.clear();
}

// ---------------------------------------------------------------- canvas

Vec2 World::outputSize() const {
    Renderer* r = backend_.renderer();
    return r ? r->outputSize() : Vec2{540, 960};
}

// Canvas to output pixels and back for one output size: the canvas fits the output,
// centred, keeping its aspect. A frame reads the output size once, not per object.
struct World::CanvasMap {
    float halfW, halfH, scale;
    static CanvasMap of(Vec2 output) {
        return {output.x / 2, output.y / 2, std::min(output.x / kCanvasWidth, output.y / kCanvasHeight)};
    }
    Vec2 toPixels(Vec3 p) const { return {halfW + p.x * scale, halfH - p.y * scale}; }
    Rect toPixels(const Rect& r) const {
        return {halfW + r.x * scale, halfH - (r.y + r.h) * scale, r.w * scale, r.h * scale};
    }
    Vec2 toCanvas(float px, float py) const { return {(px - halfW) / scale, (halfH - py) / scale}; }
};

float World::canvasScale() const { return CanvasMap::of(outputSize()).scale; }

Vec2 World::canvasToPixels(Vec3 p) const { return CanvasMap::of(outputSize()).toPixels(p); }

Vec2 World::pixelsToCanvas(float px, float py) const { return CanvasMap::of(outputSize()).toCanvas(px, py); }

static std::vector<GameObject*> sortedRoots(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> v = roots;
    std::stable_sort(v.begin(), v.end(),
                     [](GameObject* a, GameObject* b) { return a->sortOrder() < b->sortOrder(); });
    return v;
}

void World::render() {
    Renderer* r = backend_.renderer();
    if (r) drawAll(*r);
}

void World::drawAll(Renderer& r) {
    const CanvasMap m = CanvasMap::of(r.outputSize());
    r.setTextLanguage(textLanguage_);
    r.beginFrame(clearColor);
    for (GameObject* root : sortedRoots(roots_)) renderObject(r, m, *root, {}, 1.0f, nullptr);
    r.setClip(nullptr);
    drawFocusRing(r, m);
    r.endFrame();
}

void World::drawFocusRing(Renderer& r, const CanvasMap& m) {
    const std::optional<Rect> around = focus_->ringRect();
    if (!around) return;
    // A dark band outside a light one: one of the two stands out on any background.
    constexpr float kGap = 8, kDark = 9, kLight = 6;  // canvas units
    constexpr Color dark{16, 20, 34, 255}, light{255, 236, 120, 255};
    auto frame = [&](float out, float width, Color c) {
        const Rect o{around->x - out, around->y - out, around->w + 2 * out, around->h + 2 * out};
        Rect px = m.toPixels(o);
        const float t = std::max(2.0f, std::round(width * m.scale));
        r.drawImage(nullptr, {px.x, px.y, px.w, t}, c, 1);
        r.drawImage(nullptr, {px.x, px.y + px.h - t, px.w, t}, c, 1);
        r.drawImage(nullptr, {px.x, px.y + t, t, px.h - 2 * t}, c, 1);
        r.drawImage(nullptr, {px.x + px.w - t, px.y + t, t, px.h - 2 * t}, c, 1);
    };
    frame(kGap + kLight + kDark, kDark, dark);
    frame(kGap + kLight, kLight, light);
}

namespace {
// Where an object sits on the canvas, for drawing and hit testing alike. The parents'
// world position and scale are carried down: each object's transform is worked out
// once per walk instead of up its whole parent chain.
struct Placement {
    Vec3 pos;
    float scale;
    Rect rect;
};
Placement place(const GameObject& o, Vec3 parentPos, float parentScale) {
    const bool root = o.parent() == nullptr;
    const Vec3 pos = root ? o.localPosition() : parentPos + o.localPosition() * parentScale;
    const float scale = root ? o.scale() : o.scale() * parentScale;
    const float w = o.size().x * scale, h = o.size().y * scale;
    return {pos, scale, Rect{pos.x - w / 2, pos.y - h / 2, w, h}};
}
// A scroll view or a clip clips its subtree to its rectangle, within the clip around it.
Rect clipFor(const Rect& rect, const Rect* clip) { return clip ? rect.intersect(*clip) : rect; }
}  // namespace

void World::renderObject(Renderer& r, const CanvasMap& m, GameObject& o, Vec3 parentPos, float parentScale,
                         const Rect* clip) {
    if (!o.active_) return;
    const auto [pos, scale, rect] = place(o, parentPos, parentScale);
    Rect clipRect;
    const Rect* childClip = clip;
    bool clips = false;
    for (Component* c : o.visuals_) {
        if (!c->enabled_) continue;
        if (c->kind_ == Component::kGraphic) {
            if (clip && !rect.overlaps(*clip)) continue;
            static_cast<Graphic*>(c)->draw(r, m.toPixels(rect), m.scale * scale);
        } else if (c->kind_ == Component::kScrollView || c->kind_ == Component::kClip) {
            clipRect = clipFor(rect, clip);
            childClip = &clipRect;
            clips = true;
        }
    }
    if (clips) {
        Rect px = m.toPixels(*childClip);
        r.setClip(&px);
    }
    // Of many children under a clip (a tall board) only those whose rows the clip
    // crosses can draw anything: the same ones in the same order.
    if (childClip && o.children_.size() >= ChildBands::kMinChildren && scale != 0 && std::isfinite(scale) &&
        std::isfinite(childClip->y) && std::isfinite(childClip->h)) {
        if (!o.bands_) o.bands_ = std::make_unique<ChildBands>(o);
        const float a = (childClip->y - pos.y) / scale, b = (childClip->y + childClip->h - pos.y) / scale;
        const std::vector<GameObject*> shown = o.bands_->crossing(std::min(a, b), std::max(a, b));
        for (GameObject* ch : shown) renderObject(r, m, *ch, pos, scale, childClip);
    } else {
        for (GameObject* ch : o.children_) renderObject(r, m, *ch, pos, scale, childClip);
    }
    if (clips) {
        if (clip) {
            Rect px = m.toPixels(*clip);
            r.setClip(&px);
        } else {
            r.setClip(nullptr);
        }
    }
}

GameObject* World::raycastIn(GameObject& o, Vec2 p, Vec3 parentPos, float parentScale, const Rect* clip,
                             GameObject* best) const {
    if (!o.active_ || o.destroyPending_) return best;
    const auto [pos, scale, rect] = place(o, parentPos, parentScale);
    Rect clipRect;
    const Rect* childClip = clip;
    bool inClip = !clip || clip->contains(p.x, p.y);
    for (Component* c : o.visuals_) {
        if (!c->enabled_) continue;
        if (c->kind_ == Component::kGraphic) {
            if (static_cast<Graphic*>(c)->raycastTarget && inClip && rect.contains(p.x, p.y)) best = &o;
        } else if (c->kind_ == Component::kScrollView || c->kind_ == Component::kClip) {
            clipRect = clipFor(rect, clip);
            childClip = &clipRect;
        }
    }
    // Nothing below a clip that leaves the point out can be hit.
    if (childClip && !childClip->contains(p.x, p.y)) return best;
    // Of many children only those near the point can be hit: the same ones in the same order.
    if (o.children_.size() >= ChildBands::kMinChildren && scale != 0 && std::isfinite(scale)) {
        if (!o.bands_) o.bands_ = std::make_unique<ChildBands>(o);
        for (GameObject* ch : o.bands_->near({(p.x - pos.x) / scale, (p.y - pos.y) / scale}))
            best = raycastIn(*ch, p, pos, scale, childClip, best);
        return best;
    }
    for (GameObject* ch : o.children_) best = raycastIn(*ch, p, pos, scale, childClip, best);
    return best;
}

GameObject* World::raycast(Vec2 canvasPoint) const {
    GameObject* best = nullptr;
    for (GameObject* root : sortedRoots(roots_))
        best = raycastIn(*root, canvasPoint, {}, 1.0f, nullptr, best);
    return best;
}

namespace {
template <class T>
T* inParents(GameObject* hit, uint8_t kind) {
    for (GameObject* o = hit; o; o = o->parent())
        for (auto& c : o->components())
            if (c->kind() == kind) return static_cast<T*>(c.get());
    return nullptr;
}
}  // namespace

Button* World::buttonAt(Vec2 p) const { return buttonOf(raycast(p)); }
ScrollView* World::scrollAt(Vec2 p) const { return scrollOf(raycast(p)); }
Button* World::buttonOf(GameObject* hit) { return inParents<Button>(hit, Component::kButton); }
ScrollView* World::scrollOf(GameObject* hit) { return inParents<ScrollView>(hit, Component::kScrollView); }

// ---------------------------------------------------------------- input

void World::endPress() {
    if (Button* b = pressed_.get()) b->pressedVisual = false;
    pressed_ = nullptr;
    dragScroll_ = nullptr;
    dragging_ = false;
}

bool World::keyPressed(Key k, bool withRepeats) const {
    for (const KeyPress& p : keys_)
        if (p.key == k && (withRepeats || !p.repeat)) return true;
    return false;
}

void World::release(Button& b) {
    if (b.interactable && b.isActiveAndEnabled())
        b.click();
    else if (b.gameObject().activeInHierarchy())
        b.refuse();
}

Button* World::tapAt(Vec2 canvasPoint) {
    screenChanged_ = true;
    Button* b = buttonAt(canvasPoint);
    if (b) release(*b);
    return b;
}

void World::processInput() {
    backUp_ = false;
    keys_.clear();
    // A field destroyed or hidden since the last frame gives the keyboard back.
    syncTextInput();
    std::vector<InputEvent> events = backend_.pollEvents();
    events.insert(events.end(), injected_.begin(), injected_.end());
    injected_.clear();
    // A release right after its press, at the same spot and in the same input phase,
    // hits what the press hit: nothing ran in between that could move anything.
    struct Hit {
        Vec2 at;
        GameObject* object;
    };
    std::optional<Hit> lastPress;
    for (const InputEvent& e : events) {
        const std::optional<Hit> press = lastPress;
        lastPress.reset();
        // A pointer merely passing over the window changes nothing on screen, nor does
        // text typed with no field to take it.
        if (!(e.type == InputType::PointerMove && !pointerDown_) && e.type != InputType::FocusGained &&
            e.type != InputType::FocusLost &&
            !((e.type == InputType::TextInput || e.type == InputType::TextPasted) && !textFocus()))
            screenChanged_ = true;
        switch (e.type) {
            case InputType::PointerDown: {
                Vec2 p = pixelsToCanvas(e.x, e.y);
                pointerDown_ = true;
                dragging_ = false;
                pressPoint_ = lastPointer_ = p;
                ++pointerPresses_;
                focus_->pointerPressed();
                GameObject* hit = raycast(p);  // one walk for both
                lastPress = Hit{p, hit};
                Button* b = buttonOf(hit);
                pressed_ = Handle<Button>(b);
                if (b) b->pressedVisual = true;
                dragScroll_ = Handle<ScrollView>(scrollOf(hit));
                break;
            }
            case InputType::PointerMove: {
                Vec2 p = pixelsToCanvas(e.x, e.y);
                if (pointerDown_ && dragScroll_) {
                    float dy = p.y - pressPoint_.y;
                    if (!dragging_ && std::abs(dy) > kDragThreshold) {
                        dragging_ = true;
                        if (Button* b = pressed_.get()) b->pressedVisual = false;
                        pressed_ = nullptr;  // a drag is no click
                    }
                    if (dragging_) dragScroll_->scrollBy(-(p.y - lastPointer_.y));
                }
                lastPointer_ = p;
                break;
            }
            case InputType::PointerUp: {
                Vec2 p = pixelsToCanvas(e.x, e.y);
                Button* b = pressed_.get();
                pressed_ = nullptr;
                pointerDown_ = false;
                dragging_ = false;
                if (b) b->pressedVisual = false;
                if (b) {
                    const bool samePress = press && press->at.x == p.x && press->at.y == p.y;
                    Button* under = samePress ? buttonOf(press->object) : buttonAt(p);
                    if (under == b) release(*b);
                }
                lastPointer_ = p;
                break;
            }
            case InputType::Wheel:
                if (ScrollView* s = scrollAt(lastPointer_)) s->scrollBy(e.wheel * s->wheelStep);
                break;
            case InputType::BackKeyUp:
                backUp_ = true;
                break;
            case InputType::TextInput:
                if (TextField* field = textFocus()) field->insert(e.text);
                break;
            case InputType::TextPasted:
                if (TextField* field = textFocus()) field->insertPasted(e.text);
                break;
            case InputType::KeyDown: {
                // The full-screen key is the window's own, in every scene; a held key
                // toggles once.
                TextField* field = textFocus();
                if (e.key == Key::F11) {
                    if (!e.repeat) toggleFullscreen();
                } else if (field && field->handleKey(e.key)) {
                    // the field's: typing a letter must not also press a game's key
                } else if (e.key != Key::None) {
                    keys_.push_back({e.key, e.repeat, e.shift});
                }
                break;
            }
            case InputType::Quit:
                quit_ = true;
                break;
            case InputType::FocusGained:
            case InputType::FocusLost:
                break;
        }
    }
    focus_->step();
}

void World::setTextFocus(TextField* field) {
    if (field == textFocus_.get()) return;
    textFocus_ = Handle<TextField>(field);
    markScreenChanged();  // the caret moves between fields
    syncTextInput();
}

void World::syncTextInput() {
    const bool on = textFocus() != nullptr;
    if (on == textInputOn_) return;
    textInputOn_ = on;
    backend_.setTextInput(on);
}

TextField* World::textFocus() const {
    TextField* f = textFocus_.get();
    return f && f->isActiveAndEnabled() && !f->gameObject().destroyPending() ? f : nullptr;
}

void World::toggleFullscreen() {
    const bool on = !backend_.fullscreen();
    if (!backend_.setFullscreen(on)) return;
    screenChanged_ = true;
    Log::info(on ? "window: full screen" : "window: not full screen");
}

Key keyNamed(const std::string& name) {
    static const std::pair<const char*, Key> named[] = {{"enter", Key::Enter},
                                                        {"escape", Key::Escape},
                                                        {"space", Key::Space},
                                                        {"tab", Key::Tab},
                                                        {"backspace", Key::Backspace},
                                                        {"up", Key::Up},
                                                        {"down", Key::Down},
                                                        {"left", Key::Left},
                                                        {"right", Key::Right},
                                                        {"f11", Key::F11},
                                                        {"delete", Key::Delete},
                                                        {"home", Key::Home},
                                                        {"end", Key::End},
                                                        {"paste", Key::Paste},
                                                        {"pad-x", Key::PadX},
                                                        {"pad-y", Key::PadY},
                                                        {"pad-lb", Key::PadLeftShoulder},
                                                        {"pad-rb", Key::PadRightShoulder},
                                                        {"pad-start", Key::PadStart}};
    for (const auto& [n, k] : named)
        if (name == n) return k;
    return name.size() == 1 ? keyOfChar(name[0]) : Key::None;
}

}  // namespace eng
