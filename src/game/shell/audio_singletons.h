// Keep-one components of the two persistent players: each scene brings its own
// copies of "BGMusic" and "Sounds"; the first ones registered live on, later copies
// remove themselves. The music one also runs the music switch's fades.
#pragma once
#include "engine/object.h"

class SingletonScriptMusic : public eng::Component {
public:
    // The component on the surviving music object (kept in the game's context).
    static eng::Handle<SingletonScriptMusic>& instance();
    bool volumeup = false;    // fade in running
    bool volumedown = false;  // fade out running

    void Awake() override;
    // One fade step a frame.
    void Update() override;
};

class SingletonScriptSound : public eng::Component {
public:
    static eng::Handle<SingletonScriptSound>& instance();
    void Awake() override;
};
