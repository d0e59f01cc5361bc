// The state a process of the game holds beyond any one world, in one list with one
// reset. A run sets some of it before the game starts (settings, ad networks, the
// developer's controls); the rest the game keeps once per process (start-up done,
// the kept players, the ad manager, the version checker, the analytics worker).
#pragma once

namespace app {

// Everything below back to how a new process starts:
// - the screen flow's start-up flags and the board's no-taps switch;
// - the kept music and sound players, the star effects and the version checker;
// - the ad manager with its networks and environment, the ad settings asset and the
//   local ad network's settings and interstitial cap;
// - the game settings (file, services override), the online features' data dir, limits
//   and offline note, and the analytics module;
// - the developer's controls;
// - the engine's hooks: the HTTP image decoder, the URL opener and a stand-in version.
// The log, the random seed and the asset root are set by whoever starts a run.
// Call only while no world is running: tests before a run and after it.
void ResetProcessState();

}  // namespace app
