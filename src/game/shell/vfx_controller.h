// The effect selector: replaces every "Effects" object by a copy of the chosen
// background effect and star effect, and tells the star sequencer how many stars to light.
#pragma once
#include <vector>

#include "engine/object.h"
#include "engine/world.h"

class vfxController : public eng::Component {
public:
    // One array per star image style; within an array, one template per star effect.
    std::vector<eng::Template> starFx01Templates;
    std::vector<eng::Template> starFx02Templates;
    std::vector<eng::Template> starFx03Templates;
    std::vector<eng::Template> starFx04Templates;
    std::vector<eng::Template> starFx05Templates;
    std::vector<eng::ObjectRef> DesStarFxObjs;
    // Entry 0 stands for no background effect and is never copied.
    std::vector<eng::Template> bgFxTemplates;
    int currentStarImage = 0;
    int currentStarFx = 0;
    int currentLevel = 0;
    int currentBgFx = 0;

    void Awake() override;
    void ChangedStarImage(int value);
    void ChangedStarFX(int value);
    void ChangedLevel(int value);
    void ChangedBgFx(int value);
    void PlayStarFX();
    // The background effect on screen: none until the first change shows the selection.
    int shownBgFx() const { return played_ ? currentBgFx : 0; }

    static constexpr const char* kEffectsTag = "Effects";

private:
    bool played_ = false;
};
