// Writes a picture at a smaller size (the same filter the art tools bake with): the
// browser build's copies of pictures that a phone never shows at their full size.
//   tt_shrink_picture --in FILE --out FILE --scale K   (0 < K <= 1)
#include <cmath>
#include <stdexcept>
#include <string>

#include "image_kit.hpp"
#include "tool_main.hpp"

namespace {

int run(int argc, char** argv) {
    const std::string in = argValue(argc, argv, "--in", ""), out = argValue(argc, argv, "--out", "");
    const double scale = std::stod(argValue(argc, argv, "--scale", "0"));
    if (in.empty() || out.empty() || !(scale > 0.0 && scale <= 1.0))
        throw std::runtime_error("usage: tt_shrink_picture --in FILE --out FILE --scale K (0 < K <= 1)");
    kit::SdlSession sdl;
    const kit::Image img = kit::loadPng(in);
    const int w = std::max(1, int(std::lround(img.w * scale))),
              h = std::max(1, int(std::lround(img.h * scale)));
    kit::savePng(kit::resample(img, w, h), out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return toolMain("shrink picture", run, argc, argv); }
