/*
 * Forwards the platform layer's requests to the page's JavaScript functions and turns their
 * integer answers into bools where the caller needs one. The frame loop alone keeps state: its two
 * callbacks live in a heap object that Emscripten hands back on each animation frame, until the
 * step returns false.
 */
#include "engine/web/web.h"

#include <emscripten.h>

#include <memory>

#include "engine/log.h"

// Defined in library_tiletrio.js.
extern "C" {
void tt_web_persist();
int tt_web_persist_failing();
int tt_web_open_url(const char* url);
int tt_web_copy_text(const char* text);
void tt_web_end(int exitCode);
void tt_web_wake_after(int ms);
}

namespace eng::web {

void persist() { tt_web_persist(); }

bool persistFailing() { return tt_web_persist_failing() != 0; }

bool openInNewTab(const std::string& url) { return tt_web_open_url(url.c_str()) != 0; }

bool copyToClipboard(const std::string& text) {
    if (tt_web_copy_text(text.c_str())) return true;
    Log::error("Could not copy to the clipboard: this page has no access to it");
    return false;
}

void endOfRun(int exitCode) { tt_web_end(exitCode); }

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
