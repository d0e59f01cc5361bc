#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/world.h"

namespace eng {

namespace {
// Box2D is tuned for objects of 0.1 to 10 metres: one metre is 100 canvas units.
constexpr float kUnitsPerMetre = 100.0f;
// The shortest side a volume gets, so a flat object still has an area.
constexpr float kMinSide = 1.0f;

b2Vec2 toMetres(float x, float y) { return {x / kUnitsPerMetre, y / kUnitsPerMetre}; }
}  // namespace

struct PhysicsWorld::Impl : b2ContactListener {
    b2World world{b2Vec2(0, 0)};
    std::vector<TriggerVolume*> volumes;
    // Collected while Box2D holds its world locked; delivered after the step.
    std::vector<std::pair<Handle<TriggerVolume>, Handle<TriggerVolume>>> begun;
    // A volume was placed, switched or reshaped since the last step: with none, a step
    // would find the same contacts again and none beginning, so it is left out.
    bool changed = false;

    void BeginContact(b2Contact* contact) override {
        auto* a = reinterpret_cast<TriggerVolume*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<TriggerVolume*>(contact->GetFixtureB()->GetUserData().pointer);
        if (a && b) begun.emplace_back(Handle<TriggerVolume>(a), Handle<TriggerVolume>(b));
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->world.SetContactListener(impl_.get());
}

PhysicsWorld::~PhysicsWorld() {
    for (TriggerVolume* v : impl_->volumes) v->body_ = nullptr;
}

void PhysicsWorld::add(TriggerVolume* v) {
    if (v->body_) return;
    b2BodyDef def;
    // Box2D only pairs shapes when one body is dynamic: every volume is one, with no
    // gravity and no velocity, placed by hand each frame.
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.fixedRotation = true;
    def.allowSleep = false;
    def.enabled = false;  // until the first step places it
    b2Body* body = impl_->world.CreateBody(&def);
    impl_->changed = true;
    v->body_ = body;
    v->builtSize_ = {};
    impl_->volumes.push_back(v);
}

void PhysicsWorld::remove(TriggerVolume* v) {
    if (!v->body_) return;
    impl_->world.DestroyBody(static_cast<b2Body*>(v->body_));
    impl_->changed = true;
    v->body_ = nullptr;
    std::erase(impl_->volumes, v);
}

size_t PhysicsWorld::volumeCount() const { return impl_->volumes.size(); }

void PhysicsWorld::step() {
    for (TriggerVolume* v : impl_->volumes) {
        auto* body = static_cast<b2Body*>(v->body_);
        GameObject& o = v->gameObject();
        const bool on = v->isActiveAndEnabled() && !o.destroyPending();
        if (!on) {
            // Switching a body off ends its contacts, so showing it again counts as a new touch.
            if (body->IsEnabled()) {
                body->SetEnabled(false);
                impl_->changed = true;
            }
            continue;
        }
        const float s = o.worldScale();
        Vec2 size{(v->size.x > 0 ? v->size.x : o.size().x) * s, (v->size.y > 0 ? v->size.y : o.size().y) * s};
        size.x = std::max(size.x, kMinSide);
        size.y = std::max(size.y, kMinSide);
        if (size.x != v->builtSize_.x || size.y != v->builtSize_.y) {
            if (b2Fixture* f = body->GetFixtureList()) body->DestroyFixture(f);
            b2PolygonShape box;
            box.SetAsBox(size.x / 2 / kUnitsPerMetre, size.y / 2 / kUnitsPerMetre);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.isSensor = true;
            fd.filter.categoryBits = v->layer;
            fd.filter.maskBits = v->meets;
            fd.userData.pointer = reinterpret_cast<uintptr_t>(v);
            body->CreateFixture(&fd);
            v->builtSize_ = size;
            impl_->changed = true;
        }
        Rect r = o.worldRect();
        b2Vec2 centre = toMetres(r.x + r.w / 2, r.y + r.h / 2);
        if (!(body->GetPosition() == centre)) {
            body->SetTransform(centre, 0);
            impl_->changed = true;
        }
        if (!body->IsEnabled()) {
            body->SetEnabled(true);
            impl_->changed = true;
        }
    }
    if (!impl_->changed) return;
    impl_->changed = false;
    // Volumes are placed by hand, never integrated: a zero step only finds and updates
    // contacts, which keeps the solver out of it.
    impl_->world.Step(0.0f, 1, 1);
    auto begun = std::move(impl_->begun);
    impl_->begun.clear();
    auto tell = [](TriggerVolume* self, TriggerVolume* other) {
        // A list copy: a hook may add components or destroy the object.
        std::vector<Handle<Component>> hooks;
        for (auto& c : self->gameObject().components()) hooks.emplace_back(c.get());
        GameObject& met = other->gameObject();
        for (auto& h : hooks) {
            Component* c = h.get();
            // A hook before this one may have destroyed what was met.
            if (!c || !c->enabled() || met.destroyPending()) continue;
            c->OnTriggerEnter(met);
        }
    };
    for (auto& [a, b] : begun) {
        if (!a || !b) continue;
        tell(a.get(), b.get());
        if (a && b) tell(b.get(), a.get());
    }
}

void TriggerVolume::Awake() { world().physics().add(this); }

void TriggerVolume::OnDestroy() {
    if (body_) world().physics().remove(this);
}

}  // namespace eng
