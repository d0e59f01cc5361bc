/*
 * Drives a screen object's position, scale or image alpha over time. Starting an animation
 * captures the object's present state, registers the component with the world and shows progress
 * 0. From then on each step adds time, turns it into a progress of 0 to 1 and has applyAt write
 * the value computed from the captured start, so rounding errors do not build up within a round.
 * The built, playing and paused flags of each entry decide whether a start captures afresh, a step
 * advances it or OnEnable resumes it.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/ui.h"
#include "engine/world.h"

namespace eng {

namespace {
// OutBack rises above 1 before settling (about 1.09 at u = 0.5) and InBack first dips below 0, so
// eased values must not be assumed to stay within 0..1.
float ease(Ease e, float u) {
    switch (e) {
        case Ease::Linear:
            return u;
        case Ease::OutQuad:
            return 1 - (1 - u) * (1 - u);
        case Ease::InOutSine:
            return -(std::cos(3.14159265f * u) - 1) / 2;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * std::pow(u - 1, 3.0f) + c1 * std::pow(u - 1, 2.0f);
        }
        case Ease::InBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return c3 * u * u * u - c1 * u * u;
        }
    }
    return u;
}
}  // namespace

TweenAnimation::TweenAnimation(std::vector<TweenDef> defs) {
    // Keeps one entry at least, since endValue() and duration() read anims_.at(0), which throws on
    // an empty list.
    if (defs.empty()) defs.push_back({});
    anims_.reserve(defs.size());
    for (auto& d : defs) {
        Anim a;
        a.def = d;
        anims_.push_back(a);
    }
}

void TweenAnimation::OnEnable() {
    for (auto& a : anims_)
        if (a.paused) {
            a.paused = false;
            a.playing = true;
            world().registerTween(this);
        }
    for (auto& a : anims_)
        if (a.def.autoPlay) {
            if (a.playing) applyAt(a, 1);  // finish the previous showing first
            a.built = false;
            a.playing = false;
            start(a);
        }
}

// Stops everything where it stands, without onComplete; the start state is read only at the next
// start or finishById.
void TweenAnimation::rebuild() {
    for (auto& a : anims_) {
        a.playing = false;
        a.paused = false;
        a.built = false;
        a.t = 0;
    }
}

void TweenAnimation::start(Anim& a) {
    GameObject& o = gameObject();
    // A Move by 100 played twice from x = 0 ends at 200, as the second play captures 100.
    if (!a.built || !a.playing) {
        a.startPos = a.originPos = o.localPosition();
        a.startScale = o.scale();
        a.end = a.def.endValue;
        a.built = true;
    }
    a.t = 0;
    a.round = 0;
    a.paused = false;
    a.playing = true;
    world().registerTween(this);
    applyAt(a, 0);
}

void TweenAnimation::play() {
    for (auto& a : anims_)
        if (!a.playing) start(a);
}

void TweenAnimation::playById(const std::string& id) {
    for (auto& a : anims_)
        if (a.def.id == id && !a.playing) start(a);
}

void TweenAnimation::finishById(const std::string& id) {
    GameObject& o = gameObject();
    for (size_t i = 0; i < anims_.size(); ++i) {
        Anim& a = anims_[i];
        // A running animation is left to step(), so its completion is not reported twice.
        if (a.def.id != id || a.playing) continue;
        if (!a.built) {
            a.startPos = a.originPos = o.localPosition();
            a.startScale = o.scale();
            a.end = a.def.endValue;
            a.built = true;
        }
        a.t = a.def.duration;
        a.round = 0;
        a.paused = false;
        applyAt(a, 1.0f);
        if (i == 0 && onComplete) onComplete();
    }
}

void TweenAnimation::rewind() {
    GameObject& o = gameObject();
    for (auto& a : anims_) {
        if (!a.built) continue;
        // A looping Move shifts startPos every round, hence originPos here.
        if (a.def.kind == TweenKind::Move || a.def.kind == TweenKind::Hop) o.setLocalPosition(a.originPos);
        if (a.def.kind == TweenKind::ScaleTo || a.def.kind == TweenKind::PunchScale) o.setScale(a.startScale);
        a.playing = false;
        a.paused = false;
        a.built = false;
        a.t = 0;
    }
}

void TweenAnimation::restart() {
    // Must come first: the starts then capture the restored position and scale.
    rewind();
    for (auto& a : anims_) start(a);
}

bool TweenAnimation::isPlaying() const {
    return std::any_of(anims_.begin(), anims_.end(), [](const Anim& a) { return a.playing; });
}

// PunchScale and FadeIn use the raw u and ignore the ease.
void TweenAnimation::applyAt(Anim& a, float u) {
    GameObject& o = gameObject();
    if (o.activeInHierarchy()) world().markScreenChanged();  // a hidden object shows nothing
    float k = ease(a.def.ease, u);
    switch (a.def.kind) {
        case TweenKind::Move:
            o.setLocalPosition(a.startPos + a.end * k);
            break;
        case TweenKind::ScaleTo:
            o.setScale(a.startScale + (a.end.x - a.startScale) * k);
            break;
        case TweenKind::PunchScale:
            o.setScale(a.startScale * (1 + a.end.x * std::sin(3.14159265f * u)));
            break;
        case TweenKind::Hop:
            o.setLocalPosition(a.startPos + Vec3{0, a.end.y * std::sin(3.14159265f * k), 0});
            break;
        case TweenKind::FadeIn:
            if (auto* g = o.getComponent<Graphic>())
                g->color.a = static_cast<uint8_t>(255 * std::clamp(u, 0.0f, 1.0f));
            return;
    }
}

bool TweenAnimation::step(float dt) {
    bool any = false;
    for (size_t i = 0; i < anims_.size(); ++i) {
        Anim& a = anims_[i];
        if (!a.playing) continue;
        // Only endless animations pause; finite ones run on while hidden, so their completion
        // still comes.
        if (a.def.loops < 0 && !gameObject().activeInHierarchy()) {
            // Off the tween list while hidden; showing the object resumes it (OnEnable).
            a.playing = false;
            a.paused = true;
            continue;
        }
        // A motionShare of 0.5 doubles the step, so 0.3 s takes 0.15 s; the floor prevents
        // division by zero.
        a.t += a.def.shortens ? dt / std::max(0.05f, world().motionShare) : dt;
        float u = a.def.duration > 0 ? std::min(1.0f, a.t / a.def.duration) : 1.0f;
        applyAt(a, u);
        // With loops = 3, rounds 0 and 1 continue and round 2 ends. A zero duration ends after one
        // step, even when endless.
        if (u >= 1.0f && a.def.duration > 0 && (a.def.loops < 0 || a.round + 1 < a.def.loops)) {
            // The next round carries on from here with the time left over.
            a.round += 1;
            a.t -= a.def.duration;
            if (a.def.kind == TweenKind::Move) a.startPos = gameObject().localPosition();
            any = true;
        } else if (u >= 1.0f) {
            // Cleared before the callback, so that onComplete may play this animation again.
            a.playing = false;
            if (i == 0 && onComplete) onComplete();
        } else {
            any = true;
        }
    }
    // Looks again because onComplete may have started an animation the loop had already passed.
    return any || isPlaying();
}

}  // namespace eng
