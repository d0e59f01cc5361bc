#include "game/board/match_payoff.h"

#include <algorithm>
#include <cmath>

#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "game/board/game_manager.h"
#include "game/common/texts.h"

using namespace eng;

namespace {

constexpr float kPi = 3.14159265f;

float smooth(float t) { return 0.5f - 0.5f * std::cos(kPi * std::clamp(t, 0.0f, 1.0f)); }

// The layer the payoff draws on: the in-level interface, above everything in it.
GameObject* layerOf(GameObject& counterGroup) { return counterGroup.parent(); }

GameObject& spark(GameObject& layer, const std::string& name, Vec3 at, Vec2 size) {
    GameObject& o = layer.world().createObject(name, &layer);
    o.setSize(size);
    o.setWorldPosition(at);
    return o;
}

}  // namespace

namespace {
// A caption on a pill that drifts up and fades.
void caption(GameObject& layer, const std::string& name, Vec3 at, Vec2 size, const std::string& text,
             float fontSize, Color colour, Vec3 velocity, float life, float growth) {
    GameObject& pill = spark(layer, name, at, size);
    auto* back = pill.addComponent<Image>(Resources::sprite("ui/bar_back"));
    back->raycastTarget = false;
    GameObject& label = layer.world().createObject("Text", &pill);
    label.setSize(size);
    label.addComponent<Text>(text, TextStyle{.size = fontSize, .color = colour});
    auto* s = pill.addComponent<Spark>();
    s->velocity = velocity;
    s->life = life;
    s->growth = growth;
}
}  // namespace

void CoinCounter::launch(Vec3 from) {
    ++inFlight_;
    combo_ = sinceMatch_ <= comboWindow ? combo_ + 1 : 1;
    sinceMatch_ = 0;
    GameObject* layer = layerOf(gameObject());
    GameObject* drop = gameObject().findChild("CoinDropPoint");
    if (!layer || !drop) {
        arrive(false);
        return;
    }
    burst(*layer, from, combo_);
    GameObject& coin = spark(*layer, "FlyingCoin", from, {84, 84});
    coin.addComponent<Image>(Resources::sprite("ui/coin"))->raycastTarget = false;
    auto* f = coin.addComponent<FlyingCoin>();
    f->from = from;
    f->to = drop->worldPosition();
    f->counter = Handle<CoinCounter>(this);
}

void CoinCounter::arrive(bool landed) {
    inFlight_ = std::max(0, inFlight_ - 1);
    const GameManager* gm = world().findComponent<GameManager>();
    if (label && gm) label->text = std::to_string(std::max(0, gm->GainedCoins - inFlight_));
    // A coin lost on the way (its scene is ending) settles the count and makes nothing new.
    if (!landed) return;
    if (auto* tw = gameObject().getComponent<TweenAnimation>()) tw->play();
    GameObject* layer = layerOf(gameObject());
    GameObject* drop = gameObject().findChild("CoinDropPoint");
    if (!layer || !drop) return;
    // A ring flashes around the counter's coin.
    GameObject& ring = spark(*layer, "CoinFlash", drop->worldPosition(), {110, 110});
    auto* img = ring.addComponent<Image>(Resources::sprite("ui/starfill"));
    img->raycastTarget = false;
    img->color = {255, 240, 160, 230};
    auto* s = ring.addComponent<Spark>();
    s->life = 0.3f;
    s->growth = 2.0f;
}

void CoinCounter::Update() { sinceMatch_ += world().time().deltaTime; }

void CoinCounter::burst(GameObject& layer, Vec3 at, int combo) {
    // Sparks thrown out in a ring.
    const int n = 10;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / n;
        GameObject& o = spark(layer, "MatchSpark", at, {48, 48});
        auto* img = o.addComponent<Image>(Resources::sprite("ui/starfill"));
        img->raycastTarget = false;
        auto* s = o.addComponent<Spark>();
        const float speed = (i % 2 ? 260.0f : 380.0f);
        s->velocity = {std::cos(a) * speed, std::sin(a) * speed, 0};
        s->life = 0.45f;
        s->growth = -1.2f;
    }
    // "+1" rises over the tray on a dark pill that reads over any tile; a quick
    // run of matches says so.
    caption(layer, "PlusOne", at + Vec3{0, 130, 0}, {150, 84}, "+1", 64, {255, 255, 255, 255}, {0, 160, 0},
            0.8f, 0);
    if (combo >= 2)
        caption(layer, "Combo", at + Vec3{0, 235, 0}, {360, 80},
                texts::fill(texts::tr("Combo x{n}"), {{"n", combo}}),
                52.0f + 4.0f * static_cast<float>(std::min(combo, 5)), {255, 214, 90, 255}, {0, 110, 0}, 0.9f,
                0.25f);
}

void CoinFlight::Awake() {
    // The level's own coin stays as it is; the counter tosses the one the player sees.
    GameManager* gm = world().findComponent<GameManager>();
    GameObject* box = gm && gm->CoinText ? gm->CoinText->gameObject().parent() : nullptr;
    GameObject* group = box ? box->parent() : nullptr;
    CoinCounter* counter = group ? group->getComponent<CoinCounter>() : nullptr;
    if (counter) {
        counter->launch(gameObject().worldPosition());
    } else if (gm && gm->CoinText) {
        gm->CoinText->text = std::to_string(gm->GainedCoins);
    }
}

void FlyingCoin::Update() {
    if (arrived_) return;
    t_ += static_cast<float>(world().time().deltaTime) / std::max(0.05f, world().motionShare);
    const float k = std::min(1.0f, t_ / duration);
    const float e = smooth(k);
    // Along the line, lifted into an arc that bows away from the screen's centre.
    Vec3 p = from + (to - from) * e;
    p.x += std::sin(kPi * k) * -120.0f;
    gameObject().setWorldPosition(p);
    gameObject().setScale(1.15f - 0.35f * k);
    if (k >= 1) {
        arrived_ = true;
        if (counter) counter->arrive(true);
        world().destroy(&gameObject());
    }
}

void FlyingCoin::OnDestroy() {
    // Gone before landing (the scene ends): nothing may be left owed.
    if (!arrived_ && counter) {
        arrived_ = true;
        counter->arrive(false);
    }
}

void Spark::Update() {
    const float dt = static_cast<float>(world().time().deltaTime);
    age_ += dt;
    GameObject& o = gameObject();
    o.setLocalPosition(o.localPosition() + velocity * dt);
    o.setScale(std::max(0.05f, o.scale() + growth * dt));
    // Fades out over the second half of its life, with what it carries.
    const float k = std::min(1.0f, std::clamp(1 - age_ / life, 0.0f, 1.0f) * 2);
    auto fade = [k](GameObject& g) {
        if (auto* img = g.getComponent<Image>()) img->color.a = static_cast<uint8_t>(255 * k);
        if (auto* txt = g.getComponent<Text>()) txt->color.a = static_cast<uint8_t>(255 * k);
    };
    fade(o);
    for (GameObject* c : o.children()) fade(*c);
    if (age_ >= life) world().destroy(&o);
}
