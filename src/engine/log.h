// The engine log: info and error lines, safe from any thread; tests read them back.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

struct LogLine {
    bool error = false;
    std::string text;
};

class Log {
public:
    static void info(const std::string& text);
    static void error(const std::string& text);
    // Every line written since the last clear, oldest first.
    static std::vector<LogLine> lines();
    static void clear();
    // Text that came from outside with its control characters written as \xNN, so
    // it cannot break or forge log lines.
    static std::string printable(const std::string& text);
    // printable() of at most the first `maxBytes` bytes (cut where a character
    // begins), followed by how many bytes were left out: an answer quoted in a log
    // line stays one readable line however long it was.
    static std::string quoted(const std::string& text, size_t maxBytes = 200);
    // Echo to standard error (on by default; tests may turn it off).
    static void setEcho(bool on);
};

}  // namespace eng
