#include "engine/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace eng {
namespace {

// A long session must not grow without bound; the newest lines are the useful ones.
constexpr size_t kMaxLines = 10000;

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> lines;
    bool echo = true;
};

LogState& state() {
    static LogState s;
    return s;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void write(bool error, const std::string& text) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo) {
        // Some callers already begin their text with the level; don't print it twice.
        const char* prefix = error ? "ERROR: " : "INFO: ";
        std::string out = startsWith(text, prefix) ? text : prefix + text;
        out += '\n';
        // One write per line so lines from different threads never interleave.
        std::fwrite(out.data(), 1, out.size(), stderr);
        std::fflush(stderr);
    }
    s.lines.push_back(LogLine{error, text});
    if (s.lines.size() > kMaxLines) s.lines.pop_front();
}

}  // namespace

void Log::info(const std::string& text) { write(false, text); }

void Log::error(const std::string& text) { write(true, text); }

std::vector<LogLine> Log::lines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

std::string Log::printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Log::quoted(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return printable(text);
    size_t cut = maxBytes;
    // Not inside a UTF-8 sequence: back up over continuation bytes (a few at most).
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i) --cut;
    return printable(text.substr(0, cut)) + "... (" + std::to_string(text.size() - cut) + " more bytes)";
}

void Log::clear() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
}

void Log::setEcho(bool on) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = on;
}

}  // namespace eng
