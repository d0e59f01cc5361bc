// The credits: the shipped credits file (every part of the game made by others, and
// its licence), read when the panel first opens and shown a line at a time in a view
// that scrolls by wheel or drag.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "engine/resources.h"
#include "game/common/scene_config.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/scenes/scene_parts.h"

using namespace eng;

namespace scene {

namespace {

constexpr float kViewWidth = 740, kViewHeight = 1160, kLinePitch = 46, kFontSize = 32;
// About as many characters of the UI font as the view holds across at that size.
constexpr size_t kLineChars = 40;
constexpr size_t kMaxCreditsBytes = 256 * 1024;

// The file's lines broken at spaces to fit the view; a word longer than a line is cut.
std::vector<std::string> wrapLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Leading spaces keep an indented line indented on each of its pieces.
        const size_t indent = std::min(line.find_first_not_of(' '), line.size());
        const std::string lead = line.substr(0, std::min<size_t>(indent, kLineChars / 2));
        std::string rest = line.substr(indent);
        if (rest.empty()) out.emplace_back();
        while (!rest.empty()) {
            const size_t room = kLineChars - lead.size();
            if (rest.size() <= room) {
                out.push_back(lead + rest);
                break;
            }
            size_t cut = rest.rfind(' ', room);
            if (cut == std::string::npos || cut == 0) cut = room;
            out.push_back(lead + rest.substr(0, cut));
            rest = rest.substr(cut);
            rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size()
                                                                           : rest.find_first_not_of(' '));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

std::vector<std::string> creditLines() {
    const std::string path = Resources::root() + "/credits.txt";
    std::string text, why;
    if (platform::readSmallFile(path, kMaxCreditsBytes, text, why) != platform::ReadStatus::Ok)
        return wrapLines(
            why.empty()
                ? texts::fill(texts::tr("The credits cannot be shown: cannot read {path}"), {{"path", path}})
                : texts::fill(texts::tr("The credits cannot be shown: cannot read {path}: it {why}"),
                              {{"path", path}, {"why", why}}));
    return wrapLines(text);
}

void fill(GameObject& lines, ScrollView& view) {
    const std::vector<std::string> all = creditLines();
    for (size_t i = 0; i < all.size(); ++i)
        kit::text(lines, "Line",
                  {.text = all[i],
                   .pos = {0, -static_cast<float>(i) * kLinePitch, 0},
                   .size = {kViewWidth, kLinePitch},
                   .fontSize = kFontSize,
                   .align = HAlign::Left});
    view.scrollBy(1e9f);  // the top first
}

}  // namespace

Click buildCreditsPanel(GameObject& canvas, CanvasManager& cm, const Click& click) {
    GameObject& credits = kit::popup(canvas, "CreditsPanel", {kMenuPanelWidth, 1500});
    GameObject& ui = *credits.child(0);
    ObjectRef self(&credits);
    kit::title(ui, texts::tr("Credits"));
    kit::closeButton(ui, [self, click] {
        click();
        HidePanel(self);
    });
    GameObject& area = kit::empty(ui, "View", {0, -70, 0}, {kViewWidth, kViewHeight});
    auto* view = area.addComponent<ScrollView>();
    view->stickToBottom = false;
    view->wheelStep = 3 * kLinePitch;
    // A drag or the wheel works between the lines too.
    area.addComponent<Image>()->color = {255, 255, 255, 0};
    GameObject& lines = kit::empty(area, "Lines");
    view->content = ObjectRef(&lines);
    cm.CreditsPanel = self;
    // Read and laid out on the first opening: most scenes never show them.
    ObjectRef linesRef(&lines);
    Handle<ScrollView> viewRef(view);
    return [self, linesRef, viewRef, click] {
        click();
        if (linesRef && viewRef && linesRef->children().empty()) fill(*linesRef, *viewRef.get());
        ShowPanel(self);
    };
}

}  // namespace scene
