// Whether the developer's controls are shown: in a developer build, or when the
// command line asks for them (--dev).
#pragma once
#include "game/common/game_context.h"

namespace shell {

#ifdef TT_DEVELOPER_BUILD
inline constexpr bool kDeveloperModeAtStart = true;
#else
inline constexpr bool kDeveloperModeAtStart = false;
#endif
struct DeveloperMode {
    bool on = kDeveloperModeAtStart;
};
// The game's setting (in its context).
inline bool& developerMode() { return GameContext::current().get<DeveloperMode>().on; }

}  // namespace shell
