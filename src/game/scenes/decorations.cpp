// Decorations: dialogs, leaves, star sequences and the effect selector's templates.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "engine/physics.h"
#include "engine/random.h"
#include "engine/template_library.h"
#include "engine/tween.h"
#include "game/common/scene_config.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/scenes/decor_parts.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/decor_views.h"
#include "game/shell/leafs.h"
#include "game/shell/plain_dialog.h"
#include "game/shell/star_fx_controller.h"
#include "game/shell/vfx_controller.h"

using namespace eng;

namespace scene {

namespace {

// Dialogs sit above every panel and below the full-screen ads.
constexpr int kDialogSortOrder = 900;
// Given to both the result panel's stars and the selector's previews, so a preview keeps the pace
// of the real sequence.
constexpr float kStarDelay = 0.45f;

// Sizes the panel to the message's lines (the resizer label holds the same text).
class DialogFit : public Component {
public:
    Handle<Text> resizer;
    // The panel is required; the button is optional, and its absence selects the shorter layout of
    // the loading dialog.
    ObjectRef panel, button;
    void Awake() override { apply(); }
    // Runs again on every update because the message can change while the dialog is up.
    void Update() override { apply(); }

private:
    // Height is one 70-unit row per line plus a fixed frame. Two lines with a button give 140 +
    // 330 = 470, and the button's centre goes to -235 + 120 = -115. Does nothing until both the
    // resizer and the panel are set, which the templates do only after adding this component.
    void apply() {
        Text* t = resizer.get();
        GameObject* p = panel.get();
        if (!t || !p) return;
        // Only line breaks in the text are counted, so an empty message still takes one row and a
        // line wrapped by the label adds none.
        int lines = 1 + static_cast<int>(std::count(t->text.begin(), t->text.end(), '\n'));
        float messageH = 70.0f * lines;
        float h = messageH + (button ? 330.0f : 250.0f);
        p->setSize({p->size().x, h});
        if (GameObject* b = button.get()) {
            const Vec3 at = b->localPosition();
            b->setLocalPosition({at.x, -h / 2 + 120, at.z});
        }
        if (GameObject* m = p->findChild("Message")) {
            const Vec3 at = m->localPosition();
            m->setSize({m->size().x, messageH});
            m->setLocalPosition({at.x, button ? 70.0f : 45.0f, at.z});
        }
    }
};

// The part both dialogs share: dim layer, panel and the two labels. The handles are outputs,
// passed in as the dialog component's own fields, so that component must be on the root before
// this is called. The caller adds what differs, a button or the dots, to the returned panel.
GameObject& dialogFrame(GameObject& root, Handle<Text>& resizer, Handle<Text>& display) {
    root.setSortOrder(kDialogSortOrder);
    // Twice the canvas each way, so the dim layer reaches past the canvas edges.
    root.setSize({kCanvasWidth * 2, kCanvasHeight * 2});
    root.addComponent<Image>()->color = kit::kDim;  // catches every tap below it
    GameObject& panel =
        kit::image(root, "Panel", {.sprite = "ui/panel", .size = {840, 420}, .raycast = true});
    panel.addComponent<TweenAnimation>(std::vector<TweenDef>{kit::popIn()});
    GameObject& msg = kit::text(panel, "Message", {.pos = {0, 70, 0}, .size = {740, 70}, .fontSize = 48});
    // Same text, never drawn: the frame measures the message with it.
    GameObject& sizer =
        kit::text(panel, "Resizer", {.size = {740, 70}, .fontSize = 48, .color = {0, 0, 0, 0}});
    display = Handle<Text>(msg.getComponent<Text>());
    resizer = Handle<Text>(sizer.getComponent<Text>());
    return panel;
}

// The builder captures nothing and works only on the root it is given, so each dialog gets its own
// component, labels and button. The OK caption is therefore translated when a dialog is built, not
// when the template is registered.
Template plainDialogTemplate() {
    return {PlainDialog::kTemplate, [](GameObject& root) {
                auto* d = root.addComponent<PlainDialog>();
                GameObject& panel = dialogFrame(root, d->resizerLabel, d->displayLabel);
                Handle<PlainDialog> h(d);
                GameObject& ok =
                    kit::button(panel, "Okay", {.size = {320, 130}, .label = texts::tr("OK"), .onClick = [h] {
                                                    // The button holds a handle to the dialog, so a
                                                    // press after the dialog has gone does nothing.
                                                    if (h) h->Okay();
                                                }});
                // Added after dialogFrame has filled in the resizer label, which is copied here.
                auto* fit = root.addComponent<DialogFit>();
                fit->resizer = d->resizerLabel;
                fit->panel = ObjectRef(&panel);
                fit->button = ObjectRef(&ok);
            }};
}

Template plainLoadingTemplate() {
    return {PlainLoading::kTemplate, [](GameObject& root) {
                auto* l = root.addComponent<PlainLoading>();
                GameObject& panel = dialogFrame(root, l->resizerLabel, l->displayLabel);
                GameObject& dots = kit::empty(panel, "Dots", {0, -55, 0}, {200, 50});
                for (int i = 0; i < 3; ++i)
                    kit::image(dots, "Dot" + std::to_string(i + 1),
                               {.sprite = "ui/coin", .pos = {-70.0f + 70 * i, 0, 0}, .size = {44, 44}});
                dots.addComponent<LoadingDots>();
                // The button reference stays unset, so one line of text gives a height of 70 + 250
                // = 320.
                auto* fit = root.addComponent<DialogFit>();
                fit->resizer = l->resizerLabel;
                fit->panel = ObjectRef(&panel);
            }};
}

// ---- leaves ----

struct LeafDef {
    const char* sprite;
    // x is the start offset within the layer and size is the picture's width and height; sway and
    // period go to LeafSway unchanged.
    float x, size, sway, period;
};
// buildLeaves makes one leaf per entry, and the entry's index also sets its name and sway phase. A
// further entry needs only the array's size raised with it.
constexpr std::array<LeafDef, 6> kLeaves{{{"fx/leaf_maple", -400, 110, 70, 2.6f},
                                          {"fx/leaf_fallen", -160, 90, 50, 2.1f},
                                          {"fx/leaf_green", 80, 100, 80, 3.0f},
                                          {"fx/leaf_maple", 320, 80, 60, 2.3f},
                                          {"fx/leaf_fallen", 460, 120, 40, 2.8f},
                                          {"fx/leaf_green", -300, 85, 65, 2.5f}}};
constexpr float kLeafStartY = 1040;     // just above the top edge
constexpr float kCatcherY = -1130;      // just below the bottom edge
constexpr float kLeafRound = 1.0f;      // seconds per round of a leaf's drift
constexpr float kLeafFirstDrop = -200;  // canvas units per round until the first draw
constexpr uint16_t kCatcherLayer = 1;
// Must differ from the catcher's layer, or the leaves would meet one another as well.
constexpr uint16_t kLeafLayer = 2;

// ---- star effects ----

struct StarStyle {
    const char* sprite;
    // Full size; previews draw it at kPreviewStarScale.
    float size;
};
// Indexed by style number, in the same order as kStyleNames, so a style added or moved here has to
// be added or moved there too.
constexpr std::array<StarStyle, kStarStyles> kStyles{{{"ui/starfill", 150},
                                                      {"fx/star_glow", 170},
                                                      {"fx/star_dizzy", 160},
                                                      {"fx/sparkle", 150},
                                                      {"fx/blossom", 150}}};

// The star preview's card and its three empty slots, stars `size` across.
constexpr Vec3 kPreviewStarAt[3] = {{-190, -15, 0}, {0, 5, 0}, {190, -15, 0}};
// The largest star, 170, becomes 144.5 across, which leaves 45.5 between neighbours placed 190
// apart.
constexpr float kPreviewStarScale = 0.85f;
// Slots are 0.9 of the star's size and share the positions of the preview stars, so a lit star
// lands on top of its slot.
void previewCard(GameObject& parent, float size) {
    kit::image(parent, "Card", {.sprite = "ui/panel", .size = kStarPreviewSize});
    for (int i = 0; i < 3; ++i)
        kit::image(parent, "Slot" + std::to_string(i + 1),
                   {.sprite = "ui/starempty", .pos = kPreviewStarAt[i], .size = {size * 0.9f, size * 0.9f}});
}

// Effect 1 hops; every other number, including 0 and anything out of range, gets the pop. Both
// tweens carry the id "Show", so what refers to the entrance by id need not know which one a star
// has.
TweenDef starEntrance(int effect) {
    if (effect == 1)  // bounce in
        return {.id = "Show",
                .kind = TweenKind::Hop,
                .endValue = {0, 70, 0},
                .duration = 0.35f,
                .ease = Ease::OutQuad,
                .autoPlay = true,
                .shortens = true};
    return {.id = "Show",
            .kind = TweenKind::PunchScale,
            .endValue = {0.35f, 0, 0},
            .duration = 0.3f,
            .ease = Ease::Linear,
            .autoPlay = true,
            .shortens = true};  // pop
}

// A lit star: its picture, a sparkle child and the pop.
void decorateStar(GameObject& star, int effect, const ClipRef& chime) {
    GameObject& sparkle = kit::image(star, "Sparkle", {.sprite = "fx/sparkle", .size = star.size()});
    sparkle.setActive(false);
    star.addComponent<TweenAnimation>(std::vector<TweenDef>{starEntrance(effect)});
    auto* pop = star.addComponent<StarPop>();
    pop->chime = chime;
    pop->sparkle = ObjectRef(&sparkle);
}

// ---- background effects ----

struct Particles {
    const char* sprite;
    int count;
    // Speeds are for a full-sized particle, with y upwards: sparkles rise at 70 while snow and
    // blossoms fall.
    float size, speedX, speedY, sway;
    uint8_t alpha;
};
// Indexed by effect number, in the order of kBackgroundNames. Entry 0 has a count of zero, so
// "none" is an ordinary template that builds no particles and needs no special case elsewhere.
constexpr std::array<Particles, kBackgroundEffects> kParticles{{{"", 0, 0, 0, 0, 0, 0},
                                                                {"fx/sparkle", 14, 70, 0, 70, 25, 210},
                                                                {"fx/snowflake", 22, 60, 15, -110, 45, 190},
                                                                {"fx/blossom", 16, 70, 40, -150, 70, 235}}};

}  // namespace

// Has to run before a dialog is asked for, since the templates are looked up by the names
// PlainDialog and PlainLoading hold.
void RegisterDialogTemplates() {
    TemplateLibrary::add(plainDialogTemplate());
    TemplateLibrary::add(plainLoadingTemplate());
}

// Builds the pool of leaves under one layer above the screen, each inactive, with a tween that
// moves it down and a volume that meets the catcher. The layer is the reference position of all of
// them, and the manager sits on the layer.
void buildLeaves(GameObject& parent) {
    GameObject& layer = kit::empty(parent, "Leafs", {0, kLeafStartY, 0}, {kCanvasWidth, 10});
    for (size_t i = 0; i < kLeaves.size(); ++i) {
        const LeafDef& d = kLeaves[i];
        GameObject& leaf =
            kit::empty(layer, "Leaf" + std::to_string(i + 1), {d.x, 0, 0}, {d.size * 0.7f, d.size * 0.7f});
        leaf.setActive(false);  // in the spawner's pool until it is drawn
        leaf.addComponent<LeafsScript>()->RefPosition = ObjectRef(&layer);
        // Ambient motion, as its sway is.
        leaf.addComponent<TweenAnimation>(std::vector<TweenDef>{{.id = "Move",
                                                                 .kind = TweenKind::Move,
                                                                 .endValue = {0, kLeafFirstDrop, 0},
                                                                 .duration = kLeafRound,
                                                                 .ease = Ease::Linear,
                                                                 .loops = -1}})
            ->setAmbient(true);
        // Leaves pass each other: each meets only the catcher.
        auto* volume = leaf.addComponent<TriggerVolume>();
        // The leaf's side declares the meeting; the catcher is given only its layer.
        volume->layer = kLeafLayer;
        volume->meets = kCatcherLayer;
        // The picture is a child of the leaf, so the sway on the picture and the fall on the leaf
        // act on different objects and do not overwrite each other's position.
        GameObject& pic = kit::image(leaf, "Picture",
                                     {.sprite = d.sprite, .size = {d.size, d.size}, .preserveAspect = true});
        auto* sway = pic.addComponent<LeafSway>();
        sway->amplitude = d.sway;
        sway->period = d.period;
        // Starts each leaf at a different point of its swing, 0, 1.3, 2.6 and so on, so they do
        // not sway in step.
        sway->phase = static_cast<float>(i) * 1.3f;
    }
    // Added last, when the layer already holds all its leaves.
    layer.addComponent<LeafsManager>();
    // Behind the menu's content: a leaf passes under the title, the counter and the buttons.
    layer.setSiblingIndex(0);
    // Wider than the screen so a swaying leaf never slips past it.
    GameObject& catcher = kit::empty(parent, "LeafCatcher", {0, kCatcherY, 0}, {kCanvasWidth * 2, 80});
    catcher.addComponent<TriggerVolume>()->layer = kCatcherLayer;
}

// Prepares the stars already in the row rather than making them: those named "Star1" to "Star3"
// get a slot behind, an entrance and a place in the sequence, in that order. A missing star is
// skipped, so the sequence may hold fewer than three.
void buildStarSequence(GameObject& stars) {
    ClipRef chime = Resources::clip("fx/star_chime");
    auto* seq = stars.addComponent<starFxController>();
    seq->delay = kStarDelay;
    // The stars are collected before any slot is added, so the search is finished when the row's
    // children start to change.
    std::vector<GameObject*> lit;
    for (int i = 1; i <= 3; ++i)
        if (GameObject* s = stars.findChild("Star" + std::to_string(i))) lit.push_back(s);
    for (GameObject* s : lit) {
        // An empty slot under each star shows until the star lights.
        GameObject& slot =
            kit::image(stars, "Slot" + s->name.substr(4),
                       {.sprite = "ui/starempty", .pos = s->localPosition(), .size = s->size()});
        // Index 0 puts the slot behind all stars of the row, since later siblings draw over
        // earlier ones.
        slot.setSiblingIndex(0);
        // Effect 0, the pop: the selector's choice is not read here.
        decorateStar(*s, 0, chime);
        s->setActive(false);  // hidden until its turn: no flash of lit stars as the panel opens
        seq->starFX.emplace_back(s);
    }
}

// A style out of range is clamped, so -1 uses the first and 9 the last. The template's name counts
// from one: style 2 with effect 1 is "StarFx3_2". The builder runs after this function has
// returned, so it captures the style, chime, position and predicate by value.
Template StarEffectTemplate(int style, int effect, std::function<bool()> shown, Vec3 at) {
    const StarStyle st = kStyles[std::clamp(style, 0, kStarStyles - 1)];
    ClipRef chime = Resources::clip("fx/star_chime");
    return {"StarFx" + std::to_string(style + 1) + "_" + std::to_string(effect + 1),
            [st, effect, chime, shown, at](GameObject& root) {
                root.setTag(vfxController::kEffectsTag);
                root.setLocalPosition(at);
                root.setSize(kStarPreviewSize);
                // A card of its own, so the preview reads apart from the screen behind it;
                // a star's bounce and sparkle stay inside it.
                GameObject& content = kit::empty(root, "Stars", {}, root.size());
                content.addComponent<RectClip>();
                const float size = st.size * kPreviewStarScale;
                // Card and slots come before the stars so that the stars draw over them.
                previewCard(content, size);
                auto* seq = content.addComponent<starFxController>();
                seq->delay = kStarDelay;
                for (int i = 0; i < 3; ++i) {
                    GameObject& star = kit::image(content, "Star" + std::to_string(i + 1),
                                                  {.sprite = st.sprite,
                                                   .pos = kPreviewStarAt[i],
                                                   .size = {size, size},
                                                   .preserveAspect = true});
                    decorateStar(star, effect, chime);
                    // Hidden after it is fully set up; the sequence holds the stars in left to
                    // right order.
                    star.setActive(false);
                    seq->starFX.emplace_back(&star);
                }
                // Sits on the root and controls the child, so it stays active while the content is
                // off and can bring it back.
                auto* when = root.addComponent<ShownWhile>();
                when->content = ObjectRef(&content);
                when->when = shown;
            }};
}

// Clamps the effect like the star template does, but takes its random positions inside the
// builder, so two copies of one effect are scattered differently.
Template BackgroundEffectTemplate(int effect, std::function<bool()> shown) {
    const Particles p = kParticles[std::clamp(effect, 0, kBackgroundEffects - 1)];
    return {"BgFx" + std::to_string(effect), [p, shown](GameObject& root) {
                root.setTag(vfxController::kEffectsTag);
                root.setSortOrder(kBackgroundEffectSortOrder);  // behind the canvas: never over a word
                root.setSize({kCanvasWidth, kCanvasHeight});
                GameObject& content = kit::empty(root, "Particles", {}, root.size());
                // With 14 sparkles the columns are 1080 / 14 = 77.1 wide and the first is centred
                // at -501.4 before its jitter. For a count of zero the body never runs, so the
                // division by the count is not reached.
                for (int i = 0; i < p.count; ++i) {
                    // Spread evenly with a little jitter, so every effect fills the screen at once.
                    float x = -540.0f + (1080.0f / p.count) * (i + 0.5f) +
                              static_cast<float>(Random::range(-30, 31));
                    float y = static_cast<float>(Random::range(-960, 961));
                    // Cycles through 0.7, 0.8, 0.9 and 1.0 and scales size and speed together, so
                    // small particles also move slower, as if farther away. The smallest snowflake
                    // is 42 across and falls at 77 instead of 110.
                    float k = 0.7f + 0.1f * static_cast<float>(i % 4);
                    GameObject& dot = kit::image(content, "P" + std::to_string(i + 1),
                                                 {.sprite = p.sprite,
                                                  .pos = {x, y, 0},
                                                  .size = {p.size * k, p.size * k},
                                                  .color = {255, 255, 255, p.alpha},
                                                  .preserveAspect = true});
                    auto* d = dot.addComponent<Drift>();
                    d->velocity = {p.speedX * k, p.speedY * k};
                    d->sway = p.sway;
                    // Five periods from 2.5 to 4.1 against four sizes: a pair of size and period
                    // comes back only after 20 particles.
                    d->swayPeriod = 2.5f + 0.4f * static_cast<float>(i % 5);
                }
                auto* when = root.addComponent<ShownWhile>();
                when->content = ObjectRef(&content);
                when->when = shown;
            }};
}

namespace {
// Marked for translation here but translated where they are shown, so a caption follows the
// language in use at that moment.
const char* kStyleNames[kStarStyles] = {texts::N_("Gold"), texts::N_("Glow"), texts::N_("Comet"),
                                        texts::N_("Sparkle"), texts::N_("Blossom")};
const char* kEffectNames[kStarEffects] = {texts::N_("Pop"), texts::N_("Bounce")};
// Also the names BackgroundEffectNamed accepts, so changing a word here changes what that lookup
// matches.
const char* kBackgroundNames[kBackgroundEffects] = {texts::N_("None"), texts::N_("Sparkles"),
                                                    texts::N_("Snow"), texts::N_("Blossoms")};

bool sameLetters(const std::string& a, const char* b) {
    // The sizes are compared first because std::equal is given no end for the second string and
    // would read past a shorter one. The casts matter as well: std::tolower is undefined for a
    // negative char.
    const std::string bs(b);
    return a.size() == bs.size() && std::equal(a.begin(), a.end(), bs.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Keeps the three controls' captions on the selector's current values; the background's
// names the effect on screen (none before the first change shows the selection), and
// its row moves on from there.
class EffectCaptions : public Component {
public:
    Handle<vfxController> vfx;
    Handle<Text> style, effect, background;
    // Polls the controller instead of being told of changes, so a value changed by other means
    // than the rows shows up too.
    void Update() override {
        vfxController* v = vfx.get();
        if (!v) return;
        auto name = [](const char* const* names, int n, int i) {
            // An index outside the names gives "?" instead of reading past the array.
            return i >= 0 && i < n ? texts::tr(names[i]) : std::string("?");
        };
        auto show = [](Text* t, std::string words) {
            // Writes only when the words differ, so an unchanged caption is left untouched on
            // every update.
            if (t && t->text != words) t->text = std::move(words);
        };
        show(style.get(), texts::fill(texts::tr("Star style: {name}"),
                                      {{"name", name(kStyleNames, kStarStyles, v->currentStarImage)}}));
        show(effect.get(), texts::fill(texts::tr("Star effect: {name}"),
                                       {{"name", name(kEffectNames, kStarEffects, v->currentStarFx)}}));
        show(background.get(),
             texts::fill(texts::tr("Background: {name}"),
                         {{"name", name(kBackgroundNames, kBackgroundEffects, v->shownBgFx())}}));
    }
};
}  // namespace

// Puts the controller, its templates, the three rows and their captions on the room. A row's tap
// changes the controller, and EffectCaptions reads the new value back on its next update; the rows
// never write their own labels. The room needs its final size and position beforehand, because the
// preview's place is worked out from them once.
vfxController& buildEffectControls(GameObject& room, std::function<void()> click,
                                   std::function<bool()> previewShown,
                                   std::function<bool()> backgroundShown) {
    auto* vfx = room.addComponent<vfxController>();
    // One list per style number. A new style needs its list added here: the array would otherwise
    // end in a null pointer that the loop below follows.
    std::vector<Template>* arrays[kStarStyles] = {&vfx->starFx01Templates, &vfx->starFx02Templates,
                                                  &vfx->starFx03Templates, &vfx->starFx04Templates,
                                                  &vfx->starFx05Templates};
    // The preview shows where the room keeps a place for it, else just above the room.
    GameObject* place = room.findChild("Preview");
    // Until a choice brings the first preview, its place shows the card with empty slots.
    if (place) previewCard(*place, kStyles[0].size * kPreviewStarScale);
    // A world position, fixed now and stored in the templates, so previews do not follow the room
    // if it moves later. Without a "Preview" child the card's lower edge rests on the room's upper
    // edge.
    const Vec3 at = place ? place->worldPosition()
                          : room.worldPosition() + Vec3{0, room.size().y / 2 + kStarPreviewSize.y / 2, 0};
    // Within a style's list the position is the effect number, so the inner loop's order matters.
    for (int s = 0; s < kStarStyles; ++s)
        for (int e = 0; e < kStarEffects; ++e)
            arrays[s]->push_back(StarEffectTemplate(s, e, previewShown, at));
    for (int b = 0; b < kBackgroundEffects; ++b)
        vfx->bgFxTemplates.push_back(BackgroundEffectTemplate(b, backgroundShown));

    Handle<vfxController> h(vfx);
    // A row per choice: what it is and its current value, and an arrow to the next value.
    // A tap anywhere on the row moves on.
    auto cycler = [&](const std::string& name, float y, std::function<void(vfxController&)> next) {
        GameObject& row = kit::image(room, name,
                                     {.sprite = "ui/board_border",
                                      .pos = {0, y, 0},
                                      .size = {kEffectRowWidth, kEffectRowHeight},
                                      .raycast = true});
        // The click runs first and even if the controller is gone; only the change itself depends
        // on the handle.
        row.addComponent<Button>()->addListener([h, click, next] {
            if (click) click();
            if (h) next(*h.get());
        });
        // Starts as a blank until the first caption update. It is 550 wide around -55, so it ends
        // at 220, short of the arrow, which begins at 290 - 48 = 242.
        GameObject& label = kit::text(row, "Label",
                                      {.text = " ",
                                       .pos = {-55, 0, 0},
                                       .size = {kEffectRowWidth - 170, 80},
                                       .fontSize = 48,
                                       .align = HAlign::Left});
        GameObject& arrow = kit::image(
            row, "Next",
            {.sprite = "ui/circle_button", .pos = {kEffectRowWidth / 2 - 70, 0, 0}, .size = {96, 100}});
        kit::image(arrow, "Icon",
                   {.sprite = "ui/icon_next", .pos = {3, 4, 0}, .size = {58, 58}, .preserveAspect = true});
        return Handle<Text>(label.getComponent<Text>());
    };
    // Rows at 145, 0 and -145 span 3 * 130 + 2 * 15 = 420 units, which is kEffectRowsHeight.
    const float pitch = kEffectRowHeight + 15;
    auto* captions = room.addComponent<EffectCaptions>();
    captions->vfx = h;
    captions->style = cycler("StarStyle", pitch, [](vfxController& v) {
        // The remainder wraps the last style, 4, back to 0.
        v.ChangedStarImage((v.currentStarImage + 1) % kStarStyles);
    });
    captions->effect = cycler(
        "StarEffect", 0, [](vfxController& v) { v.ChangedStarFX((v.currentStarFx + 1) % kStarEffects); });
    captions->background = cycler("Background", -pitch, [](vfxController& v) {
        v.ChangedBgFx((v.shownBgFx() + 1) % kBackgroundEffects);
    });
    return *vfx;
}

// Compares with the untranslated names, so the result does not depend on the language. The index
// returned can be passed to BackgroundEffectTemplate; -1 has to be checked first, since the clamp
// there would turn it into "none".
int BackgroundEffectNamed(const std::string& name) {
    for (int i = 0; i < kBackgroundEffects; ++i)
        if (sameLetters(name, kBackgroundNames[i])) return i;
    return -1;
}

void decorateMenus(CanvasManager& cm, std::function<void()> click) {
    // Copies of the references, so the predicates below can capture them by value and do not
    // depend on cm after this returns.
    ObjectRef menuRef = cm.MainMenuPanel, playRef = cm.GamePlayPanel;
    auto shown = [](const ObjectRef& o) { return o && o->activeInHierarchy(); };
    if (GameObject* menu = cm.MainMenuPanel.get()) {
        buildLeaves(*menu);
        // The menu stays up under a level: its leaves rest meanwhile, so a resting
        // level has nothing moving to redraw.
        auto* rest = menu->addComponent<ShownWhile>();
        // Must be the name buildLeaves gives its layer. Only the leaves are switched; the catcher
        // stays as it is.
        rest->content = ObjectRef(menu->findChild("Leafs"));
        rest->when = [=] { return !shown(playRef); };
    }
    GameObject* settings = cm.SettingPanel.get();
    // The path has to match the names in the settings panel. If any part is missing the selector
    // is simply not built, while the menu's leaves above are already in place.
    GameObject* room = settings ? settings->findPath("Image/Looks/Effects") : nullptr;
    if (!room) return;
    ObjectRef settingsRef(settings), roomRef(room);
    // The star preview belongs to the settings' page of effects; the background effect
    // shows behind the menus too, never over a level.
    buildEffectControls(
        *room, std::move(click), [=] { return shown(roomRef); },
        [=] { return shown(settingsRef) || (shown(menuRef) && !shown(playRef)); });
}

}  // namespace scene
