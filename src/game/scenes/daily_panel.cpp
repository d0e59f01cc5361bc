// The daily board's result panel, over play.
#include "game/common/daily_run.h"
#include "game/common/daily_texts.h"
#include "game/common/ui_kit.h"
#include "game/play/daily_result_view.h"
#include "game/scenes/scene_parts.h"
#include "game/shell/settle_on_show.h"

using namespace eng;

namespace scene {

// Lays out the result panel once: title, date, three star slots, two text lines and three buttons.
// The labels without text and the empty stars are only places here; they are handed to
// DailyResultView along with both star pictures, and that ties this layout to the result shown in
// it. The panel itself is kept in cm.dailypanel.
void buildDailyPanel(GameObject& canvas, CanvasManager& cm, const Click& click) {
    namespace w = texts::daily_words;
    Handle<CanvasManager> cmh(&cm);
    GameObject& panel = kit::popup(canvas, "dailypanel", {860, 1100});
    GameObject& ui = *panel.child(0);
    // Read once, while the panel is built. The title label is not handed to the view below, so a
    // later change of replaying leaves the title as set here.
    const bool replay = DailyRun::current().replaying;
    kit::title(ui, replay ? texts::tr(w::kReplayTitle) : texts::tr(w::kPanelTitle));
    GameObject& date = kit::text(ui, "Date", {.pos = {0, 330, 0}, .size = {760, 60}, .fontSize = 44});
    GameObject& starRow = kit::empty(ui, "Stars", {0, 200, 0});
    // Position and size by star index: the middle star is larger and higher. The left one ends at
    // -190 + 75 = -115 and the middle one begins at -92.5, so they do not touch.
    const float sx[3] = {-190, 0, 190}, sy[3] = {-10, 25, -10}, ss[3] = {150, 185, 150};
    ObjectRef stars[3];
    for (int i = 0; i < 3; ++i)
        stars[i] = ObjectRef(
            &kit::image(starRow, "Star" + std::to_string(i + 1),
                        {.sprite = "ui/starempty", .pos = {sx[i], sy[i], 0}, .size = {ss[i], ss[i]}}));
    GameObject& line = kit::text(ui, "Line", {.pos = {0, 50, 0}, .size = {760, 70}, .fontSize = 48});
    GameObject& note = kit::text(ui, "Note", {.pos = {0, -55, 0}, .size = {760, 130}, .fontSize = 36});
    auto* view = panel.addComponent<DailyResultView>();
    // Made before the Copy button because the button's callback captures it; the view's labels are
    // filled in further down, once they exist.
    Handle<DailyResultView> vh(view);
    GameObject& copy = kit::button(ui, "Copy",
                                   {.pos = {0, -200, 0},
                                    .size = kit::kMainButton,
                                    .label = texts::tr(w::kCopy),
                                    .icon = "ui/icon_share",
                                    .onClick = [click, vh] {
                                        click();
                                        // A handle that has lost its view tests false, so a late
                                        // press clicks but copies nothing.
                                        if (vh) vh->Copy();
                                    }});
    GameObject& status =
        kit::text(ui, "CopyStatus", {.pos = {0, -310, 0}, .size = {760, 60}, .fontSize = 36});
    GameObject& again = kit::button(ui, "Again",
                                    {.sprite = "ui/button_orange",
                                     .pos = {-145, -430, 0},
                                     .size = kit::kPairButton,
                                     .label = texts::tr(w::kAgain),
                                     .fontSize = 40,
                                     .onClick = flow(cmh, click, &CanvasManager::DailyButton)});
    kit::button(ui, "Home",
                {.sprite = "ui/button_blue",
                 .pos = {145, -430, 0},
                 .size = kit::kPairButton,
                 .label = texts::tr(w::kHome),
                 .fontSize = kit::kSmallButtonFont,
                 .onClick = flow(cmh, click, &CanvasManager::Home)});
    view->date = labelOf(date);
    view->line = labelOf(line);
    view->note = labelOf(note);
    view->copyStatus = labelOf(status);
    for (int i = 0; i < 3; ++i) view->stars[i] = stars[i];
    view->copyButton = ObjectRef(&copy);
    view->againButton = ObjectRef(&again);
    view->lit = Resources::sprite("ui/starfill");
    view->dark = Resources::sprite("ui/starempty");
    // It comes by itself a second after the last tap, under taps meant for the board.
    panel.addComponent<SettleOnShow>();
    cm.dailypanel = ObjectRef(&panel);
}

}  // namespace scene
