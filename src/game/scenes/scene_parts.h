// What the scene builders share: the references they hand to the level controller
// and the button actions of the screen-flow object. Internal to the scene builders.
#pragma once
#include <functional>

#include "engine/object.h"
#include "engine/ui.h"
#include "game/online/placement_id.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/sounds_manager.h"

namespace scene {

// What the area builders hand to the level controller.
struct Refs {
    eng::ObjectRef grid, stack, animPoint, fill, hand, doubleCoins;
    eng::ObjectRef stars[3];
    // What the tips point at and the keys press, and their own views.
    eng::ObjectRef pause, trayBack, clockBack, boosterButtons[3];
    eng::ObjectRef tipLayer, tipCard, tipRing, highlight;
    eng::Handle<eng::Text> coinText, earned, total, boosters[3];
};

using Click = std::function<void()>;

// A button action of the screen-flow object, with the click sound first.
inline Click flow(eng::Handle<CanvasManager> cm, Click click, void (CanvasManager::*action)()) {
    return [cm, click, action] {
        click();
        if (cm) (cm.get()->*action)();
    };
}

eng::Handle<eng::Text> labelOf(eng::GameObject& o);

// The in-level interface, area by area (play_screen.cpp).
void buildBoard(eng::GameObject& ui, Refs& refs);
void buildHud(eng::GameObject& ui, Refs& refs, const eng::Handle<CanvasManager>& cmh, const Click& click);
void buildTray(eng::GameObject& ui, Refs& refs);
void buildBoosters(eng::GameObject& ui, Refs& refs, const Click& click);
void buildHand(eng::GameObject& ui, Refs& refs);
// The tips' layer and card over the level (the pause button stays above them) and the
// keyboard's highlight; last of the in-level interface.
void buildGuide(eng::GameObject& ui, Refs& refs);

// The coin store's entries into the "Shop" and "Gold" tabs' content (store_entries.cpp).
void buildStoreEntries(eng::GameObject& shopContent, eng::GameObject& goldContent, const Click& click);
// The "Shop" tab's entry for one stored key, as a copy under `parent` (null when none).
eng::GameObject* buildShopEntry(eng::GameObject& parent, const std::string& key, float y, const Click& click);

// The offer of more of a booster at zero, over play (booster_offer_panel.cpp).
void buildBoosterOffer(eng::GameObject& canvas, CanvasManager& cm, const Click& click);

// A house-ad card of one placement, hidden until its ad is ready (house_ad_card.cpp).
eng::GameObject& buildHouseAdCard(eng::GameObject& parent, PlacementID placement, eng::Vec3 pos);

// Pause, win and fail panels (result_panels.cpp).
void buildPanels(eng::GameObject& canvas, CanvasManager& cm, Refs& refs, const Click& click);

// The daily board's result panel (daily_panel.cpp).
void buildDailyPanel(eng::GameObject& canvas, CanvasManager& cm, const Click& click);

// The notice that progress cannot be saved, over everything (save_notice_view.cpp).
void buildSaveNotice(eng::GameObject& canvas);
// The mute key and its note, over everything (sound_note_view.cpp).
void buildSoundNote(eng::GameObject& canvas, SoundsManager& sm);
// The credits, opened from the settings by the click returned (credits_panel.cpp); `cm`
// receives the panel.
Click buildCreditsPanel(eng::GameObject& canvas, CanvasManager& cm, const Click& click);
// The settings' language row (language_row.cpp): a tap moves to the next language and
// rebuilds the screen in it through `cm`.
eng::GameObject& buildLanguageRow(eng::GameObject& parent, eng::Vec3 pos, eng::Vec2 size, CanvasManager& cm,
                                  const Click& click);

// The shell's screens, each in a file of its own; `cm` receives the panels.
void buildMainMenu(eng::GameObject& canvas, CanvasManager& cm, const Click& click);  // main_menu.cpp
void buildPausePanel(eng::GameObject& canvas, CanvasManager& cm, SoundsManager& sm,
                     const Click& click);                                              // pause_panel.cpp
void buildStorePanel(eng::GameObject& canvas, CanvasManager& cm, const Click& click);  // store_panel.cpp
void buildSettingsPanel(eng::GameObject& canvas, CanvasManager& cm, SoundsManager& sm,
                        const Click& click);                                          // settings_panel.cpp
void buildQuitPanel(eng::GameObject& canvas, CanvasManager& cm, const Click& click);  // main_menu.cpp
void buildLoading(eng::GameObject& canvas, CanvasManager& cm);                        // loading_screen.cpp
// The splash's card (three equal tiles, the name, the tagline), shared by the loading panel.
eng::GameObject& buildTitleCard(eng::GameObject& parent);  // loading_screen.cpp
void buildNotices(eng::GameObject& canvas, CanvasManager& cm, SoundsManager& sm,
                  const Click& click);  // notices.cpp

}  // namespace scene
