#include "engine/sdl/sdl_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/platform.h"

namespace eng::sdl {
namespace {

// Animated text sizes open many fonts and render many lines; keep both bounded.
constexpr size_t kMaxFonts = 24;
constexpr size_t kMaxLines = 512;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty() && part.back() == '\r') part.pop_back();
        out.push_back(std::move(part));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

bool containsBold(const char* style) {
    if (!style) return false;
    std::string s(style);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s.find("bold") != std::string::npos;
}

}  // namespace

bool TextCache::loadFile(const std::string& path, std::vector<uint8_t>& out) {
    // A font file is a few megabytes at the most.
    constexpr size_t kMaxFontBytes = 64 << 20;
    std::string bytes, why;
    if (!platform::readAssetFile(path, kMaxFontBytes, bytes, why)) {
        SDL_SetError("%s", why.c_str());
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

TextCache::TextCache(SDL_Renderer* renderer, const std::string& fontPath) : renderer_(renderer) {
    if (fontPath.empty()) {
        problem_ = "no font given: text is not drawn";
        return;
    }
    FontFile main;
    if (!loadFile(fontPath, main.bytes)) {
        problem_ = "cannot read the font '" + fontPath + "': " + SDL_GetError() + "; text is not drawn";
        return;
    }
    TTF_Font* probe =
        TTF_OpenFontRW(SDL_RWFromConstMem(main.bytes.data(), static_cast<int>(main.bytes.size())), 1, 16);
    if (!probe) {
        problem_ = "the font '" + fontPath + "' is not usable: " + TTF_GetError() + "; text is not drawn";
        return;
    }
    const bool mainIsBold = containsBold(TTF_FontFaceStyleName(probe));
    TTF_CloseFont(probe);
    usable_ = true;

    // One font file is given; the other weight comes from its sibling file when there is
    // one ("X-Bold.ttf" next to "X-Regular.ttf"), else from the same face.
    if (mainIsBold) {
        bold_ = main;
        std::string sibling = fontPath;
        size_t at = sibling.rfind("Bold");
        if (at != std::string::npos) sibling.replace(at, 4, "Regular");
        if (at == std::string::npos || !loadFile(sibling, regular_.bytes)) regular_ = main;
    } else {
        regular_ = main;
        bold_ = main;
        bold_.syntheticBold = true;
    }
}

TextCache::~TextCache() {
    clearTextures();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f.font);
}

void TextCache::clearTextures() {
    for (Line& l : lines_)
        if (l.texture) SDL_DestroyTexture(l.texture);
    lines_.clear();
    lineIndex_.clear();
}

TTF_Font* TextCache::font(int pixels, bool bold) {
    auto key = std::make_pair(pixels, bold);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        if (fonts_.size() >= kMaxFonts) {
            auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
                return a.second.lastUsed < b.second.lastUsed;
            });
            TTF_CloseFont(oldest->second.font);
            fonts_.erase(oldest);
        }
        const FontFile& file = bold ? bold_ : regular_;
        // The bytes outlive every font opened over them; the RWops is freed by the font.
        TTF_Font* f = TTF_OpenFontRW(
            SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1, pixels);
        if (!f) {
            Log::error(std::string("cannot open the font at ") + std::to_string(pixels) +
                       " px: " + TTF_GetError());
            usable_ = false;
            return nullptr;
        }
        if (file.syntheticBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        it = fonts_.emplace(key, Font{f, 0}).first;
    }
    it->second.lastUsed = ++fontClock_;
    return it->second.font;
}

TextCache::Line* TextCache::line(const std::string& text, int pixels, bool bold) {
    std::string key = std::to_string(pixels) + (bold ? "b:" : "r:") + text;
    auto found = lineIndex_.find(key);
    if (found != lineIndex_.end()) {
        lines_.splice(lines_.begin(), lines_, found->second);
        return &*found->second;
    }
    TTF_Font* f = font(pixels, bold);
    if (!f) return nullptr;
    Line l;
    l.key = key;
    l.height = TTF_FontHeight(f);
    if (!text.empty() && TTF_SizeUTF8(f, text.c_str(), &l.width, nullptr) != 0) l.width = 0;
    lines_.push_front(std::move(l));
    lineIndex_.emplace(std::move(key), lines_.begin());
    evictLines();
    return &lines_.front();
}

SDL_Texture* TextCache::texture(Line& l, const std::string& text, int pixels, bool bold) {
    if (l.rendered) return l.texture;
    l.rendered = true;
    if (text.empty() || l.width == 0) return nullptr;
    TTF_Font* f = font(pixels, bold);
    if (!f) return nullptr;
    // Rendered white; the colour is applied when drawing, so one texture serves every
    // colour and fade.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
        Log::error("cannot render text \"" + text + "\": " + TTF_GetError());
        return nullptr;
    }
    l.texture = SDL_CreateTextureFromSurface(renderer_, s);
    l.width = s->w;
    l.height = s->h;
    SDL_FreeSurface(s);
    if (l.texture) {
        SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(l.texture, SDL_ScaleModeLinear);
    }
    return l.texture;
}

void TextCache::evictLines() {
    while (lines_.size() > kMaxLines) {
        Line& last = lines_.back();
        if (last.texture) SDL_DestroyTexture(last.texture);
        lineIndex_.erase(last.key);
        lines_.pop_back();
    }
}

void TextCache::draw(const std::string& utf8, const Rect& box, const TextStyle& style, float pixelSize) {
    if (!usable_) {
        // Said when text is first wanted, so renderers that never draw text stay quiet.
        if (!problem_.empty()) Log::error(problem_);
        problem_.clear();
        return;
    }
    if (utf8.empty() || !(pixelSize >= 1.0f) || style.color.a == 0) return;
    const std::vector<std::string> texts = splitLines(utf8);
    if (texts.size() > kMaxLines / 2) {
        // Its own lines would push each other out of the cache mid-draw.
        if (!loggedTooLong_)
            Log::error("text of " + std::to_string(texts.size()) + " lines is too long to draw");
        loggedTooLong_ = true;
        return;
    }

    auto measure = [&](int pixels, std::vector<Line*>& out) {
        out.clear();
        int widest = 0;
        for (const std::string& t : texts) {
            Line* l = line(t, pixels, style.bold);
            if (!l) return -1;
            out.push_back(l);
            widest = std::max(widest, l->width);
        }
        return widest;
    };

    int pixels = static_cast<int>(std::lround(pixelSize));
    std::vector<Line*> lines;
    int widest = measure(pixels, lines);
    if (widest < 0) return;
    float scale = 1.0f;
    if (box.w > 0 && widest > box.w) {
        // Too wide: render smaller rather than squeeze, so the letters stay crisp; the
        // final scale mops up what hinting leaves over.
        pixels = std::max(1, static_cast<int>(std::floor(pixels * box.w / widest)));
        widest = measure(pixels, lines);
        if (widest < 0) return;
        if (widest > box.w) scale = box.w / static_cast<float>(widest);
    }
    TTF_Font* f = font(pixels, style.bold);
    if (!f) return;
    const float skip = TTF_FontLineSkip(f) * scale;
    const float height = TTF_FontHeight(f) * scale;
    const float total = skip * static_cast<float>(lines.size() - 1) + height;
    float y = box.y + (box.h - total) / 2.0f;

    for (size_t i = 0; i < lines.size(); ++i, y += skip) {
        // Every line of this text was just touched, so eviction cannot reach them and
        // the pointers stay valid through this loop.
        SDL_Texture* tex = texture(*lines[i], texts[i], pixels, style.bold);
        if (!tex) continue;
        const float w = lines[i]->width * scale, h = lines[i]->height * scale;
        float x = box.x;
        if (style.align == HAlign::Center)
            x = box.x + (box.w - w) / 2.0f;
        else if (style.align == HAlign::Right)
            x = box.x + box.w - w;
        SDL_SetTextureColorMod(tex, style.color.r, style.color.g, style.color.b);
        SDL_SetTextureAlphaMod(tex, style.color.a);
        SDL_FRect dst{x, y, w, h};
        SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
    }
}

}  // namespace eng::sdl
