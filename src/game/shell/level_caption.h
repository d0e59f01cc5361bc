// Shows "Level N" for the stored level on the in-level interface.
#pragma once
#include "engine/ui.h"
#include "game/common/prefs.h"

class LevelCaption : public eng::Component {
public:
    void Awake() override {
        if (auto* t = gameObject().getComponent<eng::Text>())
            t->text = "Level " + std::to_string(prefs::GetInt(keys::Level));
    }
};
