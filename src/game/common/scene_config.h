// Every value the scenes set: times, speeds and layout. Game design lives here.
#pragma once

namespace scene {

// Clock. Three taps make a triple and drain 3 x gap x 0.2 units; the triple pays back
// 1.7, so a gap of 2.83 s a tap (a triple every 8.5 s) breaks even. That is above a
// person's mean gap at a median of 1.8 s (about 2.3 s with a pause of 4 to 8 s one gap
// in ten) and below it at 2.5 s (about 3 s): a person who takes their time keeps the
// clock, one who dawdles loses stars and, on the long boards, the level. 50 s without a
// match. Every level runs a clock of 10 units: levels 6 and up by the rules, levels 1 to
// 5 by the value here, which leaves a newcomer reading the tutorial's captions time.
inline constexpr float kGameStartingTime = 10.0f;  // levels 1 to 5 (and the fall-back)
inline constexpr float kDropTimeSpeed = 0.2f;      // clock units per second
inline constexpr float kBonusTimeAdded = 1.7f;     // clock units per match
inline constexpr float kHintcooldowntime = 0.0f;   // ready from the first frame
inline constexpr float kHintRest = 1.0f;           // seconds between two hints
inline constexpr float kHintSecondTap = 0.5f;      // the single pass's second tap
inline constexpr int kNumberofObjects = 9;         // used only when no level row applies
inline constexpr int kVarietyOfObjects = 5;        // levels 1 to 5

// Motion.
inline constexpr float kLandingDelay = 0.3f;
inline constexpr float kFlySpeed = 3500.0f;
inline constexpr float kCoinSpeed = 600.0f;
inline constexpr float kCoinLifetime = 0.5f;
inline constexpr float kMatchDestroyDelay = 0.5f;
inline constexpr float kReturnFlight = 0.6f;      // an undo's flight back to the board
inline constexpr float kUndoDestroyDelay = 0.2f;  // the taken-back tray copy
inline constexpr float kMoveDuration = 0.25f;     // a tile's "Move"
inline constexpr float kDestroyDuration = 0.4f;   // a matched copy's "Destroy"
inline constexpr float kSwapPunch = 0.35f;        // a shuffled icon swells by this much
inline constexpr float kSwapDuration = 0.35f;

// Board: seven per row for levels 6 and up; a column drop moves one row pitch.
inline constexpr float kRowPitch = 149.5f;
inline constexpr float kTileWidth = 142.0f;
inline constexpr float kTileHeight = 148.0f;
inline constexpr float kIconSize = 112.0f;

// Tutorial caption: the gap to the tile and how far below its centre the pointer reaches.
inline constexpr float kCaptionGap = 16.0f;
inline constexpr float kPointerReach = 160.0f;

// Canvas regions (1080 x 1920, centre at 0,0, y up).
inline constexpr float kHudY = 858.0f;      // pause, level title and coin pill share this centre line
inline constexpr float kBoardTop = 685.0f;  // clear of the clock bar's stars
inline constexpr float kBoardBottom = -370.0f;
inline constexpr float kTrayY = -520.0f;
inline constexpr float kBoosterY = -705.0f;  // clear of a bottom banner

// The tray holds seven copies: the seventh without a triple loses the level.
inline constexpr int kTrayCapacity = 7;
// Tray slots: slot s is centred at 150 s - 439 in the tray frame, 27 up.
inline constexpr float kSlotPitch = 150.0f;
inline constexpr float kSlotStart = -439.0f;
inline constexpr float kSlotY = 27.0f;

// App shell.
inline constexpr float kSplashSeconds = 2.5f;     // the boot scene's splash
inline constexpr float kLoadingBarStart = 0.0f;   // the loading bar's fill when the game scene opens
inline constexpr float kMenuPanelWidth = 860.0f;  // quit, settings and notice cards

}  // namespace scene
