// Whether the developer's controls are shown: in a developer build, or when the
// command line asks for them (--dev).
#pragma once

namespace shell {

#ifdef TT_DEVELOPER_BUILD
inline bool developerMode = true;
#else
inline bool developerMode = false;
#endif

}  // namespace shell
