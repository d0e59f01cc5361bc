/*
 * Keeps the registered templates in one process-wide map behind a mutex, so registering, lookup
 * and clearing exclude each other.
 */
#include "engine/template_library.h"

#include <map>
#include <mutex>

#include "engine/log.h"

namespace eng {

namespace {
struct Library {
    std::mutex mutex;
    std::map<std::string, Template> templates;
};
Library& library() {
    static Library l;
    return l;
}
}  // namespace

void TemplateLibrary::add(Template t) {
    Library& l = library();
    std::lock_guard<std::mutex> lock(l.mutex);
    std::string name = t.name;
    l.templates[name] = std::move(t);
}

const Template* TemplateLibrary::load(const std::string& path) {
    Library& l = library();
    std::lock_guard<std::mutex> lock(l.mutex);
    auto it = l.templates.find(path);
    // Map nodes stay put, so this pointer survives later adds; adding the same name again
    // overwrites the template it points to, and clear leaves it dangling.
    if (it != l.templates.end()) return &it->second;
    Log::error("No template resource \"" + path + "\"");
    return nullptr;
}

void TemplateLibrary::clear() {
    Library& l = library();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.templates.clear();
}

}  // namespace eng
