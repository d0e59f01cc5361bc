// The floor for a window: the least an SDL2 program does to show one. It opens a
// 540 x 960 window with the kind of renderer the game draws with on this machine,
// presents one cleared frame and quits; with --idle SECONDS it then sits waiting for
// events that long, as a window at rest. --renderer software is SDL's software
// renderer over the window's framebuffer (what the game picks where GL draws on the
// CPU), --renderer accelerated (the default) SDL's accelerated one; scripts/bench
// passes the one the game chose, so each ratio holds against like work.
// As its present returns it prints "first frame at S s on the monotonic clock" on
// stderr, the reading the game gives, so an outside timer counts both the same way.
// Plain SDL only: nothing of the game or its engine.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    double idle = 0;
    bool software = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc) {
            idle = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "software") == 0 ||
                    std::strcmp(argv[i + 1], "accelerated") == 0)) {
            software = std::strcmp(argv[++i], "software") == 0;
        } else {
            std::fprintf(stderr, "usage: floor_window [--idle SECONDS] [--renderer software|accelerated]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    // Without framebuffer acceleration SDL would hand a software frame to GL again.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
               : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "cannot open a %s renderer: %s\n", software ? "software" : "accelerated",
                     SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 30, 36, 48, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::fprintf(stderr, "first frame at %.6f s on the monotonic clock\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(idle * 1000);
    bool quit = false;
    while (!quit && SDL_GetTicks64() < end) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(end - SDL_GetTicks64())) && e.type == SDL_QUIT)
            quit = true;
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
