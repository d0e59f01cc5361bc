// Filling plain records from JSON answers by exact key name.
//
//   auto obj = parseObject(answer);          // nullopt: not JSON, or not an object
//   if (!obj) return;
//   readField(*obj, "msg", record.msg);      // missing or mistyped: left as it was
//
// Keys match exactly (case included). A field keeps its value when the key is missing,
// null or of another type. One leniency: a number where text is expected becomes its
// decimal text, since services send ids such as codes sometimes as numbers and
// sometimes as strings.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

inline std::optional<nlohmann::json> parseObject(const std::string& text) {
    // Without exceptions the parser reports every fault (numbers too large for a
    // double included) as a discarded value; the catch keeps it so whatever the
    // library version does.
    try {
        nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded() || !j.is_object()) return std::nullopt;
        return j;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

inline const nlohmann::json* findKey(const nlohmann::json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

inline void readField(const nlohmann::json& obj, const char* key, std::string& out) {
    const nlohmann::json* v = findKey(obj, key);
    if (!v) return;
    if (v->is_string())
        out = v->get_ref<const std::string&>();
    else if (v->is_number())
        out = v->dump();  // 42 -> "42", 1.5 -> "1.5"
}

// Whole numbers within the 32-bit range only; 1.5, "4" or 1e12 leave `out` alone.
inline void readField(const nlohmann::json& obj, const char* key, int& out) {
    const nlohmann::json* v = findKey(obj, key);
    if (!v) return;
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT32_MAX)) out = static_cast<int>(u);
    } else if (v->is_number_integer()) {
        auto i = v->get<std::int64_t>();
        if (i >= INT32_MIN && i <= INT32_MAX) out = static_cast<int>(i);
    }
}

// JSON true or false only; 1 or "true" leave `out` alone.
inline void readField(const nlohmann::json& obj, const char* key, bool& out) {
    const nlohmann::json* v = findKey(obj, key);
    if (v && v->is_boolean()) out = v->get<bool>();
}

}  // namespace eng
