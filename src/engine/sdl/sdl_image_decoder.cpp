// Full decoding of downloaded pictures for the web client, so that a broken picture
// fails its download rather than its first draw.
#include <SDL_image.h>

#include "engine/http.h"
#include "engine/sdl/sdl_backend.h"

namespace eng::sdl {

void installImageDecoder() {
    Http::setImageDecoder([](const std::vector<uint8_t>& bytes, int& width, int& height) {
        if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!surface) return false;
        width = surface->w;
        height = surface->h;
        SDL_FreeSurface(surface);
        return true;
    });
}

}  // namespace eng::sdl
