// The tests open windows and audio on SDL's dummy drivers whether CTest runs them or
// someone runs tt_tests by hand; a driver already named in the environment wins.
#include <cstdlib>

namespace {

const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
