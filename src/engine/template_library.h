// Templates loaded by path like any other resource ("PlainDialog"). The game puts its
// authored templates here at start-up; a path nobody registered gives an error line.
#pragma once
#include <string>

#include "engine/world.h"

namespace eng {

class TemplateLibrary {
public:
    // Registers (or replaces) the template under its name.
    static void add(Template t);
    // Null, with an error line, when no template has that path.
    static const Template* load(const std::string& path);
    static void clear();
};

}  // namespace eng
