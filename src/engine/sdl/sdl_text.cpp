#include "engine/sdl/sdl_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/log.h"
#include "engine/platform.h"

namespace eng::sdl {
namespace {

// Animated text sizes open many fonts and render many lines; keep both bounded.
constexpr size_t kMaxFonts = 24;
constexpr size_t kMaxLines = 512;
// A missing character looks for a face that arrived since (the page fetches some
// later), but not on every new line.
constexpr uint64_t kRescanMs = 2000;

// "a\r\n\nb" gives "a", "" and "b". Empty text still gives one empty line, so the result is never
// empty.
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
    // The unsigned char parameter matters: std::tolower is undefined for negative char values
    // other than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s.find("bold") != std::string::npos;
}

// Letters of scripts written without spaces: a line may break between any two.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
// Marks a line may not start with (closing punctuation, small kana) or end with.
bool noLineStart(char32_t c) {
    static const std::u32string marks =
        U"、。，．！？）」』】〉》ー～…・：；ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ!?,.:;)%";
    return marks.find(c) != std::u32string::npos;
}
bool noLineEnd(char32_t c) {
    static const std::u32string marks = U"（「『【〈《(";
    return marks.find(c) != std::u32string::npos;
}

}  // namespace

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not characters.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string EncodeUtf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Leaves the reason for a failure in SDL's error string, where the constructor picks it up; `out`
// is changed only on success.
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
    fontPath_ = fontPath;
    findFallbacks();
}

void TextCache::findFallbacks() {
    // "DIR/ui.ttf" takes "DIR/ui-TAG.otf" (or .ttf) as the face for language TAG.
    namespace fs = std::filesystem;
    const fs::path main(fontPath_);
    const std::string prefix = main.stem().string() + "-";
    std::vector<std::pair<std::string, std::string>> found;  // name, tag
    std::error_code ec;
    for (fs::directory_iterator it(main.parent_path().empty() ? fs::path(".") : main.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string ext = it->path().extension().string();
        if (name.rfind(prefix, 0) != 0 || (ext != ".otf" && ext != ".ttf")) continue;
        const std::string tag = name.substr(prefix.size(), name.size() - prefix.size() - ext.size());
        if (tag.empty()) continue;
        found.emplace_back(it->path().string(), tag);
    }
    std::sort(found.begin(), found.end());
    size_t added = 0;
    for (auto& [path, tag] : found) {
        // Named, not captured as a binding: the browser build's clang 14 takes no such capture.
        const std::string& file = path;
        const bool known = std::any_of(fallbacks_.begin(), fallbacks_.end(),
                                       [&](const Fallback& f) { return f.path == file; });
        if (known) continue;
        fallbacks_.push_back(Fallback{path, tag, {}, false, false});
        ++added;
    }
    lastScan_ = SDL_GetTicks64();
    if (added == 0) return;
    // The lines drawn before with boxes for what the new faces hold are drawn again.
    clearTextures();
    wraps_.clear();
    changed_ = true;
    setLanguage(language_);
}

void TextCache::setLanguage(const std::string& language) {
    if (language == language_ && order_.size() == fallbacks_.size()) return;
    language_ = language;
    const std::string base = language.substr(0, language.find('_'));
    std::vector<size_t> order;
    auto take = [&](auto&& fits) {
        for (size_t i = 0; i < fallbacks_.size(); ++i)
            if (fits(fallbacks_[i].tag) && std::find(order.begin(), order.end(), i) == order.end())
                order.push_back(i);
    };
    take([&](const std::string& tag) { return !language.empty() && tag == language; });
    take([&](const std::string& tag) { return !base.empty() && tag.substr(0, tag.find('_')) == base; });
    take([](const std::string&) { return true; });
    if (order == order_) return;
    order_ = std::move(order);
    orderKey_.clear();
    for (size_t i : order_) orderKey_ += fallbacks_[i].tag + ",";
    changed_ = true;
}

bool TextCache::fallbackUsable(size_t index) {
    Fallback& f = fallbacks_[index];
    if (f.tried) return f.usable;
    f.tried = true;
    if (!loadFile(f.path, f.file.bytes)) {
        Log::error("cannot read the font '" + f.path + "': " + SDL_GetError() +
                   "; the characters only it has are drawn as boxes");
        return false;
    }
    TTF_Font* probe =
        TTF_OpenFontRW(SDL_RWFromConstMem(f.file.bytes.data(), static_cast<int>(f.file.bytes.size())), 1, 16);
    if (!probe) {
        Log::error("the font '" + f.path + "' is not usable: " + TTF_GetError() +
                   "; the characters only it has are drawn as boxes");
        f.file.bytes.clear();
        return false;
    }
    TTF_CloseFont(probe);
    f.usable = true;
    return true;
}

// Fonts are closed in the body, before the members holding their bytes are destroyed.
TextCache::~TextCache() {
    clearTextures();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f.font);
}

// The index holds iterators into the list, so both must be emptied together. Open fonts are kept.
void TextCache::clearTextures() {
    for (Line& l : lines_)
        if (l.texture) SDL_DestroyTexture(l.texture);
    lines_.clear();
    lineIndex_.clear();
}

bool TextCache::takeChanged() {
    if (anyMissing_ && SDL_GetTicks64() - lastScan_ >= kRescanMs) {
        anyMissing_ = false;
        findFallbacks();
    }
    const bool c = changed_;
    changed_ = false;
    return c;
}

TTF_Font* TextCache::font(int face, int pixels, bool bold) {
    if (face > 0) bold = false;  // a fallback face has one weight
    auto key = std::make_tuple(face, pixels, bold);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        if (fonts_.size() >= kMaxFonts) {
            auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
                return a.second.lastUsed < b.second.lastUsed;
            });
            TTF_CloseFont(oldest->second.font);
            fonts_.erase(oldest);
        }
        const FontFile& file = face > 0 ? fallbacks_[face - 1].file : bold ? bold_ : regular_;
        // The bytes outlive every font opened over them; the RWops is freed by the font.
        TTF_Font* f = TTF_OpenFontRW(
            SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1, pixels);
        if (!f) {
            Log::error(std::string("cannot open the font at ") + std::to_string(pixels) +
                       " px: " + TTF_GetError());
            if (face == 0) usable_ = false;
            return nullptr;
        }
        if (file.syntheticBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        it = fonts_.emplace(key, Font{f, 0}).first;
    }
    it->second.lastUsed = ++fontClock_;
    return it->second.font;
}

void TextCache::splitRuns(Line& l, const std::string& text, int pixels, bool bold) {
    TTF_Font* main = font(0, pixels, bold);
    if (!main) return;
    for (char32_t c : DecodeUtf8(text)) {
        int face = 0;
        if (!TTF_GlyphIsProvided32(main, c)) {
            face = -1;
            for (size_t i : order_) {
                if (!fallbackUsable(i)) continue;
                TTF_Font* f = font(static_cast<int>(i) + 1, pixels, bold);
                if (f && TTF_GlyphIsProvided32(f, c)) {
                    face = static_cast<int>(i) + 1;
                    break;
                }
            }
            if (face < 0) {
                // Drawn as the main font's box, and told to whoever checks the texts.
                face = 0;
                if (l.missing.find(c) == std::u32string::npos) l.missing.push_back(c);
            }
        }
        if (l.runs.empty() || l.runs.back().face != face) l.runs.push_back(Run{face, {}, 0});
        l.runs.back().utf8 += EncodeUtf8(c);
    }
    if (!l.missing.empty()) {
        // Where fonts come on demand, ask; the rescan picks them up when they are here.
        if (!anyMissing_) platform::wantMoreFonts();
        anyMissing_ = true;
    }
}

bool TextCache::measure(Line& l, const std::string& text, int pixels, bool bold) {
    TTF_Font* f = font(0, pixels, bold);
    if (!f) return false;
    l.height = TTF_FontHeight(f);
    if (!text.empty()) splitRuns(l, text, pixels, bold);
    if (l.runs.size() == 1 && l.runs[0].face == 0) {
        // All in the main font: measured whole, so kerning counts.
        if (TTF_SizeUTF8(f, text.c_str(), &l.width, nullptr) != 0) l.width = 0;
    } else {
        for (Run& r : l.runs) {
            TTF_Font* rf = font(r.face, pixels, bold);
            if (!rf || TTF_SizeUTF8(rf, r.utf8.c_str(), &r.width, nullptr) != 0) r.width = 0;
            l.width += r.width;
        }
    }
    return true;
}

int TextCache::widthOf(const std::string& text, int pixels, bool bold) {
    Line l;
    return measure(l, text, pixels, bold) ? l.width : -1;
}

std::optional<TextCache::Wrap> TextCache::wrap(const std::vector<std::string>& texts, const Rect& box,
                                               int pixels, bool bold) {
    std::string key = std::to_string(pixels) + (bold ? "b" : "r") + std::to_string(std::lround(box.w)) + "x" +
                      std::to_string(std::lround(box.h)) + orderKey_ + ":";
    for (const std::string& t : texts) key += t + "\n";
    if (auto it = wraps_.find(key); it != wraps_.end()) return it->second;
    if (wraps_.size() >= kMaxLines) wraps_.clear();

    std::optional<Wrap> found;
    // At the size asked, else a little smaller: a sentence takes more lines before its
    // letters shrink, down to the floor a long word may shrink to.
    for (float share : {1.0f, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f}) {
        const int p = std::max(1, static_cast<int>(std::floor(pixels * share)));
        TTF_Font* f = font(0, p, bold);
        if (!f) break;
        Wrap w{{}, p};
        bool fits = true;
        for (const std::string& text : texts) {
            // Pieces a line may break between: at a space (dropped at the break), or
            // between two letters of a script written without spaces.
            const std::u32string cs = DecodeUtf8(text);
            std::vector<std::pair<std::string, bool>> pieces;  // text, a space before it
            std::string piece;
            bool spaceBefore = false;
            for (size_t i = 0; i < cs.size(); ++i) {
                const char32_t c = cs[i];
                if (c == U' ') {
                    if (!piece.empty()) pieces.emplace_back(std::move(piece), spaceBefore);
                    piece.clear();
                    spaceBefore = true;
                    continue;
                }
                if (!piece.empty() && i > 0 && (breaksAnywhere(c) || breaksAnywhere(cs[i - 1])) &&
                    !noLineStart(c) && !noLineEnd(cs[i - 1])) {
                    pieces.emplace_back(std::move(piece), spaceBefore);
                    piece.clear();
                    spaceBefore = false;
                }
                piece += EncodeUtf8(c);
            }
            if (!piece.empty() || pieces.empty()) pieces.emplace_back(std::move(piece), spaceBefore);
            std::string current;
            for (size_t i = 0; i < pieces.size(); ++i) {
                const auto& [text2, space] = pieces[i];
                std::string candidate = i == 0 ? text2 : current + (space ? " " : "") + text2;
                if (i == 0 || widthOf(candidate, p, bold) <= box.w) {
                    current = std::move(candidate);
                } else {
                    w.texts.push_back(std::move(current));
                    current = text2;
                }
            }
            w.texts.push_back(std::move(current));
        }
        for (const std::string& t : w.texts) fits = fits && widthOf(t, p, bold) <= box.w;
        const float total = TTF_FontLineSkip(f) * static_cast<float>(w.texts.size() - 1) + TTF_FontHeight(f);
        // A line's height holds the font's leading: the letters may reach a little past.
        if (fits && total <= box.h + 0.25f * static_cast<float>(p)) {
            found = std::move(w);
            break;
        }
    }
    wraps_.emplace(std::move(key), found);
    return found;
}

TextCache::Line* TextCache::line(const std::string& text, int pixels, bool bold) {
    std::string key = std::to_string(pixels) + (bold ? "b:" : "r:") + orderKey_ + ":" + text;
    auto found = lineIndex_.find(key);
    if (found != lineIndex_.end()) {
        lines_.splice(lines_.begin(), lines_, found->second);
        return &*found->second;
    }
    Line l;
    if (!measure(l, text, pixels, bold)) return nullptr;
    l.key = key;
    lines_.push_front(std::move(l));
    lineIndex_.emplace(std::move(key), lines_.begin());
    evictLines();
    return &lines_.front();
}

SDL_Surface* TextCache::renderRuns(const Line& l, const std::string& text, int pixels, bool bold) {
    // Rendered white; the colour is applied when drawing, so one texture serves every
    // colour and fade.
    const SDL_Color white{255, 255, 255, 255};
    TTF_Font* main = font(0, pixels, bold);
    if (!main) return nullptr;
    if (l.runs.size() == 1 && l.runs[0].face == 0) return TTF_RenderUTF8_Blended(main, text.c_str(), white);
    // Runs side by side on the main font's baseline, in a line of the main font's height,
    // so a line with other faces in it sits and centres as any other.
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, l.width), l.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    const int ascent = TTF_FontAscent(main);
    int x = 0;
    for (const Run& r : l.runs) {
        TTF_Font* f = font(r.face, pixels, bold);
        SDL_Surface* s = f && !r.utf8.empty() ? TTF_RenderUTF8_Blended(f, r.utf8.c_str(), white) : nullptr;
        if (s) {
            // Copied, not blended: runs do not overlap, and blending into the clear line
            // would darken the letters' edges.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect dst{x, ascent - TTF_FontAscent(f), s->w, s->h};
            SDL_BlitSurface(s, nullptr, out, &dst);
            SDL_FreeSurface(s);
        }
        x += r.width;
    }
    return out;
}

SDL_Texture* TextCache::texture(Line& l, const std::string& text, int pixels, bool bold) {
    if (l.rendered) return l.texture;
    l.rendered = true;
    if (text.empty() || l.width == 0) return nullptr;
    SDL_Surface* s = renderRuns(l, text, pixels, bold);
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
        // The key lives in the node, so the index entry must go before the node is popped.
        lineIndex_.erase(last.key);
        lines_.pop_back();
    }
}

TextCache::Layout TextCache::layout(const std::vector<std::string>& texts, const Rect& box,
                                    const TextStyle& style, float pixelSize) {
    Layout out;
    out.texts = texts;
    auto measureAll = [&](int pixels) {
        out.lines.clear();
        int widest = 0;
        for (const std::string& t : out.texts) {
            Line* l = line(t, pixels, style.bold);
            if (!l) return -1;
            out.lines.push_back(l);
            widest = std::max(widest, l->width);
        }
        return widest;
    };
    int pixels = static_cast<int>(std::lround(pixelSize));
    int widest = measureAll(pixels);
    if (widest < 0) return out;
    if (style.heightFloor < 1.0f && box.h > 0) {
        // Taller than its box (a larger text size): smaller, but no smaller than the floor.
        if (TTF_Font* f = font(0, pixels, style.bold)) {
            const float total =
                static_cast<float>(TTF_FontLineSkip(f)) * static_cast<float>(out.lines.size() - 1) +
                static_cast<float>(TTF_FontHeight(f));
            if (total > box.h) {
                const int floorPixels =
                    std::max(1, static_cast<int>(std::lround(pixelSize * style.heightFloor)));
                pixels = std::max(floorPixels, static_cast<int>(std::floor(pixels * box.h / total)));
                widest = measureAll(pixels);
                if (widest < 0) return out;
            }
        }
    }
    float scale = 1.0f;
    if (box.w > 0 && widest > box.w && widest * 0.9f > box.w) {
        // Much too wide: broken into lines where the box is tall enough for them.
        if (std::optional<Wrap> w = wrap(texts, box, pixels, style.bold)) {
            out.texts = std::move(w->texts);
            pixels = w->pixels;
            widest = measureAll(pixels);
            if (widest < 0) return out;
        }
    }
    if (box.w > 0 && widest > box.w) {
        // Too wide: render smaller rather than squeeze, so the letters stay crisp; the
        // final scale mops up what hinting leaves over.
        pixels = std::max(1, static_cast<int>(std::floor(pixels * box.w / widest)));
        widest = measureAll(pixels);
        if (widest < 0) return out;
        if (widest > box.w) scale = box.w / static_cast<float>(widest);
    }
    TTF_Font* f = font(0, pixels, style.bold);
    if (!f) return out;
    out.ok = true;
    out.pixels = pixels;
    out.scale = scale;
    out.widest = widest;
    out.skip = TTF_FontLineSkip(f) * scale;
    out.height = TTF_FontHeight(f) * scale;
    out.total = out.skip * static_cast<float>(out.lines.size() - 1) + out.height;
    return out;
}

TextFit TextCache::fit(const std::string& utf8, const Rect& box, const TextStyle& style, float pixelSize) {
    TextFit fit{0, 0, 0, {}};
    if (!usable_ || utf8.empty() || !(pixelSize >= 1.0f)) return fit;
    const std::vector<std::string> texts = splitLines(utf8);
    if (texts.size() > kMaxLines / 2) return fit;
    const Layout lay = layout(texts, box, style, pixelSize);
    if (!lay.ok) return fit;
    fit.pixelSize = lay.pixels * lay.scale;
    fit.width = lay.widest * lay.scale;
    fit.height = lay.total;
    for (const Line* l : lay.lines)
        for (char32_t c : l->missing)
            if (fit.missing.find(c) == std::u32string::npos) fit.missing.push_back(c);
    return fit;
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
    const Layout lay = layout(texts, box, style, pixelSize);
    if (!lay.ok) return;
    const float scale = lay.scale;
    float y = box.y + (box.h - lay.total) / 2.0f;

    for (size_t i = 0; i < lay.lines.size(); ++i, y += lay.skip) {
        // Every line of this text was just touched, so eviction cannot reach them and
        // the pointers stay valid through this loop.
        Line& l = *lay.lines[i];
        SDL_Texture* tex = texture(l, lay.texts[i], lay.pixels, style.bold);
        if (!tex) continue;
        const float w = l.width * scale, h = l.height * scale;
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
