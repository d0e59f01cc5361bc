// The world owns the frame: objects, scenes, time, delayed calls, sequences, tweens,
// layout, input dispatch, deferred destruction and rendering, in a fixed order:
//   input -> updates (creation order) -> due delayed calls and sequences -> tweens
//   -> layout -> trigger contacts -> end-of-frame waits -> destruction, scene loads, store commit -> render
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/backend.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/task.h"

namespace eng {

class TweenAnimation;
class Button;
class ScrollView;
class Layout;
class PhysicsWorld;
class TextField;
class Focus;

// A named factory that builds an object tree under the root it is given.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};

struct SceneDef {
    int number = 0;
    std::string name;
    std::function<void(World&)> build;
};

struct Time {
    double deltaTime = 0;  // scaled; 0 while the time scale is 0
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    double time = 0;  // scaled seconds since start
    double realtimeSinceStartup = 0;
    long frameCount = 0;
};

// The reference canvas the screen is designed on; letterboxed into the output.
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

class World {
public:
    World(Backend& backend, KeyValueStore& store);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of this thread's run (one at a time).
    static World& current();
    static World* currentOrNull() { return current_; }

    Backend& backend() { return backend_; }
    // The language the shown texts are in, handed to the renderer with every frame.
    void setTextLanguage(const std::string& language) { textLanguage_ = language; }
    KeyValueStore& store() { return store_; }
    AudioDevice& audio() { return backend_.audio(); }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    bool hasFocus() const { return backend_.hasFocus(); }

    // Objects.
    GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
    // Builds a copy of the template as the last child of `parent`; creation hooks have
    // run when this returns.
    GameObject& instantiate(const Template& t, GameObject* parent);
    // Deferred to the end of the frame (or `delay` scaled seconds later).
    void destroy(GameObject* obj, float delay = 0);
    GameObject* get(ObjectId id) const;
    // Inline: every handle read asks.
    bool alive(ObjectId id) const {
        return id.world == serial_ && id.index < gens_.size() && gens_[id.index] == id.gen;
    }
    const std::vector<GameObject*>& roots() const { return roots_; }
    // First active object of that name in the loaded scenes (depth first, roots in order).
    GameObject* find(const std::string& name) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const;
    // Every active object carrying `tag` in the loaded scenes (depth first, roots in order).
    std::vector<GameObject*> findWithTag(const std::string& tag) const;
    size_t objectCount() const { return liveObjects_; }

    // Scenes, loaded at the end of the frame.
    void registerScene(SceneDef def);
    void loadScene(int number);
    void loadScene(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneNumber() const { return activeSceneNumber_; }
    // Loads at once (start of a run, before the first frame).
    void loadSceneNow(int number);

    // Delayed calls and sequences.
    void invoke(Component& owner, const std::string& name, std::function<void()> fn, double seconds);
    void cancelInvoke(Component& owner, const std::string& name);
    bool isInvoking(const Component& owner, const std::string& name) const;
    void startCoroutine(Component& owner, Task task);

    // Runs one frame.
    void step();
    // Events injected by scripts and tests; they join the next frame's input phase.
    void injectInput(const InputEvent& e) { injected_.push_back(e); }
    // The screen under the pointer has changed (the caller decides when): the press
    // in progress ends without a click, and a drag stops. The next press starts anew.
    void endPress();
    // F11 (and Alt+Enter): the window covers the screen, or is a window again.
    void toggleFullscreen();
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    bool backKeyUp() const { return backUp_; }
    // The down and up arrows pressed in this frame (held-key repeats not counted).
    bool downKey() const { return keyPressed(Key::Down); }
    bool upKey() const { return keyPressed(Key::Up); }
    // Keys pressed in this frame's input phase, in order; `repeat` marks a key held down.
    struct KeyPress {
        Key key;
        bool repeat;
        bool shift = false;  // Shift held (Shift+Tab goes back)
    };
    const std::vector<KeyPress>& keyPresses() const { return keys_; }
    bool keyPressed(Key k, bool withRepeats = false) const;
    // The text field that has the keyboard, null when none. While one has it, typed text
    // and its editing keys (letters, digits, Space, Backspace, Delete, Left, Right, Home,
    // End, Paste) go to it and not to keyPresses(); Enter, Escape, Tab, Up and Down still
    // arrive there (Enter goes to the field instead when it has submit listeners). A
    // field that is hidden, disabled or destroyed loses the keyboard.
    void setTextFocus(TextField* field);
    TextField* textFocus() const;
    // Drops the keyboard if `field` holds it (even hidden, as it is being hidden).
    void releaseTextFocus(TextField* field) {
        if (textFocus_.get() == field) setTextFocus(nullptr);
    }
    // A press and a release at a canvas point, now, as the pointer's would be: the
    // topmost raycast target's button clicks, or refuses when it takes no click. The
    // pointer's own press in progress is left as it is. Returns the button hit (null
    // when none).
    Button* tapAt(Vec2 canvasPoint);
    // The pointer's presses: where the latest began (canvas units) and how many there
    // have been (a tap made by `tapAt` is none of them).
    Vec2 pressPoint() const { return pressPoint_; }
    long pointerPresses() const { return pointerPresses_; }

    // The focus ring over the top layer's buttons (focus.h). It takes the keys it
    // uses out of keyPresses() in the input phase.
    Focus& focus() { return *focus_; }

    // Canvas <-> output pixels.
    Vec2 outputSize() const;
    float canvasScale() const;
    Vec2 canvasToPixels(Vec3 p) const;
    Vec2 pixelsToCanvas(float px, float py) const;

    // Rendering: draws every shown object into the backend's renderer, if any.
    void render();
    DrawnColor clearColor{Color{30, 36, 48, 255}};
    // How much larger than designed every text is drawn (the player's text size: 1, 1.25,
    // 1.5). A label keeps inside its box: taller than the box, it shrinks back toward its
    // designed size, and wider, it shrinks to the box's width as ever.
    Drawn<float> textScale{1.0f};
    // Reduced motion: ambient motion (the drifting decorations) stands still where it
    // is, and tweens that shorten (TweenDef::shortens) take this share of their time.
    bool ambientStill = false;
    float motionShare = 1.0f;

    // Redraw only when something on screen changed: every value that shows (a position,
    // size, scale, order, sprite, colour, text; see drawn.h) and the engine's own setters
    // (shown, parent, sibling order, enabled, fill, tweens, input, objects made or
    // destroyed, scene loads) mark the screen changed. A frame with no mark is neither
    // walked nor presented.
    void markScreenChanged() { *changeMark_ = true; }
    // Ambient motion (Component::setAmbient) is shown at most `fps` times a second
    // while nothing else on screen changes, moving by the time that passed; any other
    // change is drawn at once, with the ambient motion as it stands. 0, the default,
    // shows ambient motion on every frame like any other change. For a renderer that
    // redraws the whole picture for every moving leaf.
    void setAmbientFrameRate(double fps) { ambientPeriod_ = fps > 0 ? 1.0 / fps : 0; }
    // Frames drawn and presented by `step` since the world was made.
    long presentedFrames() const { return presentedFrames_; }
    // When the first of them had been handed to the screen (the steady clock, read as
    // its present returned); null before that. Start-up figures count to this moment.
    std::optional<std::chrono::steady_clock::time_point> firstPresentTime() const {
        return firstPresentTime_;
    }
    // Seconds of real time from now until the world next needs a step when no input
    // arrives: the rest of the frame while anything moves, or while code that runs
    // every frame has changed the screen in the last half second; a tenth of a second
    // while such code runs with nothing new to show; the time to the next ambient
    // frame while only ambient motion runs (at an ambient frame rate); else the time
    // to the next delayed call (capped by `maxWait`).
    double idleWait(double framePeriod, double maxWait) const;

    // The topmost raycast target under a canvas point (null when none).
    GameObject* raycast(Vec2 canvasPoint) const;

    // Engine-internal registration, used by components.
    void registerTween(TweenAnimation* t);
    void registerLayout(Layout* l);
    void unregisterLayout(Layout* l);
    void registerScroll(ScrollView* s);
    void forgetLookups() { findCache_.clear(); }
    void unregisterScroll(ScrollView* s);
    // Trigger volumes' physics, made on first use.
    PhysicsWorld& physics();
    // Asked at the start of every frame: while it answers true, scaled time stands
    // still (frame time 0) whatever the time scale, as when something covers the
    // whole game. Real time and unscaled frame time run on.
    std::function<bool()> holdScaledTime;
    // Hook run after every frame's layout phase (tests and tools).
    std::function<void()> afterFrame;
    // Work polled once per frame just before delayed calls and sequences run (web
    // requests): what it completes resumes its waiting sequence in the same frame.
    void addFramePump(std::function<void()> pump) { pumps_.push_back(std::move(pump)); }

private:
    friend class GameObject;
    friend class Component;
    friend class Focus;
    static inline World* current_ = nullptr;
    struct Timer {
        Handle<Component> owner;
        Component* ownerPtr = nullptr;
        std::string name;          // delayed calls
        std::function<void()> fn;  // delayed calls
        Task::Handle co;           // sequences
        double due = 0;
        bool done = false;
    };

    GameObject& newObject(const std::string& name, GameObject* parent);
    void onAttach(Component* c, bool wantsStart, bool wantsUpdate);
    void runAwakeQueue();
    bool coroutineReady(Timer& t, bool endOfFrame) const;
    void resume(Timer& t);
    void processInput();
    void runUpdates();
    void runTimers();
    void runTweens();
    void runLayout();
    void runEndOfFrame();
    void runDestruction();
    void destroyNow(GameObject* obj, bool detach = true);
    void unloadScene();
    void buildScene(const SceneDef& def);
    struct CanvasMap;
    void drawAll(Renderer& r);
    void renderObject(Renderer& r, const CanvasMap& m, GameObject& o, Vec3 parentPos, float parentScale,
                      const Rect* clip);
    GameObject* raycastIn(GameObject& o, Vec2 p, Vec3 parentPos, float parentScale, const Rect* clip,
                          GameObject* best) const;
    Button* buttonAt(Vec2 p) const;
    static Button* buttonOf(GameObject* hit);
    static ScrollView* scrollOf(GameObject* hit);
    ScrollView* scrollAt(Vec2 p) const;

    Backend& backend_;
    std::string textLanguage_;
    KeyValueStore& store_;
    Time time_;
    std::vector<std::unique_ptr<GameObject>> slots_;
    std::vector<uint32_t> gens_;  // each slot's generation, apart: what handle reads look at
    // Makes this the running world, whose table the handle reads see.
    void makeCurrent();
    void publishLive() const;
    const uint32_t serial_;  // tells this world's object ids from an earlier world's
    std::vector<uint32_t> freeSlots_;
    size_t liveObjects_ = 0;
    std::vector<GameObject*> roots_;
    std::vector<Component*> starts_;
    std::vector<Component*> updates_;
    std::vector<Component*> all_;
    std::vector<Timer> timers_;
    std::vector<Timer> endOfFrame_;
    std::vector<Handle<TweenAnimation>> tweens_;
    std::vector<std::function<void()>> pumps_;
    std::vector<Layout*> layouts_;
    std::vector<ScrollView*> scrolls_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<GameObject*> delayedDestroy_;
    std::vector<InputEvent> injected_;
    std::map<int, SceneDef> scenes_;
    std::string activeScene_;
    int activeSceneNumber_ = -1;
    int pendingScene_ = -1;
    int building_ = 0;
    std::vector<Component*> awakeQueue_;
    std::vector<std::unique_ptr<Component>> graveyard_;  // freed after the lists drop them
    // Keyed by the type's own record, compared as an address: a type that had two would
    // only be looked up and kept twice.
    mutable std::map<std::pair<const std::type_info*, bool>, Handle<Component>> findCache_;
    void compactLists();
    size_t holesInAll_ = 0;
    bool screenChanged_ = true;
    // Changes made by ambient motion while an ambient frame rate is set, shown once
    // its period has passed (or with the next other change).
    bool ambientChanged_ = false;
    double ambientPeriod_ = 0;
    double nextAmbient_ = 0;              // when the next frame of ambient motion alone is due
    bool* changeMark_ = &screenChanged_;  // where a change is noted: ambient motion's own
    bool paced(const Component& c) const { return c.ambient_ && ambientPeriod_ > 0; }
    bool stilled(const Component& c) const { return c.ambient_ && ambientStill; }
    // Runs `fn` with the screen changes it makes noted as ambient ones.
    template <class F>
    void asAmbient(F&& fn);
    bool presentedThisFrame_ = false;  // a frame that showed more than ambient motion
    long presentedFrames_ = 0;
    std::optional<std::chrono::steady_clock::time_point> firstPresentTime_;
    double frameStartReal_ = 0;
    double lastPresentReal_ = 0;  // of the last frame that showed more than ambient motion
    // Frames run at the full rate for this long after the last presented one, then at
    // one per rest period while only polling code runs (see idleWait).
    static constexpr double kRestAfter = 0.5, kRestPeriod = 0.1;
    static constexpr double kAmbientSlack = 0.002;
    bool quit_ = false;
    bool backUp_ = false;
    std::vector<KeyPress> keys_;
    std::unique_ptr<Focus> focus_;
    void drawFocusRing(Renderer& r, const CanvasMap& m);
    // The release of a press on `b` with `b` under the pointer: a click, or a refusal.
    static void release(Button& b);
    // Pointer state: the button pressed, the scroll view being dragged.
    Handle<Button> pressed_;
    Handle<ScrollView> dragScroll_;
    Handle<TextField> textFocus_;
    bool textInputOn_ = false;  // what the backend was last told
    void syncTextInput();
    Vec2 pressPoint_{}, lastPointer_{};
    long pointerPresses_ = 0;
    bool pointerDown_ = false;
    bool dragging_ = false;
};

template <class T>
T* World::findComponent(bool includeInactive) const {
    // Look-ups of a scene's single object of a type are cached: the cached answer stays
    // right until an object is shown (an earlier match may appear) or it goes away.
    auto key = std::make_pair(&typeid(T), includeInactive);
    auto it = findCache_.find(key);
    if (it != findCache_.end()) {
        Component* c = it->second.get();
        if (c && !c->gameObject().destroyPending() &&
            (includeInactive || c->gameObject().activeInHierarchy()))
            return static_cast<T*>(c);
    }
    for (Component* c : all_) {
        if (!c || c->dead_) continue;
        if (auto* t = dynamic_cast<T*>(c)) {
            if (c->gameObject().destroyPending()) continue;
            if (includeInactive || c->gameObject().activeInHierarchy()) {
                findCache_[key] = Handle<Component>(c);
                return t;
            }
        }
    }
    return nullptr;
}

}  // namespace eng
