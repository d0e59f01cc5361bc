// The script parser: either lines that can all run (finite times from 0 on, in
// order, known actions) or a reason that names the line; never a crash.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/backend.h"
#include "fuzz_check.h"
#include "game/devtools/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto lines = dev::parseScript(text, error);
    if (!lines) {
        FUZZ_CHECK(error.rfind("script line ", 0) == 0, "a refusal names the line");
        return 0;
    }
    double last = 0;
    for (const dev::ScriptLine& l : *lines) {
        FUZZ_CHECK(std::isfinite(l.at) && l.at >= 0, "every time comes due");
        FUZZ_CHECK(l.at >= last, "lines run in time order");
        last = l.at;
        FUZZ_CHECK(l.action == "tap-tile" || l.action == "click" || l.action == "key" || l.action == "dump" ||
                       l.action == "screenshot" || l.action == "quit" || l.action == "type",
                   "only known actions");
        if (l.action == "key")
            FUZZ_CHECK(l.arg == "back" || eng::keyNamed(l.arg) != eng::Key::None, "only known keys");
    }
    return 0;
}
