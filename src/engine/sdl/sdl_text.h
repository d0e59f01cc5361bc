// Text drawing with SDL_ttf: fonts per pixel size and rendered lines kept in
// bounded caches, so drawing the same text every frame renders it only once.
// Characters the main font lacks are drawn from fallback faces beside it
// ("ui-ja.otf" next to "ui.ttf": a face for Japanese), tried in the order the
// text's language prefers.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/backend.h"
#include "engine/types.h"

namespace eng::sdl {

class TextCache {
public:
    // Needs TTF_Init done. Without a usable font, text is skipped and the first attempt
    // to draw some logs why.
    TextCache(SDL_Renderer* renderer, const std::string& fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    void draw(const std::string& utf8, const Rect& box, const TextStyle& style, float pixelSize);
    // How draw lays the text out, without drawing it.
    TextFit fit(const std::string& utf8, const Rect& box, const TextStyle& style, float pixelSize);
    // The fallback face named for `language` ("ja", "zh_CN" takes "zh") is tried first;
    // the others after it, in their names' order. Lines drawn before are drawn again.
    void setLanguage(const std::string& language);
    // Drops every texture (the GPU lost them); lines are rendered again on next use.
    void clearTextures();
    // True once after the faces or their order changed (a face that arrived late, a
    // new language): a renderer that draws only changes draws the next frame whole.
    bool takeChanged();
    size_t lineCount() const { return lines_.size(); }

private:
    struct FontFile {
        std::vector<uint8_t> bytes;
        bool syntheticBold = false;  // no bold face: let FreeType embolden
    };
    // A face for what the main font lacks: read when first needed.
    struct Fallback {
        std::string path, tag;  // tag: the language it is drawn for ("ja")
        FontFile file;
        bool tried = false, usable = false;
    };
    struct Font {
        TTF_Font* font = nullptr;
        uint64_t lastUsed = 0;
    };
    // A stretch of a line drawn with one face: 0 the main font, k the k-th fallback.
    struct Run {
        int face = 0;
        std::string utf8;
        int width = 0;
    };
    struct Line {
        std::string key;
        int width = 0, height = 0;  // measured at once; the texture is made when drawn
        std::vector<Run> runs;
        std::u32string missing;  // characters no face has
        SDL_Texture* texture = nullptr;
        bool rendered = false;
    };
    using LineList = std::list<Line>;
    struct Layout {
        bool ok = false;
        int pixels = 0;
        float scale = 1, skip = 0, height = 0, total = 0;
        int widest = 0;
        std::vector<std::string> texts;  // the lines as drawn, broken where too wide
        std::vector<Line*> lines;
    };
    struct Wrap {
        std::vector<std::string> texts;
        int pixels = 0;
    };

    static bool loadFile(const std::string& path, std::vector<uint8_t>& out);
    void findFallbacks();
    bool fallbackUsable(size_t index);
    TTF_Font* font(int face, int pixels, bool bold);
    Line* line(const std::string& text, int pixels, bool bold);
    bool measure(Line& l, const std::string& text, int pixels, bool bold);
    int widthOf(const std::string& text, int pixels, bool bold);
    // The lines broken to the box's width at the size asked or somewhat smaller, when
    // the box is tall enough for them; kept, as drawing asks for it every frame.
    std::optional<Wrap> wrap(const std::vector<std::string>& texts, const Rect& box, int pixels, bool bold);
    void splitRuns(Line& l, const std::string& text, int pixels, bool bold);
    SDL_Surface* renderRuns(const Line& l, const std::string& text, int pixels, bool bold);
    SDL_Texture* texture(Line& line, const std::string& text, int pixels, bool bold);
    Layout layout(const std::vector<std::string>& texts, const Rect& box, const TextStyle& style,
                  float pixelSize);
    void evictLines();

    SDL_Renderer* renderer_;
    FontFile regular_, bold_;
    std::vector<Fallback> fallbacks_;
    std::vector<size_t> order_;  // fallbacks_ in the order they are tried
    std::string orderKey_;       // part of every line's key: lines differ by the order
    std::string fontPath_, language_;
    uint64_t lastScan_ = 0;
    bool anyMissing_ = false;  // a line lacked a character since the last look for faces
    bool changed_ = false;
    bool usable_ = false;
    bool loggedTooLong_ = false;
    std::string problem_;  // why there is no font, until logged
    std::map<std::tuple<int, int, bool>, Font> fonts_;
    uint64_t fontClock_ = 0;
    LineList lines_;  // most recently used first
    std::unordered_map<std::string, LineList::iterator> lineIndex_;
    std::unordered_map<std::string, std::optional<Wrap>> wraps_;
};

// The characters of UTF-8 text; a byte that starts no valid sequence reads as U+FFFD.
std::u32string DecodeUtf8(const std::string& text);
std::string EncodeUtf8(char32_t c);

}  // namespace eng::sdl
