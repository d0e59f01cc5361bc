// The floor for a drawn frame: plain SDL2 drawing a recorded draw list (the SDL calls
// the game's renderer makes for one frame: pictures, rectangles, clips, text lines,
// each with the blend mode the game picks) into a 540 x 960 window, vsync off, with
// SDL's accelerated renderer or (--renderer software) its software one over the
// window's framebuffer, as the game draws where GL is on the CPU. Prints the wall and
// CPU time (all threads, the GL driver's included) per presented frame in
// milliseconds. Nothing of the game or its engine.
//
//   floor_frame LIST [--frames N] [--renderer software|accelerated]
//
// LIST lines (pixels, y down; blend is "none" or "blend"):
//   clear R G B A
//   image FILE BLEND SX SY SW SH X Y W H R G B A     (SW 0: the whole picture)
//   fill BLEND X Y W H R G B A
//   clip X Y W H | noclip
//   text FONT PX BOLD R G B A X Y W H LINE...          (the rest of the line is the text)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Call {
    enum Kind { Clear, Image, Fill, Clip, NoClip, Text } kind;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Rect src{};
    bool whole = true;
    SDL_FRect dst{};
    SDL_Rect clip{};
    SDL_Color color{255, 255, 255, 255};
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

SDL_BlendMode blendOf(const std::string& s) { return s == "none" ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

SDL_Color readColor(std::istream& in) {
    int r = 0, g = 0, b = 0, a = 0;
    in >> r >> g >> b >> a;
    return {Uint8(r), Uint8(g), Uint8(b), Uint8(a)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: floor_frame LIST [--frames N] [--renderer software|accelerated]\n");
        return 2;
    }
    int frames = 300;
    bool software = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc)
            software = std::strcmp(argv[++i], "software") == 0;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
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

    // Everything is loaded and every text line rendered once, before the first frame.
    std::map<std::string, SDL_Texture*> pictures;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::vector<SDL_Texture*> texts;
    std::vector<Call> calls;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        Call c{Call::Clear};
        if (kind == "clear") {
            c.color = readColor(in);
        } else if (kind == "image") {
            std::string file, blend;
            in >> file >> blend >> c.src.x >> c.src.y >> c.src.w >> c.src.h >> c.dst.x >> c.dst.y >>
                c.dst.w >> c.dst.h;
            c.color = readColor(in);
            c.kind = Call::Image;
            c.blend = blendOf(blend);
            c.whole = c.src.w <= 0;
            auto& t = pictures[file];
            if (!t) t = IMG_LoadTexture(renderer, file.c_str());
            if (!t) {
                std::fprintf(stderr, "cannot load %s: %s\n", file.c_str(), IMG_GetError());
                return 1;
            }
            c.texture = t;
        } else if (kind == "fill") {
            std::string blend;
            in >> blend >> c.dst.x >> c.dst.y >> c.dst.w >> c.dst.h;
            c.color = readColor(in);
            c.kind = Call::Fill;
            c.blend = blendOf(blend);
        } else if (kind == "clip") {
            in >> c.clip.x >> c.clip.y >> c.clip.w >> c.clip.h;
            c.kind = Call::Clip;
        } else if (kind == "noclip") {
            c.kind = Call::NoClip;
        } else if (kind == "text") {
            std::string font;
            int px = 0, bold = 0;
            in >> font >> px >> bold;
            c.color = readColor(in);
            in >> c.dst.x >> c.dst.y >> c.dst.w >> c.dst.h;
            std::string words;
            std::getline(in >> std::ws, words);
            TTF_Font*& f = fonts[{font, px * 2 + bold}];
            if (!f) f = TTF_OpenFont(font.c_str(), px);
            if (!f) {
                std::fprintf(stderr, "cannot open %s: %s\n", font.c_str(), TTF_GetError());
                return 1;
            }
            TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, words.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) continue;
            c.texture = SDL_CreateTextureFromSurface(renderer, s);
            SDL_FreeSurface(s);
            texts.push_back(c.texture);
            c.kind = Call::Text;
        } else {
            continue;
        }
        calls.push_back(c);
    }

    auto frame = [&] {
        SDL_RenderSetClipRect(renderer, nullptr);
        for (const Call& c : calls) {
            switch (c.kind) {
                case Call::Clear:
                    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
                    SDL_RenderClear(renderer);
                    break;
                case Call::Fill:
                    SDL_SetRenderDrawBlendMode(renderer, c.blend);
                    SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
                    SDL_RenderFillRectF(renderer, &c.dst);
                    break;
                case Call::Image:
                case Call::Text:
                    SDL_SetTextureBlendMode(c.texture, c.kind == Call::Text ? SDL_BLENDMODE_BLEND : c.blend);
                    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                    SDL_SetTextureAlphaMod(c.texture, c.color.a);
                    SDL_RenderCopyF(renderer, c.texture, c.whole ? nullptr : &c.src, &c.dst);
                    break;
                case Call::Clip:
                    SDL_RenderSetClipRect(renderer, &c.clip);
                    break;
                case Call::NoClip:
                    SDL_RenderSetClipRect(renderer, nullptr);
                    break;
            }
        }
        SDL_RenderPresent(renderer);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
    };
    for (int i = 0; i < 10; ++i) frame();  // warm the driver's caches
    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = 1000.0 * (cpuSeconds() - cpu0);
    std::printf("%.3f %.3f %zu\n", wall / frames, cpu / frames, calls.size());

    for (SDL_Texture* t : texts) SDL_DestroyTexture(t);
    for (auto& [k, t] : pictures) SDL_DestroyTexture(t);
    for (auto& [k, f] : fonts) TTF_CloseFont(f);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
