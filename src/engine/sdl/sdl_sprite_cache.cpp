#include "engine/sdl/sdl_sprite_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"

namespace eng::sdl {
namespace {

// Pictures not drawn for this many frames (about ten seconds of drawing) are idle.
constexpr uint64_t kIdleFrames = 600;
constexpr uint64_t kSweepEvery = 120;
// Idle pictures from files kept decoded, the most recently drawn first: a few levels'
// tiles, not every picture the run has shown (a full-screen ad is larger on its own).
constexpr size_t kIdleFileBytes = 4 << 20;

// A sprite cut from a run-time texture draws the texture's bytes: its decoded pixels
// when it has them, else its encoded picture.
const std::vector<uint8_t>& bytesOf(const Sprite& sprite) {
    if (sprite.texture && sprite.texture->pixels()) return *sprite.texture->pixels();
    return sprite.texture ? sprite.texture->encoded() : sprite.encoded;
}

// A picture with no transparent pixel can be copied instead of blended. Decoded PNGs
// are 32-bit with an alpha mask, read where they lie: a converted copy of a full-screen
// picture would cost as much memory again at start-up.
bool isOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (!SDL_ISPIXELFORMAT_ALPHA(f->format) && f->palette == nullptr) return true;
    if (f->BytesPerPixel == 4 && f->Amask != 0 && !SDL_HasColorKey(surface)) {
        bool opaque = true;
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h && opaque; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                              y * surface->pitch);
            for (int x = 0; x < surface->w; ++x)
                if ((row[x] & f->Amask) != f->Amask) {
                    opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(surface);
        return opaque;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    bool opaque = true;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return opaque;
}

// A picture file decoded. Through the platform's reader: a FIFO or a device under a
// picture's name is refused, not waited on or read for ever. Safe on any thread.
SDL_Surface* decodeFile(const std::string& path, std::string& why) {
    constexpr size_t kMaxPictureFile = 32 << 20;
    std::string file;
    if (!platform::readAssetFile(path, kMaxPictureFile, file, why)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) why = IMG_GetError();
    return surface;
}

}  // namespace

DecodeAhead::DecodeAhead(const std::vector<std::string>& paths) {
#ifndef __EMSCRIPTEN__
    // SDL_image sets up its decoders here, before any thread decodes (the renderer
    // asks for the same ones later).
    if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) == 0) return;
    for (const std::string& path : paths) {
        auto job = std::make_unique<Job>();
        job->path = path;
        Job* j = job.get();
        j->thread = std::thread([j] {
            std::string why;  // the cache decodes it again and says why
            j->surface = decodeFile(j->path, why);
            j->done = true;
        });
        jobs_.push_back(std::move(job));
    }
#else
    (void)paths;
#endif
}

DecodeAhead::~DecodeAhead() {
    for (auto& j : jobs_) {
        if (j->thread.joinable()) j->thread.join();
        if (j->surface) SDL_FreeSurface(j->surface);
    }
}

SDL_Surface* DecodeAhead::take(const std::string& path) {
    for (auto& j : jobs_)
        if (j->path == path) {
            if (j->thread.joinable()) j->thread.join();
            SDL_Surface* surface = j->surface;
            j->surface = nullptr;
            return surface;
        }
    return nullptr;
}

bool DecodeAhead::finished() const {
    for (auto& j : jobs_)
        if (!j->done) return false;
    return true;
}

uint64_t sampleHash(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](size_t from, size_t count) {
        for (size_t i = from; i < from + count && i < bytes.size(); ++i) {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
    };
    constexpr size_t kSpan = 64;
    mix(0, kSpan);
    if (bytes.size() > 3 * kSpan) {
        mix(bytes.size() / 2, kSpan);
        mix(bytes.size() - kSpan, kSpan);
    }
    return h;
}

bool SpriteCache::matches(const Entry& entry, const Sprite& sprite) {
    const std::vector<uint8_t>& bytes = bytesOf(sprite);
    return entry.path == sprite.path && entry.encodedSize == bytes.size() &&
           (bytes.empty() || entry.encodedSample == sampleHash(bytes));
}

namespace {

// Width and height from a PNG file's header; 0 x 0 when it is not one (or not a
// regular file: the platform's reader waits on no FIFO).
std::pair<int, int> pngFileSize(const std::string& path) {
    platform::FileEnds ends;
    std::string why;
    if (platform::readFileEnds(path, 24, 0, ends, why) != platform::ReadStatus::Ok || ends.head.size() < 24)
        return {0, 0};
    const auto* b = reinterpret_cast<const unsigned char*>(ends.head.data());
    if (b[0] != 0x89 || b[1] != 'P' || b[12] != 'I' || b[13] != 'H') return {0, 0};
    auto be = [&](int at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
    return {be(16), be(20)};
}

// The half-size picture baked beside a file sprite's, when it is drawn small enough
// for it (a tenth larger still looks right); empty otherwise.
std::string halfPicture(const Sprite& sprite, int drawnW, int drawnH) {
    constexpr std::string_view kPng = ".png";
    const std::string& p = sprite.path;
    if (drawnW <= 0 || drawnH <= 0 || sprite.sliceBorder > 0 || sprite.texture || !sprite.encoded.empty() ||
        p.size() <= kPng.size() || p.compare(p.size() - kPng.size(), kPng.size(), kPng) != 0)
        return "";
    std::string half = p.substr(0, p.size() - kPng.size()) + ".half.png";
    const auto [w, h] = pngFileSize(half);
    return drawnW * 10 <= w * 11 && drawnH * 10 <= h * 11 ? half : "";
}

}  // namespace

const SpriteCache::Texture& SpriteCache::get(const Sprite& sprite, int drawnW, int drawnH) {
    static const Texture kNone;
    auto it = entries_.find(&sprite);
    if (sprite.texture && sprite.texture->released()) {
        // Released by its owner: its GPU copy goes too, and nothing shows it again.
        if (it != entries_.end()) {
            if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
            entries_.erase(it);
        }
        return kNone;
    }
    // Drawn larger than its half-size picture holds: the whole one from now on.
    const bool outgrown =
        it != entries_.end() && it->second.half && drawnW > 0 &&
        (drawnW * 10 > it->second.texture.width * 11 || drawnH * 10 > it->second.texture.height * 11);
    if (it != entries_.end() && (outgrown || !matches(it->second, sprite))) {
        if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        // A picture still on its way is tried again once it is here, not remembered
        // as undecodable.
        if (!sprite.texture && sprite.encoded.empty() && !Resources::arrived(sprite.path)) return kNone;
        Entry entry;
        entry.path = sprite.path;
        entry.encodedSize = bytesOf(sprite).size();
        entry.encodedSample = bytesOf(sprite).empty() ? 0 : sampleHash(bytesOf(sprite));
        const std::string half = halfPicture(sprite, drawnW, drawnH);
        entry.texture = decode(sprite, half);
        entry.half = !half.empty() && entry.texture.texture;
        if (!half.empty() && !entry.texture.texture) entry.texture = decode(sprite, "");
        it = entries_.emplace(&sprite, std::move(entry)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture;
}

SpriteCache::Texture SpriteCache::decode(const Sprite& sprite, const std::string& halfPath) const {
    const std::string what = "sprite '" + sprite.name + "'";
    SDL_Surface* surface = nullptr;
    const std::vector<uint8_t>& bytes = bytesOf(sprite);
    if (sprite.texture && sprite.texture->pixels()) {
        // Decoded already, off the main thread: the surface only looks at the pixels
        // (freeing it leaves them to the texture).
        const eng::Texture& t = *sprite.texture;
        surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bytes.data()), t.width(),
                                                     t.height(), 32, t.width() * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            Log::error(what + ": cannot take its pixels: " + SDL_GetError());
            return {};
        }
    } else if (!bytes.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!surface) {
            Log::error(what + ": cannot decode its " + std::to_string(bytes.size()) +
                       " bytes: " + IMG_GetError());
            return {};
        }
    } else if (!sprite.path.empty()) {
        const std::string& path = halfPath.empty() ? sprite.path : halfPath;
        std::string why;
        surface = ahead_ ? ahead_->take(path) : nullptr;
        if (!surface) surface = decodeFile(path, why);
        if (!surface) {
            Log::error(what + ": cannot load '" + path + "': " + why +
                       (halfPath.empty() ? "" : "; the whole picture stands in"));
            return {};
        }
    } else {
        Log::error(what + " has neither a file nor picture bytes");
        return {};
    }

    Texture out;
    out.width = surface->w;
    out.height = surface->h;
    out.opaque = isOpaque(surface);
    static uint64_t serials = 0;
    out.serial = ++serials;
    out.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!out.texture) {
        Log::error(what + ": cannot make a texture: " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    // Icons are drawn at many sizes; smooth them.
    SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    return out;
}

void SpriteCache::endFrame() {
    ++frame_;
    // Decoded ahead and not drawn (the window was small enough for a half-size
    // picture): let it go.
    if (ahead_ && ahead_->finished()) ahead_.reset();
    if (frame_ % kSweepEvery != 0) return;
    // Run-time pictures churn (downloaded and dropped again): idle, they go. A picture
    // from a file is decoded again from disk when it comes back, so idle ones stay only
    // up to a budget. Failed ones stay so their error is not logged again.
    std::vector<decltype(entries_)::iterator> idleFiles;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& e = it->second;
        if (!e.texture.texture || frame_ - e.lastUsed <= kIdleFrames) {
            ++it;
        } else if (e.encodedSize > 0) {
            SDL_DestroyTexture(e.texture.texture);
            it = entries_.erase(it);
        } else {
            idleFiles.push_back(it++);
        }
    }
    using It = decltype(entries_)::iterator;
    keepRecentWithin(
        idleFiles, kIdleFileBytes,
        [](It it) { return pixelBytes(it->second.texture.width, it->second.texture.height); },
        [this](It it) {
            SDL_DestroyTexture(it->second.texture.texture);
            entries_.erase(it);
        });
}

size_t SpriteCache::bytes() const {
    size_t n = 0;
    for (const auto& [sprite, entry] : entries_)
        if (entry.texture.texture) n += pixelBytes(entry.texture.width, entry.texture.height);
    return n;
}

void SpriteCache::clear() {
    for (auto& [sprite, entry] : entries_)
        if (entry.texture.texture) SDL_DestroyTexture(entry.texture.texture);
    entries_.clear();
}

}  // namespace eng::sdl
