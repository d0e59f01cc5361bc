// Bakes the board's icon sprites from the colour emoji font.
//
//   tt_icon_baker --font NotoColorEmoji.ttf --out DIR [--manifest FILE]
//
// Every icon becomes DIR/<name>.png, 144x144, the glyph centred in a 128 px
// box. The board takes icons from the front of the name-sorted list, so the
// alphabetically first ten are chosen to differ clearly in colour and shape.
// Any glyph the font cannot draw stops the build: a blank or tofu tile would
// make a level unplayable.
#include "image_kit.hpp"
#include "tool_main.hpp"

#include <fstream>
#include <iostream>
#include <map>
#include <set>

namespace {

struct Icon {
    const char* name;
    char32_t cp;
};

// Single code points only (no skin tones, no gendered people, no flags), each
// named for what it shows. Pairs that read alike at tile size are left out.
constexpr Icon kIcons[] = {
    // The first ten in name order: red, green, yellow, orange, striped,
    // pink, blue, white/black, orange/black, cream.
    {"apple", 0x1F34E},
    {"avocado", 0x1F951},
    {"banana", 0x1F34C},
    {"basketball", 0x1F3C0},
    {"bee", 0x1F41D},
    {"blossom", 0x1F338},
    {"blueberries", 0x1FAD0},
    {"bowling", 0x1F3B3},
    {"butterfly", 0x1F98B},
    {"cake", 0x1F382},

    // Food and drink.
    {"candy", 0x1F36C},
    {"carrot", 0x1F955},
    {"cheese", 0x1F9C0},
    {"cherries", 0x1F352},
    {"chocolate", 0x1F36B},
    {"coconut", 0x1F965},
    {"coffee", 0x2615},
    {"cookie", 0x1F36A},
    {"corn", 0x1F33D},
    {"croissant", 0x1F950},
    {"cupcake", 0x1F9C1},
    {"donut", 0x1F369},
    {"eggplant", 0x1F346},
    {"friedegg", 0x1F373},
    {"fries", 0x1F35F},
    {"grapes", 0x1F347},
    {"hamburger", 0x1F354},
    {"honey", 0x1F36F},
    {"hotdog", 0x1F32D},
    {"icecream", 0x1F366},
    {"juice", 0x1F9C3},
    {"kiwi", 0x1F95D},
    {"lemon", 0x1F34B},
    {"lollipop", 0x1F36D},
    {"mushroom", 0x1F344},
    {"orange", 0x1F34A},
    {"pancakes", 0x1F95E},
    {"peach", 0x1F351},
    {"pear", 0x1F350},
    {"pepper", 0x1F336},
    {"pineapple", 0x1F34D},
    {"pizza", 0x1F355},
    {"popcorn", 0x1F37F},
    {"pretzel", 0x1F968},
    {"strawberry", 0x1F353},
    {"sushi", 0x1F363},
    {"taco", 0x1F32E},
    {"watermelon", 0x1F349},

    // Animals.
    {"cat", 0x1F431},
    {"crab", 0x1F980},
    {"dinosaur", 0x1F995},
    {"dog", 0x1F436},
    {"dolphin", 0x1F42C},
    {"elephant", 0x1F418},
    {"fish", 0x1F420},
    {"flamingo", 0x1F9A9},
    {"fox", 0x1F98A},
    {"frog", 0x1F438},
    {"giraffe", 0x1F992},
    {"hedgehog", 0x1F994},
    {"ladybug", 0x1F41E},
    {"lion", 0x1F981},
    {"octopus", 0x1F419},
    {"owl", 0x1F989},
    {"panda", 0x1F43C},
    {"parrot", 0x1F99C},
    {"penguin", 0x1F427},
    {"pig", 0x1F437},
    {"rabbit", 0x1F430},
    {"shark", 0x1F988},
    {"shrimp", 0x1F990},
    {"snail", 0x1F40C},
    {"snake", 0x1F40D},
    {"turtle", 0x1F422},
    {"unicorn", 0x1F984},
    {"zebra", 0x1F993},

    // Plants.
    {"clover", 0x1F340},
    {"evergreen", 0x1F332},
    {"maple", 0x1F341},
    {"palm", 0x1F334},
    {"rose", 0x1F339},
    {"sunflower", 0x1F33B},
    {"tulip", 0x1F337},

    // Things.
    {"camera", 0x1F4F7},
    {"clock", 0x23F0},
    {"crown", 0x1F451},
    {"diamond", 0x1F48E},
    {"dice", 0x1F3B2},
    {"dress", 0x1F457},
    {"drum", 0x1F941},
    {"gift", 0x1F381},
    {"glasses", 0x1F453},
    {"globe", 0x1F30D},
    {"guitar", 0x1F3B8},
    {"hammer", 0x1F528},
    {"headphones", 0x1F3A7},
    {"heart", 0x2764},
    {"hourglass", 0x231B},
    {"house", 0x1F3E0},
    {"key", 0x1F511},
    {"kite", 0x1FA81},
    {"lipstick", 0x1F484},
    {"magnet", 0x1F9F2},
    {"magnifier", 0x1F50D},
    {"palette", 0x1F3A8},
    {"pencil", 0x270F},
    {"piano", 0x1F3B9},
    {"puzzle", 0x1F9E9},
    {"rocket", 0x1F680},
    {"scissors", 0x2702},
    {"shirt", 0x1F455},
    {"sneaker", 0x1F45F},
    {"teapot", 0x1FAD6},
    {"tophat", 0x1F3A9},
    {"trophy", 0x1F3C6},
    {"trumpet", 0x1F3BA},
    {"umbrella", 0x2602},
    {"violin", 0x1F3BB},

    // Sport.
    {"eightball", 0x1F3B1},
    {"football", 0x1F3C8},
    {"frisbee", 0x1F94F},
    {"golf", 0x26F3},
    {"pingpong", 0x1F3D3},
    {"soccer", 0x26BD},
    {"tennis", 0x1F3BE},

    // Getting about.
    {"car", 0x1F697},
    {"ferriswheel", 0x1F3A1},
    {"helicopter", 0x1F681},
    {"locomotive", 0x1F682},
    {"plane", 0x2708},
    {"sailboat", 0x26F5},
    {"tractor", 0x1F69C},
    {"ufo", 0x1F6F8},

    // Weather and nature.
    {"droplet", 0x1F4A7},
    {"fire", 0x1F525},
    {"lightning", 0x26A1},
    {"rainbow", 0x1F308},
    {"snowflake", 0x2744},
    {"snowman", 0x26C4},
    {"volcano", 0x1F30B},
};

constexpr int kSize = 144;
constexpr int kContent = 128;

void checkTable() {
    std::set<std::string> names;
    std::set<char32_t> points;
    for (const Icon& icon : kIcons) {
        const std::string name = icon.name;
        for (char c : name)
            if (c < 'a' || c > 'z')
                throw std::runtime_error("icon name '" + name + "' must be lowercase ascii letters");
        if (!names.insert(name).second) throw std::runtime_error("icon name '" + name + "' is used twice");
        if (!points.insert(icon.cp).second)
            throw std::runtime_error("icon '" + name + "' repeats an emoji already baked");
    }
    if (names.size() < 110) throw std::runtime_error("fewer than 110 icons in the table");
}

int run(int argc, char** argv) {
    const std::string fontPath =
        argValue(argc, argv, "--font", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    const std::filesystem::path outDir = argValue(argc, argv, "--out", "");
    const std::string manifest = argValue(argc, argv, "--manifest", "");
    if (outDir.empty())
        throw std::runtime_error("usage: tt_icon_baker --font FONT --out DIR [--manifest FILE]");

    checkTable();
    kit::SdlSession sdl;
    TTF_Font* font = kit::openEmojiFont(fontPath);

    // What this font draws for a code point it lacks, when it draws anything.
    SDL_Surface* probe =
        TTF_RenderUTF8_Blended(font, kit::utf8(0x10FFFD).c_str(), SDL_Color{255, 255, 255, 255});
    kit::Image tofu;
    if (probe) {
        kit::Image raw = kit::fromSurface(probe);
        SDL_FreeSurface(probe);
        const kit::Box b = kit::opaqueBounds(raw, 8.0f / 255.0f);
        if (b.w > 0) tofu = kit::crop(raw, b);
    }

    // The folder is generated and the game loads every sprite in it, so
    // icons dropped from the table must not linger.
    std::filesystem::create_directories(outDir);
    for (const auto& entry : std::filesystem::directory_iterator(outDir))
        if (entry.path().extension() == ".png") std::filesystem::remove(entry.path());

    std::map<std::string, char32_t> sorted;
    for (const Icon& icon : kIcons) {
        kit::Image glyph = kit::renderEmoji(font, icon.cp, icon.name);
        if (tofu.w > 0 && kit::sameImage(glyph, tofu))
            throw std::runtime_error(std::string("glyph for '") + icon.name +
                                     "' is the font's missing-glyph box");
        if (!kit::isColourful(glyph))
            throw std::runtime_error(std::string("glyph for '") + icon.name +
                                     "' came out monochrome: the colour emoji font is not in use");
        kit::savePng(kit::fitCentred(glyph, kSize, kSize, kContent, kContent),
                     outDir / (std::string(icon.name) + ".png"));
        sorted[icon.name] = icon.cp;
    }
    TTF_CloseFont(font);

    if (!manifest.empty()) {
        std::ofstream out(manifest);
        for (const auto& [name, cp] : sorted) out << name << '\n';
        if (!out) throw std::runtime_error("cannot write " + manifest);
    }
    std::cout << "baked " << sorted.size() << " icons into " << outDir.string() << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return toolMain("icon baker", run, argc, argv); }
