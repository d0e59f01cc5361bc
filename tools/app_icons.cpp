// Bakes the installed page's icons from the game's own art: a tile (ui/tile.png) with
// the watermelon (Assets/Assets/watermelon.png) on it, over the page's background
// colour. Writes icon-192.png and icon-512.png (the tile fills most of the square),
// icon-maskable-512.png (inside the central circle a launcher may cut to) and
// apple-touch-icon.png (180 x 180, opaque: the phone rounds it itself).
//   tt_app_icons --assets DIR --out DIR
#include <filesystem>
#include <stdexcept>
#include <string>

#include "image_kit.hpp"
#include "tool_main.hpp"

namespace {

constexpr uint32_t kBackground = 0x1d2340;  // the page's own, and its theme colour

void over(kit::Image& dst, const kit::Image& src) {
    for (int y = 0; y < dst.h && y < src.h; ++y)
        for (int x = 0; x < dst.w && x < src.w; ++x) kit::blendOver(dst.at(x, y), src.at(x, y));
}

// The tile with its fruit, scaled so the tile spans `share` of a `size` square.
kit::Image icon(const kit::Image& tile, const kit::Image& fruit, int size, double share) {
    kit::Image out(size, size);
    for (auto& p : out.px) p = kit::rgb(kBackground);
    const int box = int(size * share);
    over(out, kit::fitCentred(tile, size, size, box, box));
    // The fruit where the game puts it on a tile: most of its face, a little high.
    const int face = int(box * 0.72);
    kit::Image f = kit::fitCentred(fruit, size, size, face, face);
    kit::Image lifted(size, size);
    const int lift = int(box * 0.03);
    for (int y = 0; y + lift < size; ++y)
        for (int x = 0; x < size; ++x) lifted.at(x, y) = f.at(x, y + lift);
    over(out, lifted);
    return out;
}

int run(int argc, char** argv) {
    const std::filesystem::path assets = argValue(argc, argv, "--assets", "");
    const std::filesystem::path out = argValue(argc, argv, "--out", "");
    if (assets.empty() || out.empty()) throw std::runtime_error("usage: tt_app_icons --assets DIR --out DIR");
    kit::SdlSession sdl;
    const kit::Image tile = kit::loadPng(assets / "ui" / "tile.png");
    const kit::Image fruit = kit::loadPng(assets / "Assets" / "Assets" / "watermelon.png");
    kit::savePng(icon(tile, fruit, 192, 0.86), out / "icon-192.png");
    kit::savePng(icon(tile, fruit, 512, 0.86), out / "icon-512.png");
    // A maskable icon's safe zone is the circle of 80 % of its width.
    kit::savePng(icon(tile, fruit, 512, 0.56), out / "icon-maskable-512.png");
    kit::savePng(icon(tile, fruit, 180, 0.78), out / "apple-touch-icon.png");
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return toolMain("app icons", run, argc, argv); }
