// The daily board's result panel and the menu's daily line: both read the daily play
// (DailyRun) and the stored record when they show.
#pragma once
#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui.h"

// On the result panel: what the board came to, scored or practice or a replay's
// verdict, and the copy of the result (a failed copy says it failed).
class DailyResultView : public eng::Component {
public:
    eng::Handle<eng::Text> date, line, note, copyStatus;
    eng::ObjectRef stars[3];
    eng::ObjectRef copyButton, againButton;
    eng::SpriteRef lit, dark;
    void OnEnable() override;
    void Copy();

private:
    eng::Task copyResult();
};

// Under the menu's Daily button: today's result and the streak, kept up to date as the
// day turns.
class DailyMenuLine : public eng::Component {
public:
    eng::Handle<eng::Text> label;
    void Awake() override { refresh(); }
    void Update() override;

private:
    void refresh();
    double nextLook_ = 0;
};
