// Records the draw list of a resting level's frame at 540 x 960 as the SDL calls the
// game's window renderer makes for it (nine slices cut, fills cropped by a clip, text
// laid out in lines, each picture with the blend mode the game picks: none for an
// opaque picture drawn opaque, else blending), for floor/floor_frame.
//
//   drawlist_record LEVEL OUT_DIR      writes OUT_DIR/drawlist.txt (and the run-time pictures)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "draw_recorder.h"
#include "support/harness.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Turns one rendered frame into a text list. main lets a level settle, renders it into a Recorder,
// then passes the recorded calls in order to a Writer, which asks Pictures for a sprite's file,
// size and opacity. Order matters, because the Writer carries the current clip from call to call.
// SDL_ttf has to be running before text is measured, and the Writer, which closes its fonts, must
// be gone before SDL_ttf shuts down.
constexpr int kWidth = 540, kHeight = 960;
const std::string kFont = std::string(TT_ASSET_DIR) + "/fonts/ui.ttf";

struct Picture {
    std::string file;
    int w = 0, h = 0;
    bool opaque = false;
};

// Pictures by sprite: the file the floor loads, its size and whether every pixel is opaque.
class Pictures {
public:
    explicit Pictures(fs::path dir) : dir_(std::move(dir)) {}
    const Picture* of(const Sprite& s) {
        // The entry is made before loading, so a sprite that fails is tried just once: its file
        // stays empty and later calls return null. A map does not move its elements, so returned
        // pointers stay good as it grows.
        auto [it, fresh] = seen_.try_emplace(&s);
        if (!fresh) return it->second.file.empty() ? nullptr : &it->second;
        Picture& p = it->second;
        SDL_Surface* img = nullptr;
        if (!s.encoded.empty()) {
            p.file = (dir_ / ("picture-" + std::to_string(seen_.size()) + ".png")).string();
            std::ofstream(p.file, std::ios::binary)
                .write(reinterpret_cast<const char*>(s.encoded.data()),
                       static_cast<std::streamsize>(s.encoded.size()));
            img = IMG_Load_RW(SDL_RWFromConstMem(s.encoded.data(), static_cast<int>(s.encoded.size())), 1);
        } else if (!s.path.empty()) {
            p.file = s.path;
            img = IMG_Load(s.path.c_str());
        }
        SDL_Surface* argb = img ? SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (img) SDL_FreeSurface(img);
        if (!argb) {
            p.file.clear();
            return nullptr;
        }
        p.w = argb->w;
        p.h = argb->h;
        p.opaque = true;
        for (int y = 0; y < argb->h && p.opaque; ++y) {
            // Rows lie pitch bytes apart, which can be more than w * 4, so the step is made in
            // bytes. The top byte of a pixel is its alpha: 0x80FFFFFF >> 24 gives 0x80, not
            // opaque.
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x)
                if ((row[x] >> 24) != 0xFF) {
                    p.opaque = false;
                    break;
                }
        }
        SDL_FreeSurface(argb);
        return &p;
    }

private:
    fs::path dir_;
    std::map<const Sprite*, Picture> seen_;
};

// Rounds the edges rather than the size, so rectangles that share an edge still share it
// afterwards. With x 10.4 and w 10.2 the edges 10.4 and 20.6 become 10 and 21, a width of 11. A
// negative size becomes 0.
SDL_Rect whole(const Rect& r) {
    const int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
    return {x0, y0, std::max(0, int(std::lround(r.x + r.w)) - x0),
            std::max(0, int(std::lround(r.y + r.h)) - y0)};
}

std::string color(Color c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
           std::to_string(c.a);
}

class Writer {
public:
    Writer(std::ostream& out, Pictures& pictures) : out_(out), pictures_(pictures) {}

    void clear(Color c) { out_ << "clear " << color(c) << "\n"; }

    void clip(const std::optional<Rect>& r) {
        clip_ = r;
        applyClip(r);
    }

    void picture(const bench::DrawCall& c) {
        if (clipEmpty_ || !(c.fill > 0) || !(c.dst.w > 0) || !(c.dst.h > 0)) return;
        if (c.fill >= 1) {
            draw(c);
            return;
        }
        // A part-filled picture is drawn at full size under a narrower clip, so it is cut and not
        // squeezed: fill 0.25 of a picture 200 wide shows its left 50 pixels. The last call
        // restores the clip and clipEmpty_ even when the part rounds to nothing.
        const Rect part{c.dst.x, c.dst.y, c.dst.w * c.fill, c.dst.h};
        if (applyClip(clip_ ? clip_->intersect(part) : part)) draw(c);
        applyClip(clip_);
    }

    void words(const bench::DrawCall& c) {
        if (clipEmpty_ || c.text.empty() || !(c.pixelSize >= 1) || c.style.color.a == 0) return;
        std::vector<std::string> lines;
        std::istringstream in(c.text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        auto widest = [&](int px) {
            int most = 0;
            for (auto& l : lines) {
                int w = 0, h = 0;
                TTF_SizeUTF8(font(px, c.style.bold), l.c_str(), &w, &h);
                most = std::max(most, w);
            }
            return most;
        };
        int px = int(std::lround(c.pixelSize));
        // One line too wide shrinks the whole text, in proportion and rounded down: size 40
        // measuring 160 in a box 100 wide becomes 25. A box without width sets no limit.
        if (c.dst.w > 0 && widest(px) > c.dst.w) px = std::max(1, int(std::floor(px * c.dst.w / widest(px))));
        TTF_Font* f = font(px, c.style.bold);
        const float skip = float(TTF_FontLineSkip(f)), height = float(TTF_FontHeight(f));
        // Centres the block by its height, one skip between lines plus the height of the last. Two
        // lines with skip 24 and height 22 take 46, so in a box 60 high at y 100 they start at
        // 107.
        float y = c.dst.y + (c.dst.h - (skip * float(lines.size() - 1) + height)) / 2;
        for (auto& l : lines) {
            int w = 0, h = 0;
            TTF_SizeUTF8(f, l.c_str(), &w, &h);
            float x = c.dst.x;
            if (c.style.align == HAlign::Center)
                x = c.dst.x + (c.dst.w - float(w)) / 2;
            else if (c.style.align == HAlign::Right)
                x = c.dst.x + c.dst.w - float(w);
            if (!l.empty())
                out_ << "text " << kFont << " " << px << " " << (c.style.bold ? 1 : 0) << " "
                     << color(c.style.color) << " " << x << " " << y << " " << w << " " << h << " " << l
                     << "\n";
            y += skip;
        }
    }

    ~Writer() {
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    }

private:
    TTF_Font* font(int px, bool bold) {
        // Size and weight share one key: 20 plain is 40, 20 bold is 41. The reference puts the
        // opened font into the map, where the destructor finds it.
        TTF_Font*& f = fonts_[px * 2 + (bold ? 1 : 0)];
        if (!f) {
            f = TTF_OpenFont(kFont.c_str(), px);
            if (f && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        }
        return f;
    }

    bool applyClip(const std::optional<Rect>& r) {
        clipEmpty_ = false;
        if (!r) {
            out_ << "noclip\n";
            return true;
        }
        const SDL_Rect px = whole(*r);
        // An empty clip writes no line, so the list still has the earlier clip in force;
        // clipEmpty_ must hold back drawing until another clip replaces it.
        if (px.w <= 0 || px.h <= 0) {
            clipEmpty_ = true;
            return false;
        }
        out_ << "clip " << px.x << " " << px.y << " " << px.w << " " << px.h << "\n";
        return true;
    }

    void draw(const bench::DrawCall& c) {
        const Rect& d = c.dst;
        const Picture* p = c.sprite ? pictures_.of(*c.sprite) : nullptr;
        if (!p) {
            Color fill = c.sprite ? Color{128, 128, 128, c.tint.a} : c.tint;
            out_ << "fill blend " << d.x << " " << d.y << " " << d.w << " " << d.h << " " << color(fill)
                 << "\n";
            return;
        }
        const std::string blend = p->opaque && c.tint.a == 255 ? "none" : "blend";
        const std::string head = "image " + p->file + " " + blend + " ";
        const int border = c.sprite->sliceBorder;
        if (border <= 0) {
            out_ << head << "0 0 0 0 " << d.x << " " << d.y << " " << d.w << " " << d.h << " "
                 << color(c.tint) << "\n";
            return;
        }
        // Nine slices, as the window renderer cuts them: corners at their canvas size.
        const float scale = std::min(kWidth / 1080.0f, kHeight / 1920.0f);
        // With border 40 a picture 100 wide is cut at 0, 40, 60 and 100. The scale is 0.5 here, so
        // drawn 200 wide at x 10 those cuts land at 10, 30, 190 and 210. The halves keep corners
        // from overlapping when the picture or box is small.
        const int bx = std::min(border, p->w / 2), by = std::min(border, p->h / 2);
        const float dx = std::min(bx * scale, d.w / 2), dy = std::min(by * scale, d.h / 2);
        const int sx[4] = {0, bx, p->w - bx, p->w}, sy[4] = {0, by, p->h - by, p->h};
        const float px[4] = {std::round(d.x), std::round(d.x + dx), std::round(d.x + d.w - dx),
                             std::round(d.x + d.w)};
        const float py[4] = {std::round(d.y), std::round(d.y + dy), std::round(d.y + d.h - dy),
                             std::round(d.y + d.h)};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const int sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
                const float ow = px[i + 1] - px[i], oh = py[j + 1] - py[j];
                // A border of half the picture leaves a middle of width 0. It has to be skipped,
                // since the list's reader takes a source width of 0 to mean the whole picture.
                if (sw <= 0 || sh <= 0 || ow <= 0 || oh <= 0) continue;
                out_ << head << sx[i] << " " << sy[j] << " " << sw << " " << sh << " " << px[i] << " "
                     << py[j] << " " << ow << " " << oh << " " << color(c.tint) << "\n";
            }
    }

    std::ostream& out_;
    Pictures& pictures_;
    std::optional<Rect> clip_;
    bool clipEmpty_ = false;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: drawlist_record LEVEL OUT_DIR\n");
        return 2;
    }
    const int level = std::atoi(argv[1]);
    const fs::path dir = argv[2];
    fs::create_directories(dir);
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "cannot start SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    testing_support::Harness h({.level = level, .memoryStore = true});
    h.advance(1.5);  // the board has settled
    auto rec = std::make_unique<bench::Recorder>(kWidth, kHeight);
    // Taken before the move empties rec; the calls are read through it up to the final count, so
    // the recorder has to live that long.
    bench::Recorder* recorder = rec.get();
    h.backend().setRenderer(std::move(rec));
    h.world().render();
    std::ofstream out(dir / "drawlist.txt");
    Pictures pictures(dir);
    {
        Writer w(out, pictures);
        w.clear(recorder->clear);
        for (const bench::DrawCall& c : recorder->calls) {
            switch (c.kind) {
                case bench::DrawCall::Clip:
                    w.clip(c.dst);
                    break;
                case bench::DrawCall::NoClip:
                    w.clip(std::nullopt);
                    break;
                case bench::DrawCall::Picture:
                    w.picture(c);
                    break;
                case bench::DrawCall::Words:
                    w.words(c);
                    break;
            }
        }
    }
    std::printf("%zu\n", recorder->calls.size());
    TTF_Quit();
    return out ? 0 : 1;
}
