// What every asset tool's command line shares: "--key value" options, and an entry
// where run() throws on any fault so the build shows the message and fails, not aborts.
#pragma once

#include <cstdio>
#include <exception>
#include <string>

// The value after the first "key" on the command line, or the fall-back.
inline std::string argValue(int argc, char** argv, const std::string& key, const std::string& fallback = "") {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == key) return argv[i + 1];
    return fallback;
}

template <class Run>
int toolMain(const char* tool, Run run, int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: error: %s\n", tool, e.what());
        return 1;
    }
}
