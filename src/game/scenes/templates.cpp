#include "game/scenes/templates.h"

#include "game/board/objectscript.h"
#include "game/scenes/scene_config.h"
#include "game/scenes/ui_kit.h"

using namespace eng;

namespace scene {

Template GridObjectTemplate() {
    return {"GridObject", [](GameObject& root) {
                root.size = {kTileWidth, kTileHeight};
                root.addComponent<Image>(Resources::sprite("ui/tile"));
                auto* rec = root.addComponent<Objectscript>();
                auto* button = root.addComponent<Button>();
                Handle<Objectscript> h(rec);
                button->addListener([h] {
                    if (h) h->selectButton();
                });
                auto* tw = root.addComponent<TweenAnimation>(std::vector<TweenDef>{
                    {.id = "Move", .kind = TweenKind::Move, .duration = kMoveDuration, .ease = Ease::OutQuad},
                    {.id = "Destroy", .kind = TweenKind::ScaleTo, .endValue = {0, 0, 0}, .duration = kDestroyDuration,
                     .ease = Ease::InBack},
                });
                tw->onComplete = [h] {
                    if (h) h->tweeningcompleted();
                };
                GameObject& icon = kit::image(root, "Icon", {.pos = {0, 7, 0}, .size = {kIconSize, kIconSize},
                                                             .preserveAspect = true});
                (void)icon;
            }};
}

Template FlyingCopyTemplate(const std::string& name) {
    return {name, [](GameObject& root) {
                root.size = {kTileWidth, kTileHeight};
                root.addComponent<Image>(Resources::sprite("ui/tile"))->raycastTarget = false;
                kit::image(root, "Icon", {.pos = {0, 7, 0}, .size = {kIconSize, kIconSize}, .preserveAspect = true});
            }};
}

Template CoinTemplate() {
    return {"Coin", [](GameObject& root) {
                root.size = {84, 84};
                root.addComponent<Image>(Resources::sprite("ui/coin"))->raycastTarget = false;
                // The coin shrinks on its way, as if flying off toward the counter.
                root.addComponent<TweenAnimation>(std::vector<TweenDef>{
                    {.id = "Fly", .kind = TweenKind::ScaleTo, .endValue = {0.55f, 0, 0}, .duration = kCoinLifetime,
                     .ease = Ease::Linear, .autoPlay = true}});
            }};
}

}  // namespace scene
