// Both music loops join seamlessly: where the end runs back into the start the
// level and the waveform carry on as they do anywhere else in the clip. Read
// from the shipped files, so what is checked is what the player hears.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Pcm {
    int channels = 0;
    long rate = 0;
    std::vector<float> left;  // the first channel is enough for the join
};

Pcm decode(const std::string& path) {
    Pcm out;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return out;
    vorbis_info* info = ov_info(&vf, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    float** pcm = nullptr;
    int section = 0;
    for (;;) {
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        out.left.insert(out.left.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return out;
}

double rms(const std::vector<float>& x, size_t from, size_t n) {
    double s = 0;
    for (size_t i = 0; i < n; ++i) s += double(x[(from + i) % x.size()]) * x[(from + i) % x.size()];
    return std::sqrt(s / double(n));
}

TEST(MusicLoop, BothLoopsJoinAtMatchingLevelAndPhase) {
    for (const char* clip : {"menu_music", "game_music"}) {
        SCOPED_TRACE(clip);
        const Pcm p = decode(std::string(TT_ASSET_DIR) + "/sounds/" + clip + ".ogg");
        ASSERT_EQ(p.rate, 44100);
        ASSERT_GT(p.left.size(), size_t(p.rate * 10));
        const std::vector<float>& x = p.left;
        const size_t n = x.size(), ms10 = size_t(p.rate / 100);

        // Level: the last 10 ms and the first 10 ms are alike.
        const double head = rms(x, 0, ms10), tail = rms(x, n - ms10, ms10);
        EXPECT_LT(std::max(head, tail) / std::max(1e-9, std::min(head, tail)), 1.25)
            << "first 10 ms RMS " << head << ", last 10 ms RMS " << tail;

        // Phase: the step from the last sample to the first is one the clip makes
        // anyway, not a jump (a click).
        std::vector<float> steps(n - 1);
        for (size_t i = 0; i + 1 < n; ++i) steps[i] = std::fabs(x[i + 1] - x[i]);
        std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 0.99), steps.end());
        const float usual = steps[size_t(steps.size() * 0.99)];
        EXPECT_LE(std::fabs(x[0] - x[n - 1]), usual) << "join step " << std::fabs(x[0] - x[n - 1]);
        // And the slope carries on: the join's step is close to its neighbours'.
        const float before = x[n - 1] - x[n - 2], across = x[0] - x[n - 1], after = x[1] - x[0];
        EXPECT_LE(std::fabs(across - (before + after) / 2), usual) << "slope break at the join";
    }
}

}  // namespace
