/*
 * Keeps one music player and one sound player across scene loads and eases the music's volume.
 * Awake registers the first of each kind in the game's context; Update acts only while a fade flag
 * is set.
 */
#include "game/shell/audio_singletons.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/world.h"
#include "game/common/game_context.h"

using namespace eng;

namespace {
struct KeptPlayers {
    Handle<SingletonScriptMusic> music;
    Handle<SingletonScriptSound> sound;
};
KeptPlayers& kept() { return GameContext::current().get<KeptPlayers>(); }

template <class T>
void keepOne(T& self, Handle<T>& instance) {
    // An empty handle means no player is registered, so this one takes the place. A later copy
    // removes its whole object, not just the component.
    if (!instance)
        instance = Handle<T>(&self);
    else if (instance.get() != &self)
        self.world().destroy(&self.gameObject());
    self.gameObject().dontDestroyOnLoad = true;
}
}  // namespace

Handle<SingletonScriptMusic>& SingletonScriptMusic::instance() { return kept().music; }
Handle<SingletonScriptSound>& SingletonScriptSound::instance() { return kept().sound; }

void SingletonScriptMusic::Awake() { keepOne(*this, instance()); }
void SingletonScriptSound::Awake() { keepOne(*this, instance()); }

void SingletonScriptMusic::Update() {
    AudioSource* player = gameObject().getComponent<AudioSource>();
    if (!player) return;
    // Eases toward the target; the fade in stops once it passes 0.2, so it ends a
    // little above it.
    const float t = std::clamp(static_cast<float>(2 * world().time().deltaTime), 0.0f, 1.0f);
    if (volumeup) {
        float v = player->volume();
        v += (0.5f - v) * t;
        player->setVolume(v);
        if (v >= 0.2f) volumeup = false;
    }
    if (volumedown) {
        float v = player->volume();
        v += (0.0f - v) * t;
        player->setVolume(v);
        // Easing only approaches zero, so the fade ends at 0.1 and the rest is cut to silence.
        if (v <= 0.1f) {
            volumedown = false;
            player->setVolume(0);
        }
    }
}
