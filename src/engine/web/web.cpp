#include "engine/web/web.h"

#include <emscripten.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "engine/log.h"

// Defined in library_tiletrio.js.
extern "C" {
void tt_web_persist();
int tt_web_persist_failing();
int tt_web_open_url(const char* url);
int tt_web_copy_text(int id, const char* text);
int tt_web_read_text(int id);
void tt_web_listen_paste();
int tt_web_offer_download(int id, const char* name, const char* content);
int tt_web_pick_file(int id, int maxBytes);
int tt_web_share_text(int id, const char* subject, const char* text, const char* title);
void tt_web_end(int exitCode);
int tt_web_fullscreen_available();
void tt_web_languages(char* out, int size);
void tt_web_toggle_fullscreen();
int tt_web_prefers_reduced_motion();
void tt_web_wake_after(int ms);
int tt_web_late_failing();
void tt_web_want_faces();
}

namespace eng::web {

void persist() { tt_web_persist(); }

bool persistFailing() { return tt_web_persist_failing() != 0; }

bool openInNewTab(const std::string& url) { return tt_web_open_url(url.c_str()) != 0; }

namespace {

// Results the page has yet to settle, by the id it was given. The page answers from a
// promise callback on this same (only) thread, between animation frames.
std::map<int, PlatformResultPtr> unsettled;
int nextResult = 1;

// Hands the page an id for a new result; `start` returns 0 when the page has no such
// thing at all, and the result is then Unavailable at once (said in the log when `what`
// names it: a missing share sheet is no fault, the caller copies instead).
PlatformResultPtr startResult(const std::function<int(int)>& start, const char* what) {
    const int id = nextResult++;
    auto result = PlatformResult::pending();
    unsettled[id] = result;
    if (!start(id)) {
        unsettled.erase(id);
        if (what) Log::error(std::string("Could not ") + what + ": this page has no access to it");
        result->settle(PlatformResult::Status::Unavailable, "this page has no access to it");
    }
    return result;
}

}  // namespace

PlatformResultPtr copyToClipboard(const std::string& text) {
    return startResult([&](int id) { return tt_web_copy_text(id, text.c_str()); }, "copy to the clipboard");
}

PlatformResultPtr readClipboard() {
    return startResult([](int id) { return tt_web_read_text(id); }, "read the clipboard");
}

PlatformResultPtr offerDownload(const std::string& name, const std::string& content) {
    return startResult([&](int id) { return tt_web_offer_download(id, name.c_str(), content.c_str()); },
                       "offer a download");
}

PlatformResultPtr pickFile(size_t maxBytes) {
    const int cap = static_cast<int>(std::min<size_t>(maxBytes, 1 << 30));
    return startResult([&](int id) { return tt_web_pick_file(id, cap); }, "open a file picker");
}

namespace {
std::vector<std::string> pastes;
}  // namespace

std::vector<std::string> takePastes() {
    static const bool listening = (tt_web_listen_paste(), true);
    (void)listening;
    return std::exchange(pastes, {});
}

PlatformResultPtr shareText(const std::string& subject, const std::string& text, const std::string& title) {
    return startResult(
        [&](int id) { return tt_web_share_text(id, subject.c_str(), text.c_str(), title.c_str()); }, nullptr);
}

void endOfRun(int exitCode) { tt_web_end(exitCode); }

bool fullscreenAvailable() { return tt_web_fullscreen_available() != 0; }

std::vector<std::string> browserLanguages() {
    char joined[512] = {};
    tt_web_languages(joined, sizeof joined);
    std::vector<std::string> out;
    std::string all(joined);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        if (end > start) out.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void toggleFullscreen() { tt_web_toggle_fullscreen(); }

bool lateAssetsFailing() { return tt_web_late_failing() != 0; }

bool prefersReducedMotion() { return tt_web_prefers_reduced_motion() != 0; }

void wantMoreFonts() { tt_web_want_faces(); }

void restFor(double seconds) {
    emscripten_pause_main_loop();
    // The fraction of a millisecond is dropped: 0.0167 seconds asks for 16.
    tt_web_wake_after(static_cast<int>(seconds * 1000.0));
}

namespace {

struct FrameLoop {
    std::function<bool()> step;
    std::function<void()> done;
};

void onAnimationFrame(void* arg) {
    auto* loop = static_cast<FrameLoop*>(arg);
    if (loop->step()) return;
    // Cancelled first, since the object passed to each frame is freed when this function returns,
    // after done() has run.
    emscripten_cancel_main_loop();
    std::unique_ptr<FrameLoop> owned(loop);
    owned->done();
}

}  // namespace

void runFrameLoop(std::function<bool()> step, std::function<void()> done) {
    auto* loop = new FrameLoop{std::move(step), std::move(done)};
    // 0 frames per second: the browser's animation frames pace the loop.
    emscripten_set_main_loop_arg(onAnimationFrame, loop, 0, false);
}

}  // namespace eng::web

// The page settles a result: 1 done, 2 cancelled, 3 failed (`why` in words), 4 unavailable,
// 5 done with a text read (in `why`).
extern "C" EMSCRIPTEN_KEEPALIVE void tt_web_settle(int id, int status, const char* why) {
    using eng::PlatformResult;
    auto it = eng::web::unsettled.find(id);
    if (it == eng::web::unsettled.end()) return;
    eng::PlatformResultPtr result = it->second;
    eng::web::unsettled.erase(it);
    const std::string reason = why ? why : "";
    switch (status) {
        case 1:
            result->settle(PlatformResult::Status::Done);
            break;
        case 5:  // done, and `why` carries the text read
            result->settleWithText(reason);
            break;
        case 2:
            result->settle(PlatformResult::Status::Cancelled);
            break;
        case 4:
            result->settle(PlatformResult::Status::Unavailable, reason);
            break;
        default:
            eng::Log::error("The browser refused: " + eng::Log::quoted(reason));
            result->settle(PlatformResult::Status::Failed, reason);
            break;
    }
}

// The page's paste event: its text joins the next frame's input. Bounded here too, so a
// huge clipboard cannot fill the heap; a text field refuses a long paste anyway.
extern "C" EMSCRIPTEN_KEEPALIVE void tt_web_pasted(const char* text) {
    constexpr size_t kMaxPaste = 64 * 1024;
    constexpr size_t kMaxQueued = 8;
    if (!text || eng::web::pastes.size() >= kMaxQueued) return;
    std::string t(text);
    if (t.size() > kMaxPaste) t.resize(kMaxPaste);
    eng::web::pastes.push_back(std::move(t));
}
