// Text drawing with SDL_ttf: fonts per pixel size and rendered lines kept in
// bounded caches, so drawing the same text every frame renders it only once.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
    // Drops every texture (the GPU lost them); lines are rendered again on next use.
    void clearTextures();
    size_t lineCount() const { return lines_.size(); }

private:
    struct FontFile {
        std::vector<uint8_t> bytes;
        bool syntheticBold = false;  // no bold face: let FreeType embolden
    };
    struct Font {
        TTF_Font* font = nullptr;
        uint64_t lastUsed = 0;
    };
    struct Line {
        std::string key;
        int width = 0, height = 0;  // measured at once; the texture is made when drawn
        SDL_Texture* texture = nullptr;
        bool rendered = false;
    };
    using LineList = std::list<Line>;

    static bool loadFile(const std::string& path, std::vector<uint8_t>& out);
    TTF_Font* font(int pixels, bool bold);
    Line* line(const std::string& text, int pixels, bool bold);
    SDL_Texture* texture(Line& line, const std::string& text, int pixels, bool bold);
    void evictLines();

    SDL_Renderer* renderer_;
    FontFile regular_, bold_;
    bool usable_ = false;
    bool loggedTooLong_ = false;
    std::string problem_;  // why there is no font, until logged
    std::map<std::pair<int, bool>, Font> fonts_;
    uint64_t fontClock_ = 0;
    LineList lines_;  // most recently used first
    std::unordered_map<std::string, LineList::iterator> lineIndex_;
};

}  // namespace eng::sdl
