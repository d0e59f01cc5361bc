#include "game/play/booster_button.h"

#include <algorithm>

#include "engine/resources.h"
#include "game/board/game_manager.h"
#include "game/common/prefs.h"
#include "game/play/booster_offer.h"

using namespace eng;

namespace {
constexpr Color kLit{255, 255, 255, 255};
constexpr Color kDimmed{120, 120, 130, 170};

void tint(GameObject& o, Color c) {
    if (auto* g = o.getComponent<Graphic>()) g->color = c;
    for (GameObject* ch : o.children()) tint(*ch, c);
}
}  // namespace

const char* BoosterButton::StoredKey(Kind k) {
    switch (k) {
        case Kind::Undo:
            return keys::Undo;
        case Kind::Hint:
            return keys::Hint;
        case Kind::Shuffle:
            return keys::Shuffle;
    }
    return "";
}

bool BoosterButton::Usable() const { return UsableWith(prefs::GetInt(StoredKey(kind))); }

bool BoosterButton::Offerable() const { return OfferableWith(prefs::GetInt(StoredKey(kind))); }

bool BoosterButton::UsableWith(int stored) const {
    GameManager* gm = game.get();
    if (!gm || stored < 1 || !gm->TutorialReady()) return false;
    switch (kind) {
        case Kind::Undo:
            return !gm->AnimateBackNow && !gm->TutorialActive();
        case Kind::Hint:
            return gm->Hintcooldowntime <= 0;
        case Kind::Shuffle:
            return !gm->TutorialActive();
    }
    return true;
}

bool BoosterButton::OfferableWith(int stored) const {
    GameManager* gm = game.get();
    if (!gm || !offer || stored >= 1 || !gm->TutorialReady()) return false;
    // A board decided at its last tap is over (an undo takes nothing back there): the
    // panel would stand the won board's clock in its wait and be gone a moment later.
    if (gm->boardEnd != GameManager::BoardEnd::Open) return false;
    return kind == Kind::Hint || !gm->TutorialActive();
}

// Offerable reads the stored count afresh, so the press goes by the count at that moment, not by
// the last frame's look.
void BoosterButton::Press() {
    if (Offerable()) {
        offer->Open(kind);
        return;
    }
    if (use) use();
}

void BoosterButton::fitBadge(Text& label) {
    GameObject& text = label.gameObject();
    GameObject* face = text.parent();
    Image* img = face ? face->getComponent<Image>() : nullptr;
    if (!img) return;
    if (!roundBadge_) {
        roundBadge_ = img->sprite;
        roundSize_ = face->size();
        labelSize_ = text.size();
    }
    // About a digit's width at the badge's type size; past six digits the count shrinks.
    constexpr float kDigit = 26;
    constexpr size_t kRound = 2, kWidest = 6;
    fittedDigits_ = label.text.value().size();
    const size_t digits = std::min(fittedDigits_, kWidest);
    const float extra = digits > kRound ? kDigit * static_cast<float>(digits - kRound) : 0;
    const SpriteRef wide = extra > 0 ? Resources::sprite("ui/badge_wide") : nullptr;
    img->sprite = extra > 0 && wide ? wide : roundBadge_;
    face->setSize({roundSize_.x + extra, roundSize_.y});
    text.setSize({labelSize_.x + extra, labelSize_.y});
}

void BoosterButton::Update() {
    if (!game) game = Handle<GameManager>(world().findComponent<GameManager>());
    if (!offer) offer = Handle<BoosterOffer>(world().findComponent<BoosterOffer>(true));
    // The badge follows the stored count, so coins spent in the store show at once.
    // The stored count is read once a frame (nothing here changes it).
    const int stored = prefs::GetInt(StoredKey(kind));
    if (Text* t = badge.get()) {
        std::string count = std::to_string(stored);
        if (t->text != count) t->text = std::move(count);
        // Only a change in length, such as 9 to 10, needs a new fit. The fitted length starts at
        // 0, so the first count is fitted too.
        if (t->text.value().size() != fittedDigits_) fitBadge(*t);
    }
    const bool usable = UsableWith(stored);
    const bool offerable = !usable && OfferableWith(stored);
    if (plus && plus->activeSelf() != offerable) plus->setActive(offerable);
    if (auto* b = gameObject().getComponent<Button>()) b->interactable = usable || offerable;
    // Tinting walks the whole subtree, so it runs only on a change; the initial -1 equals neither
    // 0 nor 1, which forces it on the first frame.
    if (static_cast<int>(usable) == shownUsable_) return;
    shownUsable_ = usable;
    // The badge and the "+" keep their colours: the count stays readable on a dimmed button.
    for (GameObject* ch : gameObject().children())
        if (ch->name != "Badge" && ch->name != "Plus") tint(*ch, usable ? kLit : kDimmed);
    if (auto* img = gameObject().getComponent<Image>()) img->color = usable ? kLit : kDimmed;
}
