#include "engine/window_size.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/platform.h"

namespace eng {

namespace {
constexpr const char* kFileName = "/window.json";
constexpr int kMaxSide = 16384;
// The game writes some thirty bytes.
constexpr size_t kMaxFileBytes = 4096;
}  // namespace

ScreenRect ChooseWindowRect(const ScreenRect& usable, std::optional<WindowSize> remembered) {
    // With no area to fit, the size is returned as given, without clamping.
    if (usable.w <= 0 || usable.h <= 0) {
        WindowSize s = remembered.value_or(kDefaultWindowSize);
        return {0, 0, s.w, s.h};
    }
    const int maxW = usable.w;
    const int maxH = std::max(1, usable.h - kWindowFrameAllowance);
    WindowSize s;
    if (remembered && remembered->w > 0 && remembered->h > 0) {
        s = *remembered;
        if (s.w > maxW || s.h > maxH) {
            // Scaled down whole, so the shape the player chose survives a smaller screen.
            const double k = std::min(static_cast<double>(maxW) / s.w, static_cast<double>(maxH) / s.h);
            // A remembered 1000 x 2080 on a 1920 x 1080 area meets maxH 1040, so k is 0.5 and the
            // result 500 x 1040.
            s = {std::max(1, static_cast<int>(s.w * k)), std::max(1, static_cast<int>(s.h * k))};
        }
    } else {
        // Whole multiples of 9 x 16 keep the canvas free of letterbox slivers.
        const int unit = std::max(1, std::min(maxW / 9, maxH / 16));
        // A 1920 x 1080 area gives min(213, 65) = 65, so 585 x 1040.
        s = {9 * unit, 16 * unit};
    }
    // std::clamp needs a lower bound no greater than the upper one, so where the area is smaller
    // than the smallest window, the area wins.
    s.w = std::clamp(s.w, std::min(kSmallestWindowSize.w, maxW), maxW);
    s.h = std::clamp(s.h, std::min(kSmallestWindowSize.h, maxH), maxH);
    const int x = usable.x + (usable.w - s.w) / 2;
    const int y = usable.y + kWindowFrameAllowance + (maxH - s.h) / 2;
    return {x, y, s.w, s.h};
}

namespace {

enum class Found { Missing, Size, Refused };

// What is at `path`: a size the game wrote, nothing, or something else (`why` says what).
Found readSizeFile(const std::string& path, WindowSize& size, std::string& why) {
    std::string text;
    switch (platform::readSmallFile(path, kMaxFileBytes, text, why, {.followLinks = false})) {
        case platform::ReadStatus::Ok:
            break;
        case platform::ReadStatus::Missing:
            return Found::Missing;
        case platform::ReadStatus::Refused:
            return Found::Refused;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        const auto& w = j.at("width");
        const auto& h = j.at("height");
        if (w.is_number_integer() && h.is_number_integer()) {
            const long long wv = w.get<long long>(), hv = h.get<long long>();
            const auto full = j.find("fullscreen");
            const bool fullOk = full == j.end() || full->is_boolean();
            if (wv > 0 && hv > 0 && wv <= kMaxSide && hv <= kMaxSide && fullOk) {
                size = {static_cast<int>(wv), static_cast<int>(hv), full != j.end() && full->get<bool>()};
                return Found::Size;
            }
        }
    } catch (const nlohmann::json::exception&) {}
    why = "does not hold a window size";
    return Found::Refused;
}

}  // namespace

std::optional<WindowSize> ReadWindowSize(const std::string& dataDir, std::string& error) {
    const std::string path = dataDir + kFileName;
    WindowSize size;
    std::string why;
    switch (readSizeFile(path, size, why)) {
        case Found::Size:
            return size;
        case Found::Missing:
            return std::nullopt;  // a first run: not worth a word
        case Found::Refused:
            break;
    }
    // Kept aside as the store is, so the size written at exit replaces nothing.
    std::string aside, moveError;
    if (platform::keepAside(path, aside, moveError))
        error = path + " " + why + "; it was kept as " + aside +
                " and the window opens at the size that fits the screen";
    else
        error = path + " " + why + " and could not be moved aside (" + moveError +
                "); it is left as it is, the window opens at the size that fits the screen and its size is "
                "not kept";
    return std::nullopt;
}

bool WriteWindowSize(const std::string& dataDir, WindowSize size, std::string& error) {
    const std::string path = dataDir + kFileName;
    // A file the game could not read and could not move aside at the start stays as it
    // is: that was said then, once.
    WindowSize old;
    std::string why;
    if (readSizeFile(path, old, why) == Found::Refused) return false;
    const nlohmann::json j = {{"width", size.w}, {"height", size.h}, {"fullscreen", size.fullscreen}};
    return platform::writeFileAtomic(path, j.dump() + "\n", error);
}

}  // namespace eng
