// The JSON record reader that fills records from web answers: no record, or an
// object whose fields read within their types; never a crash.
#include <cstdint>
#include <string>

#include "engine/json_record.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto obj = eng::parseObject(text);
    if (!obj) return 0;
    FUZZ_CHECK(obj->is_object(), "a record comes from an object");
    for (const char* key : {"msg", "code", "creative_img", "click_url", "pro_code", ""}) {
        std::string s = "unset";
        int n = -7;
        bool b = false;
        eng::readField(*obj, key, s);
        eng::readField(*obj, key, n);
        eng::readField(*obj, key, b);
        const nlohmann::json* v = eng::findKey(*obj, key);
        if (!v) FUZZ_CHECK(s == "unset" && n == -7 && !b, "a missing key leaves the fields alone");
    }
    // Whatever came in can be written out again (the answer may be logged or dumped).
    (void)obj->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
