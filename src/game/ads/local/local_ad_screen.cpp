/*
 * Builds one full-screen ad out of UI objects and runs it frame by frame until it is closed. The
 * constructor builds the objects, then tick() advances two clocks, played_ for the countdown or
 * video and age_ for the fade and the press guard, and refresh() writes them to the screen. A
 * press goes through pressed() to requestClose(), which only removes the objects and raises a
 * flag; the owner sees the flag and calls finish(), which sends the closed event. The object
 * references can be null, so each use checks them first.
 */
#include "game/ads/local/local_ad_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"

using namespace eng;

namespace {

// The card keeps the creatives' 9:16 shape inside a 30-unit rounded frame.
constexpr Vec2 kCreativeSize{864, 1536};
constexpr Vec2 kCardSize{924, 1596};
// The header and footer rows sit in the bands above and below the card.
constexpr float kHeaderY = 879;
// Half the card's height is 798, so both row centres lie 81 units beyond its edges.
constexpr float kFooterY = -879;
// Half the card's width of 924, which lines the rows up with the card's sides.
constexpr float kRowLeft = -462, kRowRight = 462;

// Nearly opaque: the game (and its banner) should not compete with the ad.
constexpr uint8_t kDimAlpha = 245;
constexpr double kDimFadeSeconds = 0.2;
constexpr Color kPrimaryFrame{255, 255, 255, 255};
// The zero alpha is only the starting point; refresh() raises it to kDimAlpha as the ad ages.
constexpr Color kPrimaryDim{8, 10, 20, 0};
// The video network's own colours: a teal frame on a deep teal backdrop.
constexpr Color kVideoFrame{110, 215, 225, 255};
constexpr Color kVideoDim{4, 34, 42, 0};
constexpr Color kCaption{255, 255, 255, 235};

TweenDef popIn() {
    return {.id = "Show",
            .kind = TweenKind::ScaleTo,
            .endValue = {1, 0, 0},
            .duration = 0.35f,
            .ease = Ease::OutBack};
}

// Grows from 90 % with a small overshoot.
void playPopIn(GameObject& o) {
    o.setScale(0.9f);
    o.addComponent<TweenAnimation>(std::vector<TweenDef>{popIn()})->play();
}

// The world runs tweens on scaled time; an ad over a paused game must still
// animate, so the part the world leaves out is stepped here.
void stepOnUnscaledTime(GameObject* o, double unscaled, double scaled) {
    // Only the missing part is stepped. With a frame of 0.016 s at time scale 0 that is the full
    // 0.016, at scale 0.5 it is 0.008. When scaled time is equal or ahead there is nothing to add,
    // and a negative step would run the animation backwards.
    if (!o || unscaled <= scaled) return;
    if (auto* t = o->getComponent<TweenAnimation>(); t && t->isPlaying())
        t->step(static_cast<float>(unscaled - scaled));
}

// Everything scales from the height: 66 gives a badge 118.8 wide with a font size of about 41.
GameObject& adMark(GameObject& parent, Vec3 pos, float height) {
    GameObject& mark =
        kit::image(parent, "AdMark", {.sprite = "ui/ad_badge", .pos = pos, .size = {height * 1.8f, height}});
    kit::text(mark, "Label",
              {.text = texts::tr("Ad"),
               .pos = {0, 1, 0},
               .size = {height * 1.6f, height},
               .fontSize = height * 0.62f});
    return mark;
}

std::string sponsorLine(const LocalAdScreen::Look& look) {
    std::string s = look.videoNetwork ? texts::tr("Video Network") : texts::tr("Sponsored");
    // The sponsor text goes in through a placeholder, so each translation can put it where its
    // word order needs it.
    if (look.testAd) s = texts::fill(texts::tr("{sponsor}  \xC2\xB7  Test ad"), {{"sponsor", s}});
    return s;
}

}  // namespace

LocalAdScreen::LocalAdScreen(GameObject& layer, Look look, Events events)
    : look_(std::move(look)), events_(std::move(events)) {
    build(layer);
    // Sets the first state before any tick: the dim is still transparent, and an interstitial with
    // 3 seconds shows its countdown at 3 with the close button hidden.
    refresh();
}

LocalAdScreen::~LocalAdScreen() = default;

// Both modes share the dim, card, mark and close button. An interstitial adds the countdown and
// returns early, so its progress, fill and time references stay null; a rewarded ad has no
// countdown.
void LocalAdScreen::build(GameObject& layer) {
    const bool rewarded = look_.mode == Mode::Rewarded;
    // The dim layer is a raycast target over the whole output, so nothing below
    // reacts while the ad is up.
    GameObject& root = kit::image(layer, rewarded ? "LocalRewardedAd" : "LocalInterstitialAd",
                                  {.size = {kCanvasWidth * 2, kCanvasHeight * 2},
                                   .color = look_.videoNetwork ? kVideoDim : kPrimaryDim,
                                   .raycast = true});
    root_ = &root;

    GameObject& card = kit::image(
        root, "Card",
        {.sprite = "ui/panel", .size = kCardSize, .color = look_.videoNetwork ? kVideoFrame : kPrimaryFrame});
    kit::image(card, "Creative", {.sprite = look_.creative, .size = kCreativeSize});
    playPopIn(card);
    card_ = &card;

    adMark(root, {kRowLeft + 60, kHeaderY, 0}, 66);
    // Positions are centres, so half the width of 320 is added to make the text begin 130 units
    // from the row's left end, just after the mark.
    kit::text(root, "Sponsor",
              {.text = sponsorLine(look_),
               .pos = {kRowLeft + 130 + 160, kHeaderY, 0},
               .size = {320, 60},
               .fontSize = 36,
               .color = kCaption,
               .align = HAlign::Left});

    // refresh() hides this button only for interstitials. In a rewarded ad it can be used while
    // the video still runs, and closed then reports earned as false.
    close_ = &kit::button(root, "Close",
                          {.sprite = "ui/circle_button",
                           .pos = {kRowRight - 55, kHeaderY, 0},
                           .size = {110, 116},
                           .label = "X",
                           .fontSize = 60,
                           .onClick = [this] { pressed(); }});

    if (!rewarded) {
        // Ends at the same right edge as the close button; refresh() keeps only one of the two
        // active.
        countdown_ = &kit::text(root, "Countdown",
                                {.pos = {kRowRight - 235, kHeaderY, 0},
                                 .size = {470, 60},
                                 .fontSize = 36,
                                 .color = kCaption,
                                 .align = HAlign::Right});
        return;
    }
    // The bar starts at the row's left end, as 277 is half of 554, and the fill leaves a 5-unit
    // rim on each side.
    GameObject& bar = kit::image(
        root, "Progress", {.sprite = "ui/bar_back", .pos = {kRowLeft + 277, kFooterY, 0}, .size = {554, 48}});
    fill_ = &kit::image(bar, "Fill", {.sprite = "ui/bar_fill", .size = {544, 38}});
    progress_ = &bar;
    timeLeft_ = &kit::text(root, "TimeLeft",
                           {.pos = {kRowRight - 165, kFooterY, 0},
                            .size = {330, 60},
                            .fontSize = 40,
                            .color = kCaption,
                            .align = HAlign::Right});
}

// Clamped because the last frame usually carries played_ past the end.
double LocalAdScreen::secondsLeft() const { return std::max(0.0, look_.seconds - played_); }

void LocalAdScreen::tick(double playSeconds, double unscaledSeconds, double scaledSeconds) {
    // Nothing advances after a close request, so a reward cannot be earned between the press and
    // finish().
    if (closeRequested_ || finished_) return;
    // Age follows unscaled time even when playSeconds is 0, so the fade and the press guard go on
    // while the countdown or video stands still.
    age_ += unscaledSeconds;
    played_ += playSeconds;
    stepOnUnscaledTime(card_.get(), unscaledSeconds, scaledSeconds);
    stepOnUnscaledTime(rewardPanel_.get(), unscaledSeconds, scaledSeconds);
    if (look_.mode == Mode::Rewarded && !earned_ && secondsLeft() <= 0) {
        // Set before the callback, so the reward is sent once and rewardEarned() is already true
        // inside it.
        earned_ = true;
        showReward();
        if (events_.earned) events_.earned();
    }
    refresh();
}

void LocalAdScreen::refresh() {
    if (auto* root = root_.get()) {
        // The fade is linear: at 0.1 s of 0.2, k is 0.5 and the alpha 245 * 0.5 = 122.5, rounded
        // to 123.
        double k = std::min(1.0, age_ / kDimFadeSeconds);
        root->getComponent<Image>()->color.a = static_cast<uint8_t>(std::lround(kDimAlpha * k));
    }
    const double left = secondsLeft();
    // Rounds up, so 2.3 s left reads as 3 and zero appears only at the end. The small subtraction
    // keeps a sum that lands a hair above 2 from showing as 3.
    const int whole = static_cast<int>(std::ceil(left - 1e-9));
    if (look_.mode == Mode::Interstitial) {
        bool closable = left <= 0;
        if (auto* c = close_.get()) c->setActive(closable);
        if (auto* t = countdown_.get()) {
            t->setActive(!closable);
            t->getComponent<Text>()->text =
                texts::fill(texts::tr("You can close this in {seconds}"), {{"seconds", whole}});
        }
        return;
    }
    // A video of zero length is drawn as full instead of dividing by zero.
    if (auto* f = fill_.get())
        f->getComponent<Image>()->setFillAmount(
            look_.seconds > 0 ? static_cast<float>(played_ / look_.seconds) : 1.0f);
    if (auto* t = timeLeft_.get())
        t->getComponent<Text>()->text = texts::fill(texts::tr("Reward in {seconds} s"), {{"seconds", whole}});
}

// Swaps the progress row for the reward panel and leaves the ad open: the player still has to
// close it, with the panel's button or the one in the header, and both lead to pressed().
void LocalAdScreen::showReward() {
    GameObject* root = root_.get();
    if (!root) return;
    if (auto* p = progress_.get()) p->setActive(false);
    if (auto* t = timeLeft_.get()) t->setActive(false);
    GameObject& panel =
        kit::image(*root, "RewardPanel",
                   {.sprite = "ui/panel", .pos = {0, -40, 0}, .size = {720, 560}, .raycast = true});
    kit::image(panel, "Coin",
               {.sprite = "ui/coin", .pos = {0, 140, 0}, .size = {150, 150}, .preserveAspect = true});
    kit::text(panel, "Title",
              {.text = texts::tr("Reward earned!"), .pos = {0, -5, 0}, .size = {620, 100}, .fontSize = 72});
    rewardClose_ = &kit::button(panel, "Close",
                                {.sprite = "ui/button_green",
                                 .pos = {0, -165, 0},
                                 .size = {380, 136},
                                 .label = texts::tr("Close"),
                                 .onClick = [this] { pressed(); }});
    playPopIn(panel);
    rewardPanel_ = &panel;
}

void LocalAdScreen::pressed() {
    // A tap meant for the screen below, landing as the ad opens, is no press on it.
    if (age_ < look_.ignorePressesSeconds) return;
    requestClose();
}

// The closed event is not sent here. A second press finds closeRequested_ set and does nothing.
void LocalAdScreen::requestClose() {
    if (closeRequested_ || finished_) return;
    closeRequested_ = true;
    // Gone from the screen (and from hit tests) at once; the notification waits
    // for the host's Update.
    if (auto* root = root_.get()) {
        root->setActive(false);
        root->world().destroy(root);
    }
}

// Also works without a preceding press, since it takes the root down itself. finished_ is set
// before the callback, so a nested call returns at once and closed is sent a single time.
void LocalAdScreen::finish() {
    if (finished_) return;
    finished_ = true;
    if (auto* root = root_.get()) {
        root->setActive(false);
        root->world().destroy(root);
    }
    if (events_.closed) events_.closed(earned_);
}
