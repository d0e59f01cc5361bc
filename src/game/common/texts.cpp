/*
 * Looks texts up in the catalog held by one shared state, falling back to the English passed in
 * when there is no catalog or no entry. tr and trn return templates with their placeholders still
 * in place, and fill then puts the values in. useCatalog replaces the state that the lookups and
 * number read.
 */
#include "game/common/texts.h"

#include "engine/catalog.h"
#include "engine/languages.h"

namespace texts {

namespace {

// The game runs on one thread; the catalog changes only when the player picks a language.
struct Current {
    std::shared_ptr<const eng::Catalog> catalog;
    std::string code = "en";
};
Current& current() {
    static Current state;
    return state;
}

}  // namespace

std::string tr(std::string_view english) {
    const auto& catalog = current().catalog;
    if (catalog) {
        if (const std::string* text = catalog->find(english)) return *text;
    }
    return std::string(english);
}

std::string trn(std::string_view one, std::string_view other, long long n) {
    const auto& catalog = current().catalog;
    if (catalog) {
        // Plural rules are over non-negative counts; a negative count takes its size's form.
        uint64_t count = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
        if (const std::string* text = catalog->findPlural(one, count)) return *text;
    }
    // The English fallback tests n itself: 1 takes `one`, while 0, 5 and -1 take `other`.
    return std::string(n == 1 ? one : other);
}

std::string fill(std::string_view text, std::initializer_list<Field> fields) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t open = text.find('{', at);
        if (open == std::string_view::npos) break;
        size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        std::string_view name = text.substr(open + 1, close - open - 1);
        const Field* match = nullptr;
        // The loop has no break, so if two fields share a name the last one wins.
        for (const Field& field : fields)
            if (field.name == name) match = &field;
        out.append(text.substr(at, open - at));
        if (match) {
            out += match->value;
            at = close + 1;
        } else {
            // Only the brace is copied and the search resumes right after it, so with n = 5 the
            // text "{a{n}" gives "{a5".
            out += '{';
            at = open + 1;
        }
    }
    out.append(text.substr(at));
    return out;
}

std::string number(long long n) { return eng::languages::groupDigits(n, current().code); }

const std::string& language() { return current().code; }

void useCatalog(std::shared_ptr<const eng::Catalog> catalog, std::string code) {
    current().catalog = std::move(catalog);
    // Tests the stored pointer, because the parameter has been moved from and is null by now.
    current().code = current().catalog ? std::move(code) : std::string("en");
}

}  // namespace texts
