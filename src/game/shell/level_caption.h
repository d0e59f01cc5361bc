// Shows "Level N" for the stored level on the in-level interface, or the daily board's day.
#pragma once
#include "engine/ui.h"
#include "game/common/daily_run.h"
#include "game/common/daily_texts.h"
#include "game/common/prefs.h"
#include "game/common/texts.h"

class LevelCaption : public eng::Component {
public:
    void Awake() override {
        auto* t = gameObject().getComponent<eng::Text>();
        if (!t) return;
        const DailyRun& run = DailyRun::current();
        if (run.active)
            t->text =
                texts::fill(texts::tr(texts::daily_words::kCaption), {{"date", daily::DateText(run.day)}});
        else
            t->text = texts::fill(texts::tr("Level {level}"), {{"level", prefs::GetInt(keys::Level)}});
    }
};
