// The store file: whatever bytes are in store.json, opening the store either loads
// them and leaves the file untouched, or moves it aside byte for byte and names it
// in one error line. Never a crash, never a lost file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/log.h"
#include "engine/store.h"
#include "fuzz_check.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const fs::path& workDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tt-fuzz-store-" + std::to_string(getpid()));
        fs::create_directories(d);
        eng::Log::setEcho(false);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = workDir();
    const fs::path file = dir / "store.json";
    const std::string input(reinterpret_cast<const char*>(data), size);
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << input; }
    eng::Log::clear();
    std::string error;
    {
        auto store = eng::FileStore::open(dir.string(), error);
        FUZZ_CHECK(store != nullptr, "the store opens");
        const std::string aside = store->quarantinedPath();
        size_t errors = 0;
        std::string line;
        for (auto& l : eng::Log::lines())
            if (l.error) {
                ++errors;
                line = l.text;
            }
        if (aside.empty()) {
            FUZZ_CHECK(errors == 0, "a loaded store logs no error");
            FUZZ_CHECK(slurp(file) == input, "a loaded store is left untouched");
        } else {
            FUZZ_CHECK(errors == 1, "a corrupt store is named in exactly one error line");
            FUZZ_CHECK(line.find(aside) != std::string::npos, "the error line names where it was kept");
            FUZZ_CHECK(line.size() < 1000, "the error line is short");
            FUZZ_CHECK(!fs::exists(file), "the corrupt file is moved, not copied");
            FUZZ_CHECK(slurp(aside) == input, "the corrupt file is kept byte for byte");
            FUZZ_CHECK(store->all().empty(), "a fresh start after a corrupt file");
            fs::remove(aside);
        }
        // A change is written and read back as it was.
        store->setInt("Level", 7);
        store->commit();
        FUZZ_CHECK(!store->hasUnsavedChanges(), "the change was written");
    }
    {
        auto again = eng::FileStore::open(dir.string(), error);
        FUZZ_CHECK(again && again->quarantinedPath().empty(), "what the store wrote opens cleanly");
        FUZZ_CHECK(again->getInt("Level") == 7, "the change survives");
    }
    fs::remove(file);
    return 0;
}
