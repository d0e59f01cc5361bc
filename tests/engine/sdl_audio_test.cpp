// The window's audio start-up when the sound library cannot open a device.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/log.h"
#include "engine/sdl/sdl_backend.h"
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

// The mixer library is opened with the device: without it the game says why once and
// every voice stays silent.
TEST(SdlAudio, WithoutTheMixerLibraryTheGameSaysSoAndPlaysOnSilent) {
    struct Restore {
        ~Restore() { eng::sdl::useMixerLibrary(eng::sdl::kMixerLibrary); }
    } restore;
    eng::sdl::useMixerLibrary("libtiletrio-no-such-mixer.so.0");
    eng::Log::clear();
    {
        auto audio = eng::sdl::startMixerAudio();
        const int voice = audio->createVoice();
        audio->play(voice, eng::AudioClip{"click", "/nonexistent/click.ogg"}, 1.0f,
                    false);  // waits for the device
        audio->setVolume(voice, 0.5f);
        EXPECT_FALSE(audio->isPlaying(voice));
        audio->destroyVoice(voice);
    }
    int said = 0;
    for (const eng::LogLine& line : eng::Log::lines())
        if (line.text.find("the game goes on without sound") != std::string::npos) {
            ++said;
            EXPECT_NE(line.text.find("cannot load libtiletrio-no-such-mixer.so.0"), std::string::npos)
                << line.text;
        }
    EXPECT_EQ(said, 1);
}

}  // namespace
