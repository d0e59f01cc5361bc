#include "game/common/game_context.h"

#include <cstdio>
#include <cstdlib>

GameContext* GameContext::current_ = nullptr;

GameContext::GameContext() : previous_(current_) { current_ = this; }

GameContext::~GameContext() {
    // Last made first gone: a piece may lean on one it asked for while being made.
    // A piece's destructor may still read another, so each goes while the rest stay.
    while (true) {
        Piece last;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (pieces_.empty()) break;
            last = pieces_.back().piece;
            pieces_.pop_back();
        }
        last.destroy(last.object);
    }
    if (current_ == this) current_ = previous_;
}

GameContext& GameContext::current() {
    if (!current_) {
        std::fputs("tiletrio: game code ran with no game (no GameContext)\n", stderr);
        std::abort();
    }
    return *current_;
}

void* GameContext::find(Key type) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Entry& e : pieces_)
        if (e.type == type) return e.piece.object;
    return nullptr;
}

void* GameContext::add(Key type, Piece piece) {
    void* kept = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Entry& e : pieces_)
            if (e.type == type) kept = e.piece.object;
        if (!kept) pieces_.push_back({type, piece});
    }
    if (!kept) return piece.object;
    piece.destroy(piece.object);  // outside the lock: its destructor may ask for pieces
    return kept;
}
