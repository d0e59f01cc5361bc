// Bakes the decoration art into DIR: falling leaves, sparkles, star styles and the
// background-effect particles from the colour emoji font, plus the chime a star
// makes when it lights. Usage: tt_fx_baker --font EMOJI.ttf --out DIR
#include "image_kit.hpp"
#include "tool_main.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

struct Glyph {
    const char* name;
    char32_t cp;
    int size;
};

// Name, code point, pixel size of the square sprite.
const Glyph kGlyphs[] = {
    {"leaf_maple", 0x1F341, 128},                             // maple leaf
    {"leaf_fallen", 0x1F342, 128},                            // fallen leaf
    {"leaf_green", 0x1F343, 128},                             // leaf fluttering in wind
    {"sparkle", 0x2728, 128},                                 // sparkles
    {"star_glow", 0x1F31F, 160},                              // glowing star
    {"star_dizzy", 0x1F4AB, 160},                             // dizzy symbol
    {"snowflake", 0x2744, 96},     {"blossom", 0x1F338, 96},  // cherry blossom
    {"balloon", 0x1F388, 128},
};

void writeChime(const std::filesystem::path& path) {
    // Two bell partials a fifth apart with a quick attack and a soft tail.
    const int rate = 44100;
    const double seconds = 0.45;
    const int n = int(rate * seconds);
    std::vector<int16_t> pcm(n);
    const double f = 1318.5;  // E6
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double attack = std::min(1.0, t / 0.004);
        const double env = attack * std::exp(-t * 9.0);
        const double v = 0.55 * std::sin(2 * M_PI * f * t) +
                         0.3 * std::sin(2 * M_PI * f * 1.5 * t) * std::exp(-t * 6.0) +
                         0.12 * std::sin(2 * M_PI * f * 2.76 * t) * std::exp(-t * 14.0);
        pcm[i] = int16_t(std::lround(std::clamp(v * env * 0.6, -1.0, 1.0) * 32767));
    }
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

int run(int argc, char** argv) {
    const std::string font = argValue(argc, argv, "--font");
    const std::string outDir = argValue(argc, argv, "--out");
    if (font.empty() || outDir.empty())
        throw std::runtime_error("usage: tt_fx_baker --font EMOJI.ttf --out DIR");
    const std::filesystem::path out(outDir);
    std::filesystem::create_directories(out);
    kit::SdlSession sdl;
    TTF_Font* f = kit::openEmojiFont(font);
    for (const Glyph& g : kGlyphs) {
        kit::Image glyph = kit::renderEmoji(f, g.cp, g.name);
        if (!kit::isColourful(glyph) && g.cp != 0x2744)
            throw std::runtime_error(std::string(g.name) +
                                     " came out monochrome: the colour emoji font is not in use");
        const int inner = g.size * 15 / 16;
        kit::savePng(kit::fitCentred(glyph, g.size, g.size, inner, inner),
                     out / (std::string(g.name) + ".png"));
    }
    TTF_CloseFont(f);
    writeChime(out / "star_chime.wav");
    std::cout << "baked " << std::size(kGlyphs) << " effect sprites and a chime into " << out.string()
              << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return toolMain("fx baker", run, argc, argv); }
