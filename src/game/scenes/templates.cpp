#include "game/scenes/templates.h"

#include "game/board/game_manager.h"
#include "game/board/match_payoff.h"
#include "game/board/objectscript.h"
#include "game/common/scene_config.h"
#include "game/common/ui_kit.h"
#include "game/shell/canvas_manager.h"

using namespace eng;

namespace scene {

namespace {
// A press that came with a screen change (the second click of a double click on
// Play, Next or Retry) takes no tile: the screen flow says when the board is ready.
bool boardTakesPresses(const Objectscript& tile) {
    const GameManager* gm = tile.GMobject.get();
    const CanvasManager* cm = gm ? gm->canvasmanager.get() : nullptr;
    return !cm || cm->BoardTakesPresses();
}
}  // namespace

Template GridObjectTemplate() {
    SpriteRef face = Resources::sprite("ui/tile");
    return {"GridObject", [face](GameObject& root) {
                root.setSize({kTileWidth, kTileHeight});
                root.addComponent<Image>(face);
                auto* rec = root.addComponent<Objectscript>();
                auto* button = root.addComponent<Button>();
                Handle<Objectscript> h(rec);
                button->addListener([h] {
                    if (h && boardTakesPresses(*h)) h->selectButton();
                });
                // A tile the tutorial holds back takes no tap: the hand says which one will.
                button->onRefused.push_back([h] {
                    if (h && boardTakesPresses(*h))
                        if (GameManager* gm = h->GMobject.get()) gm->NudgeHand();
                });
                auto* tw = root.addComponent<TweenAnimation>(std::vector<TweenDef>{
                    {.id = "Move", .kind = TweenKind::Move, .duration = kMoveDuration, .ease = Ease::OutQuad},
                    {.id = "Destroy",
                     .kind = TweenKind::ScaleTo,
                     .endValue = {0, 0, 0},
                     .duration = kDestroyDuration,
                     .ease = Ease::InBack},
                    // A small bounce when a tray copy lands in its slot.
                    {.id = "Land",
                     .kind = TweenKind::PunchScale,
                     .endValue = {0.1f, 0, 0},
                     .duration = 0.18f,
                     .ease = Ease::Linear},
                });
                tw->onComplete = [h] {
                    if (h) h->tweeningcompleted();
                };
                GameObject& icon = root.world().createObject("Icon", &root);
                icon.setLocalPosition({0, 7, 0});
                icon.setSize({kIconSize, kIconSize});
                auto* img = icon.addComponent<Image>();
                img->raycastTarget = false;
                img->preserveAspect = true;
                // The shuffle's cue on the icon, apart from the tile's own moves.
                icon.addComponent<TweenAnimation>(std::vector<TweenDef>{{.id = "Swap",
                                                                         .kind = TweenKind::PunchScale,
                                                                         .endValue = {kSwapPunch, 0, 0},
                                                                         .duration = kSwapDuration,
                                                                         .ease = Ease::Linear}});
            }};
}

Template FlyingCopyTemplate(const std::string& name) {
    SpriteRef face = Resources::sprite("ui/tile");
    return {name, [face](GameObject& root) {
                root.setSize({kTileWidth, kTileHeight});
                root.addComponent<Image>(face)->raycastTarget = false;
                kit::image(root, "Icon",
                           {.pos = {0, 7, 0}, .size = {kIconSize, kIconSize}, .preserveAspect = true});
            }};
}

Template CoinTemplate() {
    // The level's coin carries no picture: the counter tosses the one the player sees.
    return {"Coin", [](GameObject& root) {
                root.setSize({84, 84});
                root.addComponent<CoinFlight>();
            }};
}

}  // namespace scene
