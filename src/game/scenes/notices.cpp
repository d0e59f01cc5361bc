// The first-run notices: privacy and update. Each holds the loading bar while shown,
// so each has a button that closes it.
#include "game/common/game_settings.h"
#include "game/common/links.h"
#include "game/common/prefs.h"
#include "game/common/scene_config.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/scenes/scene_parts.h"

using namespace eng;

namespace scene {

namespace {
// Builds two popups under the given canvas and leaves references to both in the canvas manager and
// the sounds manager. The handler made by closing() copies the panel reference and the click
// callback, so it still works after buildNotices has returned; a press runs the click, then hides
// the panel. Accept and Update do the same with a step of their own added, while Policy goes
// through flow() and hides nothing here.
Click closing(const ObjectRef& panel, const Click& click) {
    return [panel, click] {
        click();
        HidePanel(panel);
    };
}
}  // namespace

void buildNotices(GameObject& canvas, CanvasManager& cm, SoundsManager& sm, const Click& click) {
    Handle<CanvasManager> cmh(&cm);

    GameObject& privacy = kit::popup(canvas, "privacypanel", {kMenuPanelWidth, 980});
    // The popup's first child holds the content. Title and buttons go on that child, while hiding
    // and the stored references use the outer object, so the whole popup goes at once.
    GameObject& pui = *privacy.child(0);
    kit::title(pui, texts::tr("Your Privacy"));
    GameObject& badge =
        kit::image(pui, "Badge", {.sprite = "ui/circle_button", .pos = {0, 235, 0}, .size = {130, 136}});
    kit::image(badge, "Icon",
               {.sprite = "ui/icon_privacy", .pos = {0, 4, 0}, .size = {86, 86}, .preserveAspect = true});
    kit::text(
        pui, "Body",
        {.text = texts::tr("Your progress stays on this device.\nOur ad partners may use an\nadvertising id "
                           "to choose the ads\nyou see. The privacy policy\ntells you more."),
         .pos = {0, 10, 0},
         .size = {760, 300},
         .fontSize = 42});
    kit::button(pui, "Policy",
                {.sprite = "ui/button_blue",
                 .pos = {0, -230, 0},
                 .size = kit::kSideButton,
                 .label = texts::tr("Privacy Policy"),
                 .fontSize = kit::kSmallButtonFont,
                 .onClick = flow(cmh, click, &CanvasManager::PrivacyPolicy)});
    kit::button(pui, "Accept",
                {.pos = {0, -375, 0},
                 .size = kit::kMainButton,
                 .label = texts::tr("Accept"),
                 .onClick =
                     [close = closing(ObjectRef(&privacy), click)] {
                         // The pending flag is cleared by Accept alone, so reading the policy
                         // first leaves the notice pending. This panel is given no close button,
                         // unlike the update one.
                         prefs::SetInt(keys::PrivacyPending, 0);
                         close();
                     },
                 .main = true});

    GameObject& update = kit::popup(canvas, "updatepanel", {kMenuPanelWidth, 820});
    GameObject& uui = *update.child(0);
    kit::title(uui, texts::tr("Update Available"));
    kit::text(uui, "Body",
              {.text = texts::tr("A new version of Tile Trio\nis out. Update now for\nthe latest fixes!"),
               .pos = {0, 60, 0},
               .size = {760, 220},
               .fontSize = 46});
    ObjectRef updateRef(&update);
    kit::button(uui, "Update",
                {.pos = {0, -150, 0},
                 .size = kit::kMainButton,
                 .label = texts::tr("Update"),
                 .onClick = [updateRef, click] {
                     click();
                     // The address is read at the press, not when the panel is built. The panel is
                     // hidden right after, without waiting on the store page.
                     links::Open(GameSettings::Current().storePageUrl);
                     HidePanel(updateRef);
                 }});
    kit::button(uui, "Later",
                {.sprite = "ui/button_blue",
                 .pos = {0, -305, 0},
                 .size = kit::kSideButton,
                 .label = texts::tr("Later"),
                 .fontSize = kit::kSmallButtonFont,
                 .onClick = closing(updateRef, click)});
    kit::closeButton(uui, closing(updateRef, click));

    cm.privacypanel = ObjectRef(&privacy);
    cm.updatepanel = ObjectRef(&update);
    sm.privacypanel = ObjectRef(&privacy);
    // The two managers spell this member differently, Updatepanel here and updatepanel above; both
    // have to be set.
    sm.Updatepanel = ObjectRef(&update);
}

}  // namespace scene
