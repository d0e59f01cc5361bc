// The decorations' pieces of the game scene: the dialog templates, the falling
// leaves, the win panel's star sequence and the effect selector's controls.
#pragma once
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/world.h"

class vfxController;
class CanvasManager;

namespace scene {

// Roots draw in ascending sort order: the game scene's backdrop, then the background
// effects, then the canvas with every panel (sort order 0).
inline constexpr int kBackdropSortOrder = -2;
inline constexpr int kBackgroundEffectSortOrder = -1;

// Puts the "PlainDialog" and "PlainLoading" templates into the template resources.
void RegisterDialogTemplates();

// Leaves that drift down over `parent` and a catcher below the screen that hides them.
void buildLeaves(eng::GameObject& parent);

// Lights the stars of a result panel's star row (children "Star1".."Star3") one by
// one, with a sparkle and a chime; the sequence's count is set when the panel shows.
void buildStarSequence(eng::GameObject& stars);

// The effect selector on `room`: three rows, one per choice (star style, star effect,
// background effect), each saying what it chooses and its value, with an arrow to the
// next value. Star previews show at the room's child "Preview" (else just above the
// room) while `previewShown` answers true, the background effect while
// `backgroundShown` does.
vfxController& buildEffectControls(eng::GameObject& room, std::function<void()> click,
                                   std::function<bool()> previewShown, std::function<bool()> backgroundShown);

// The menus' decorations, once the screens are built: leaves over the main menu, the
// effect controls in the settings panel's "Effects" room. Either screen may be missing.
void decorateMenus(CanvasManager& cm, std::function<void()> click);

// The templates the selector copies (also used by the tests).
eng::Template StarEffectTemplate(int style, int effect, std::function<bool()> shown, eng::Vec3 at = {});
eng::Template BackgroundEffectTemplate(int effect, std::function<bool()> shown);
inline constexpr int kStarStyles = 5;
inline constexpr int kStarEffects = 2;
inline constexpr int kBackgroundEffects = 4;  // entry 0 is none
// The star preview's card, and a row of the effect selector (canvas units).
inline constexpr eng::Vec2 kStarPreviewSize{640, 260};
inline constexpr float kEffectRowWidth = 720, kEffectRowHeight = 130;
// The selector's three rows take this much height.
inline constexpr float kEffectRowsHeight = 3 * kEffectRowHeight + 2 * 15;
// The background effect of that name ("none", "sparkles", "snow", "blossoms", any
// case); -1 for none of them.
int BackgroundEffectNamed(const std::string& name);

}  // namespace scene
