// What one game holds beyond any one scene: the screen flow's start-up flags, the kept
// players, the ad manager and its settings, the version checker, the settings, the
// online features' state, the developer's controls, the engine's hooks a run sets.
// Each floor keeps its share here as a type of its own, made on first use and
// destroyed with the context (the last made first). app::Game owns the context, so a
// new game, a test's say, starts as a new process would, with nothing of the last one.
#pragma once
#include <memory>
#include <mutex>
#include <vector>

class GameContext {
public:
    // Becomes the current context until it is destroyed.
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The newest context alive; without one the program stops and says why (game code
    // runs only inside a game).
    static GameContext& current();
    static GameContext* currentOrNull() { return current_; }

    // This context's piece of type T, made on first use. Its constructor may ask for
    // other pieces. Safe from any thread, though pieces are for the main thread unless
    // they say otherwise.
    template <class T>
    T& get() {
        if (void* p = find(&keyOf<T>)) return *static_cast<T*>(p);
        auto made = std::make_unique<T>();
        return *static_cast<T*>(
            add(&keyOf<T>, Piece{made.release(), [](void* p) { delete static_cast<T*>(p); }}));
    }

private:
    // A piece's type by an address of its own (a type in an unnamed namespace gets its
    // own too, where type names of two files might compare equal).
    template <class T>
    static inline char keyOf = 0;  // not const: never merged with another
    using Key = const char*;
    struct Piece {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    struct Entry {
        Key type;
        Piece piece;
    };
    void* find(Key type);
    // Keeps `piece`, or drops it for one another thread made meanwhile; returns the kept one.
    void* add(Key type, Piece piece);

    mutable std::mutex mutex_;
    std::vector<Entry> pieces_;
    GameContext* previous_ = nullptr;
    static GameContext* current_;
};
