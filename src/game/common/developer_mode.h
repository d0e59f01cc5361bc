// Whether the developer's controls are shown: in a developer build, or when the
// command line asks for them (--dev).
#pragma once

namespace shell {

#ifdef TT_DEVELOPER_BUILD
inline constexpr bool kDeveloperModeAtStart = true;
#else
inline constexpr bool kDeveloperModeAtStart = false;
#endif
inline bool developerMode = kDeveloperModeAtStart;

}  // namespace shell
