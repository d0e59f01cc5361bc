// One-time tips once the player has made a triple: what the tray holds, what the
// stars follow, the keys, and each booster the first time it can help. Each shows
// once per player (the stored "TipsSeen" bits), one at a time, where the player has
// stopped; the clock stands while one is up, the pause button and the clock stay in
// sight around it, and once it has had its moment a tap anywhere on the level
// dismisses it and does nothing else.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class GameManager;
class CanvasManager;

class Tips : public eng::Component {
public:
    enum Tip { Tray, Stars, Keys, Undo, Hint, Shuffle, kTipCount };
    // Off for the built-in player and for the tests that leave tips out: a bot reads
    // nothing, and a tip's layer would take its taps.
    static bool& enabled();  // game-wide, in the game's context

    // Scene-set: the layer over the level that takes the dismissing tap (its Button),
    // the card with its "Text" and its tails, the ring around a booster, and what the
    // tips point at.
    eng::ObjectRef layer, card, ring;
    eng::ObjectRef tray, stars, boosters[3], pauseButton;

    void Update() override;
    // The tip up now, or -1.
    int showing() const { return showing_; }
    // The player's tap: the tip is read and never shows again. A tip comes only where
    // the player has stopped (no press for kStoppedSeconds), so it never arrives under a
    // tapping finger. In its first kReactSeconds in sight it takes no press: one that
    // comes then was meant for the board, goes there, and the tip goes away unread (it
    // comes at the next stop). After that its layer takes the presses, and one reads it
    // once it has been in sight for kReadSeconds (before that it does nothing).
    void Dismiss();
    static constexpr double kStoppedSeconds = 2.5;  // longer than most of a person's gaps
    static constexpr double kReactSeconds = 0.5;
    static constexpr double kReadSeconds = 1.0;
    static bool Seen(Tip tip);
    static std::string TextOf(Tip tip);

private:
    GameManager* game();
    CanvasManager* flow();
    // A tip may come up now: live play, nothing over the level, the board open.
    bool mayShow();
    // The first unread booster tip whose booster can help now, or -1.
    int boosterThatHelps();
    void show(Tip tip);
    // How many shown board tiles that the tip is about (the third of the hint's pair)
    // a card at `r` would hide any part of.
    int hidesWhatItIsAbout(Tip tip, const eng::Rect& r);
    // Its layer takes presses (from kReactSeconds in sight) or lets them through.
    void takePresses(bool take);
    // Away without being read (the level ended under it): it shows another time.
    void withdraw();
    eng::Handle<GameManager> game_;
    eng::Handle<CanvasManager> flow_;
    int showing_ = -1;
    int coinsSeen_ = 0;
    // When the latest triple's tip is due (scaled time); -1 when none is.
    double tripleTipAt_ = -1;
    // After a dismissal the layer keeps taking taps for the board's settling moment,
    // so the second click of a double click takes no tile.
    double layerUntil_ = -1;
    // Since when the tip up now has been in sight (real time); -1 while something covers it.
    double inSightSince_ = -1;
    // The player's latest press (real time), and the pointer's count of them.
    double pressedAt_ = 0;
    long pressesSeen_ = 0;
};
