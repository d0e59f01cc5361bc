// The two web answers the game reads, through the code that reads them: the version
// endpoint's text (the checker's last step) and the house-ad endpoint's JSON (its log
// line, the record, the creative chosen). Never a crash, every value as documented.
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "fuzz_check.h"
#include "game/online/fetch_handler.h"
#include "game/online/version_manager.h"

namespace {

bool printableLine(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::Log::setEcho(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The version answer.
    eng::Log::clear();
    VersionManager vm;
    vm.TakeAnswer(text);
    bool failed = false;
    const int32_t expected = text.size() > 1 ? VersionManager::VersionNumber(text, failed) : 0;
    FUZZ_CHECK(vm.onlineVersionFetched == (text.size() > 1),
               "fetched only for an answer of two characters or more");
    FUZZ_CHECK(vm.onlineVersion == expected, "the number is the answer's version number");
    FUZZ_CHECK(vm.parsingFailed == failed, "a part that is not a number is noted");
    FUZZ_CHECK(!vm.onlineVersionFetched || vm.onlineVersionString == text, "the answer is kept as it came");
    auto lines = eng::Log::lines();
    FUZZ_CHECK(lines.size() == 1 && lines[0].text == "Online Version: " + std::to_string(expected),
               "one line with the number");

    // The house-ad answer.
    eng::Log::clear();
    AppAd ad;
    const bool load = FetchHandler::TakeAnswer(text, ad);
    lines = eng::Log::lines();
    FUZZ_CHECK(lines.size() == 1 && lines[0].error, "the answer is one error line");
    FUZZ_CHECK(printableLine(lines[0].text), "the line holds no control character");
    // 200 bytes at most, each at most four as an escape, and the note of what was left out.
    FUZZ_CHECK(lines[0].text.size() <= 200 * 4 + 40, "the line is short");
    if (!load) {
        FUZZ_CHECK(ad.mediaURL.empty() && ad.clickURL.empty() && ad.proCode.empty(),
                   "a refused answer fills nothing");
        return 0;
    }
    auto app = ReadApp(text);
    FUZZ_CHECK(app && app->msg == "Success", "only a Success answer is taken");
    FUZZ_CHECK(ad.mediaURL == ChooseMediaURL(*app), "the creative chosen by the rule");
    FUZZ_CHECK(ad.mediaURL.empty() || ad.mediaURL.size() > 5,
               "a creative address is longer than five characters");
    FUZZ_CHECK(ad.clickURL == app->click_url && ad.proCode == app->pro_code,
               "the click address and code as sent");
    FUZZ_CHECK(!ad.ready && !ad.image, "nothing is shown before its picture is in");
    return 0;
}
