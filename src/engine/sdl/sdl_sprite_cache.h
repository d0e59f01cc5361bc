// Decoded sprite textures, made on first use and kept while they are drawn.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/types.h"

namespace eng::sdl {

// Bytes of a w x h picture of four-byte pixels.
inline size_t pixelBytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

// Of a cache's idle entries (map iterators whose values have `lastUsed`), keeps the
// most recently drawn up to `budget` bytes and hands each of the rest to `drop`.
template <class It, class Bytes, class Drop>
void keepRecentWithin(std::vector<It>& idle, size_t budget, Bytes bytes, Drop drop) {
    std::sort(idle.begin(), idle.end(),
              [](const It& a, const It& b) { return a->second.lastUsed > b->second.lastUsed; });
    size_t kept = 0;
    for (It it : idle) {
        kept += bytes(it);
        if (kept > budget) drop(it);
    }
}

// Picture files decoded on worker threads before anyone draws them: a window's first
// frame shows its full-screen background, whose decoding takes longer than opening the
// window, so it starts before the window opens. The bytes and the decoder are the ones
// the cache would use, so the picture is the same.
class DecodeAhead {
public:
    // Starts decoding each file (paths as a sprite's). Off the browser: there, nothing
    // is decoded ahead and the cache decodes as usual.
    explicit DecodeAhead(const std::vector<std::string>& paths);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;
    // The picture decoded from `path` (the caller owns it), waiting for its thread if
    // it is still at work; null when `path` was not asked for or could not be decoded
    // (the caller decodes it itself, and says why it cannot).
    SDL_Surface* take(const std::string& path);
    // Every thread has finished: what was not taken can go.
    bool finished() const;

private:
    struct Job {
        std::string path;
        SDL_Surface* surface = nullptr;
        std::atomic<bool> done{false};
        std::thread thread;
    };
    std::vector<std::unique_ptr<Job>> jobs_;
};

class SpriteCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;  // null: the sprite has no usable picture
        int width = 0, height = 0;
        bool opaque = false;  // every pixel fully opaque: drawn without blending
        uint64_t serial = 0;  // unique per decoded picture, for caches made from it
    };

    explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SpriteCache() { clear(); }
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The texture for `sprite`, decoding it the first time. A picture that cannot be
    // decoded logs one error and yields a null texture from then on. `drawnW` x
    // `drawnH` is the size it is drawn at: a picture from a file that was also baked at
    // half its size (NAME.half.png beside NAME.png) is decoded at that size, a quarter
    // of the pixels, while it is drawn no larger than that, and in full once it is.
    const Texture& get(const Sprite& sprite, int drawnW = 0, int drawnH = 0);
    // Call once per frame: forgets run-time sprites not drawn for a while, so pictures
    // downloaded and dropped again do not pile up as textures, and pictures from files
    // not drawn for a while beyond a small budget, so a long run keeps what it shows
    // rather than everything it has shown.
    void endFrame();
    // Drops every texture (the GPU lost them); they are decoded again on next use.
    void clear();
    // Pictures being decoded ahead: the cache takes them instead of decoding them, and
    // lets those not asked for go once they are done.
    void useDecodedAhead(std::unique_ptr<DecodeAhead> ahead) { ahead_ = std::move(ahead); }
    // Bytes of the decoded pictures kept now.
    size_t bytes() const;

private:
    struct Entry {
        // What the sprite at this address looked like when decoded: an address that
        // comes back holding a different picture gets a new texture.
        std::string path;
        size_t encodedSize = 0;
        uint64_t encodedSample = 0;
        Texture texture;
        uint64_t lastUsed = 0;
        bool half = false;  // decoded from the half-size picture
    };

    static bool matches(const Entry& entry, const Sprite& sprite);
    Texture decode(const Sprite& sprite, const std::string& halfPath) const;

    SDL_Renderer* renderer_;
    std::unique_ptr<DecodeAhead> ahead_;
    std::unordered_map<const Sprite*, Entry> entries_;
    uint64_t frame_ = 0;
};

// A cheap fingerprint of encoded bytes: a few spread-out samples, not the whole buffer.
uint64_t sampleHash(const std::vector<uint8_t>& bytes);

}  // namespace eng::sdl
