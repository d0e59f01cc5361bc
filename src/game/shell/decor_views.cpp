/*
 * Animates the shell's decorations. The leaf runs on scaled game time and stops with it, the
 * sparkle and the drift count unscaled time, and the dots read the real clock. The side swings are
 * added to a stored base x, never to the drawn position, so they cannot build up from frame to
 * frame.
 */
#include "game/shell/decor_views.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kScreenHalfW = 640;  // a little beyond the canvas edges
constexpr float kScreenHalfH = 1060;
}  // namespace

void LeafSway::Update() {
    t_ += static_cast<float>(world().time().deltaTime);
    GameObject& o = gameObject();
    // Height and depth are read afresh, so another mover may change them. With the defaults, x is
    // 60 to the right of its base after 0.6 s, a quarter of the period.
    const Vec3 p = o.localPosition();
    o.setLocalPosition({baseX_ + amplitude * std::sin(kTwoPi * (t_ / period) + phase), p.y, p.z});
}

void StarPop::OnEnable() {
    if (chime) {
        auto* player = gameObject().getComponent<AudioSource>();
        if (!player) player = gameObject().addComponent<AudioSource>();
        // As loud as the effects player: the sound switch silences it too.
        auto* sm = world().findComponent<SoundsManager>(true);
        // Without a sounds manager or its effects player the chime plays at full volume.
        player->setVolume(sm && sm->Sounds ? sm->Sounds->volume() : 1.0f);
        player->clip = chime;
        player->play();
    }
    if (sparkle) {
        sparkle->setActive(true);
        t_ = 0;
    }
}

void StarPop::Update() {
    GameObject* s = sparkle.get();
    if (!s || t_ < 0) return;
    t_ += static_cast<float>(world().time().unscaledDeltaTime);
    // Halfway through (0.3 s of 0.6) u is 0.5: scale 1.05, alpha 127.
    float u = std::min(1.0f, t_ / sparkleTime);
    s->setScale(0.5f + 1.1f * u);
    if (auto* img = s->getComponent<Image>()) img->color.a = static_cast<uint8_t>(255 * (1 - u));
    if (u >= 1) {
        s->setActive(false);
        t_ = -1;
    }
}

void Drift::Update() {
    float dt = static_cast<float>(world().time().unscaledDeltaTime);
    t_ += dt;
    GameObject& o = gameObject();
    baseX_ += velocity.x * dt;
    Vec3 p = o.localPosition();
    p.y += velocity.y * dt;
    if (p.y < -kScreenHalfH) p.y += 2 * kScreenHalfH;
    if (p.y > kScreenHalfH) p.y -= 2 * kScreenHalfH;
    // The wrap tests the base, not the swaying x, so a swing across the edge cannot throw the
    // particle back and forth. Shifting by the full width keeps the overshoot: -645 becomes 635.
    if (baseX_ < -kScreenHalfW) baseX_ += 2 * kScreenHalfW;
    if (baseX_ > kScreenHalfW) baseX_ -= 2 * kScreenHalfW;
    p.x = baseX_ + sway * std::sin(kTwoPi * t_ / swayPeriod);
    o.setLocalPosition(p);
}

void LoadingDots::Update() {
    double t = world().time().realtimeSinceStartup;
    int i = 0;
    for (GameObject* dot : gameObject().children()) {
        float u = static_cast<float>(std::fmod(t * 1.6 - i * 0.22, 1.0));
        // fmod keeps the sign of a negative value: at t = 0 the second dot gets -0.22, which
        // becomes 0.78.
        if (u < 0) u += 1;
        dot->setScale(0.7f + 0.5f * std::max(0.0f, std::sin(3.14159f * u)));
        ++i;
    }
}

void ShownWhile::apply() {
    GameObject* c = content.get();
    if (!c) return;
    // An unset condition counts as false and hides the content.
    bool on = when && when();
    if (c->activeSelf() != on) c->setActive(on);
}
