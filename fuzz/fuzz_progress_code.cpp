// The progress code and file readers, on any bytes: a refusal with a reason, or progress
// that stays within its bounds and its keys, reads back the same when written again,
// and changes nothing but carried keys when imported. Also the text field's reading of
// typed and pasted bytes.
#include <cstdint>
#include <string>

#include "engine/store.h"
#include "engine/text_field.h"
#include "fuzz_check.h"
#include "game/common/progress_code.h"

namespace {
void checkDecoded(const progress::Decoded& d) {
    FUZZ_CHECK(d.snapshot.has_value() == (d.problem == progress::Problem::None),
               "a snapshot exactly on success");
    if (!d.snapshot) return;
    for (const auto& [key, value] : d.snapshot->values) {
        const progress::Field* f = progress::FieldOf(key);
        FUZZ_CHECK(f, "only carried keys");
        FUZZ_CHECK(value >= f->min && value <= f->max, "values within their bounds");
    }
    const progress::Decoded again = progress::Decode(progress::Encode(*d.snapshot));
    FUZZ_CHECK(again.problem == progress::Problem::None && *again.snapshot == *d.snapshot,
               "what was read is written and read back the same");
    eng::MemoryStore store;
    store.setInt("PrivacyPending", 1);
    progress::Apply(store, progress::Compare(progress::Capture(store), *d.snapshot));
    for (const auto& [key, value] : store.all())
        FUZZ_CHECK(progress::FieldOf(key) || key == "PrivacyPending" || key == "FirstTimeGame",
                   "an import writes carried keys only");
    FUZZ_CHECK(store.getInt("PrivacyPending") == 1, "a key not carried is left alone");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkDecoded(progress::Decode(text));
    checkDecoded(progress::ReadFile(text));
    const std::u32string chars = eng::decodeUtf8(text);
    FUZZ_CHECK(chars.size() <= text.size(), "no more characters than bytes");
    FUZZ_CHECK(eng::decodeUtf8(eng::encodeUtf8(chars)) == chars, "decoded text encodes and decodes the same");
    return 0;
}
