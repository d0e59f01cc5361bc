// Tween animations on a screen object, addressed by id ("Move", "Destroy", ...).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/types.h"

namespace eng {

enum class TweenKind {
    Move,        // by endValue, relative to where the object stands when rebuilt
    ScaleTo,     // to endValue.x
    PunchScale,  // up by endValue.x and back
    FadeIn,      // image alpha 0 -> its colour's alpha
    Hop,         // up by endValue.y and back down, along a half sine (an arc)
};
enum class Ease { Linear, OutQuad, InOutSine, OutBack, InBack };

struct TweenDef {
    std::string id;
    TweenKind kind = TweenKind::Move;
    Vec3 endValue;
    float duration = 0.3f;
    Ease ease = Ease::OutQuad;
    bool autoPlay = false;  // plays each time the object is shown
    // Rounds to play; -1 plays for ever, pausing while the object is hidden and going
    // on when it shows again. A Move goes on from where the last round ended (a drift).
    int loops = 1;
    // A flight or a slide that shows a change rather than being one: with reduced
    // motion it runs in the world's motionShare of its time. Never what a rule waits on.
    bool shortens = false;
};

class TweenAnimation : public Component {
public:
    explicit TweenAnimation(std::vector<TweenDef> defs = {});
    void OnEnable() override;

    // The first animation's end value and duration (the one a tile moves with). A new
    // end value takes effect when the animation is next built (rebuild, or a play or
    // restart after it stopped); a running animation keeps the one it was built with.
    Vec3& endValue() { return anims_.at(0).def.endValue; }
    float duration() const { return anims_.at(0).def.duration; }
    void setDuration(float d) {
        for (auto& a : anims_) a.def.duration = d;
    }
    // Called when the first animation completes.
    std::function<void()> onComplete;

    // Re-reads the start state from where the object stands now.
    void rebuild();
    void play();  // every animation
    void playById(const std::string& id);
    // Plays that animation's round to its end at once, as its last frame would (the
    // completion callback included): for a move nobody can see.
    void finishById(const std::string& id);
    // Back to where the running (or last) move started; stops.
    void rewind();
    void restart();
    bool isPlaying() const;
    // Advances the running animations; the world calls it in the tween phase.
    // Returns false when nothing is running any more.
    bool step(float dt);

private:
    struct Anim {
        TweenDef def;
        bool built = false, playing = false;
        bool paused = false;  // an endless animation whose object is hidden
        float t = 0;
        Vec3 startPos;   // of this round
        Vec3 originPos;  // of the first round: where rewind goes back to
        int round = 0;
        Vec3 end;  // the end value the animation was built with
        float startScale = 1;
    };
    void start(Anim& a);
    void applyAt(Anim& a, float u);
    std::vector<Anim> anims_;
    friend class World;
    bool registered_ = false;  // in the world's list of running tweens
};

}  // namespace eng
