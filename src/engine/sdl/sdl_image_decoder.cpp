// Full decoding of downloaded pictures for the web client, so that a broken picture
// fails its download rather than its first draw.
#include <SDL_image.h>

#include <cstring>

#include "engine/http.h"
#include "engine/sdl/sdl_backend.h"

namespace eng::sdl {

void installImageDecoder() {
    // Runs on the web client's worker thread: SDL_image decodes a picture from memory
    // with no shared state, and the surfaces here are this call's own.
    Http::setImageDecoder([](const std::vector<uint8_t>& bytes, int& width, int& height,
                             std::vector<uint8_t>& rgba) {
        if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!surface) return false;
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) return false;
        width = converted->w;
        height = converted->h;
        rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        SDL_LockSurface(converted);
        for (int y = 0; y < height; ++y)
            std::memcpy(
                rgba.data() + static_cast<size_t>(y) * width * 4,
                static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch,
                static_cast<size_t>(width) * 4);
        SDL_UnlockSurface(converted);
        SDL_FreeSurface(converted);
        return true;
    });
}

}  // namespace eng::sdl
