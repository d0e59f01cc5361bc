// The window's audio start-up when the sound library cannot open a device.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/harness.h"

namespace {

// The game in a window (SDL's dummy video) on ALSA with a default device that does
// not exist: ALSA itself prints "ALSA lib ..." lines for it unless the game takes them.
TEST(SdlAudio, WithoutADeviceTheGameSaysSoInOneLineAndALSASaysNothing) {
    testing_support::TempDir tmp;
    const std::string conf = tmp.str() + "/asound.conf";
    std::ofstream(conf) << "pcm.!default { type plug slave.pcm \"nosuchdevice\" }\n";
    const std::string err = tmp.str() + "/err";
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=\"" + conf +
                            "\" \"" + TT_BINARY + "\" --frames 20 --data-dir \"" + tmp.str() +
                            "/data\" > /dev/null 2> \"" + err + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    const std::string out = text.str();
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
    // SDL without ALSA says it cannot start audio; with it, that no device opened.
    const size_t at = out.find("the game goes on without sound");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find("the game goes on without sound", at + 1), std::string::npos) << out;
}

}  // namespace
