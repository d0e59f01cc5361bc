// Synthesises the game's sound effects and its two music loops as 16-bit PCM
// WAV files at 44100 Hz: effects in mono, music in stereo.
//
//   tt_sound_synth --out DIR
//
// Every note has an attack and a release so nothing clicks. The music is
// rendered on a circular timeline: note tails and the reverb tail of the last
// bar wrap round onto the first, and the file starts just before the downbeat,
// where the level either side of the join matches, so the loop point is seamless. Noise comes
// from a fixed-seed generator: the same files on every build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "ogg_writer.hpp"
#include "tool_main.hpp"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = std::numbers::pi;
constexpr double kPeak = 0.7079;  // -3 dBFS

struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(size_t frames = 0) : l(frames, 0.0f), r(frames, 0.0f) {}
    size_t frames() const { return l.size(); }
};

struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed) {}
    double next()  // uniform in [-1, 1)
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return double(s) / 2147483648.0 - 1.0;
    }
};

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Raised-cosine ramp from 0 to 1 over `len` seconds.
double ramp(double t, double len) {
    if (t <= 0) return 0;
    if (t >= len) return 1;
    return 0.5 - 0.5 * std::cos(kPi * t / len);
}

// Gate for a note held `dur` seconds, fading to silence over `rel` afterwards.
double releaseGate(double t, double dur, double rel) {
    if (t <= dur) return 1;
    if (t >= dur + rel) return 0;
    return 0.5 + 0.5 * std::cos(kPi * (t - dur) / rel);
}

// ---- instruments ----------------------------------------------------------

enum class Instr { Pluck, Bell, Pad, Bass, Marimba, Kick, Shaker, SoftLead };

struct Voice {
    Instr instr;
    double dur;   // held length, seconds
    double freq;  // Hz
    double vel;   // 0..1
};

double releaseOf(Instr i) {
    switch (i) {
        case Instr::Pad:
            return 1.1;
        case Instr::Bell:
            return 0.35;
        case Instr::Pluck:
            return 0.25;
        case Instr::Marimba:
            return 0.2;
        case Instr::Bass:
            return 0.15;
        case Instr::Kick:
            return 0.05;
        case Instr::Shaker:
            return 0.02;
        case Instr::SoftLead:
            return 0.18;
    }
    return 0.1;
}

// One sample of a voice at time t after its start.
double voiceSample(const Voice& v, double t, Noise& noise) {
    const double w = 2 * kPi * v.freq;
    const double gate = releaseGate(t, v.dur, releaseOf(v.instr));
    switch (v.instr) {
        case Instr::Pluck: {
            // Soft FM pluck: the brightness dies away faster than the note.
            const double index = 2.2 * std::exp(-t / 0.14) + 0.35;
            const double s = std::sin(w * t + index * std::sin(w * t));
            return s * ramp(t, 0.004) * std::exp(-t / 0.45) * gate;
        }
        case Instr::Bell: {
            // Additive bell: slightly stretched partials, the high ones short.
            const double s = std::sin(w * t) + 0.4 * std::exp(-t / 0.35) * std::sin(2.0 * w * t) +
                             0.22 * std::exp(-t / 0.2) * std::sin(3.01 * w * t) +
                             0.12 * std::exp(-t / 0.1) * std::sin(4.23 * w * t);
            return s * ramp(t, 0.003) * std::exp(-t / 0.6) * gate / 1.4;
        }
        case Instr::Pad: {
            // Warm pad: soft harmonic stack with a slow swell and gentle motion.
            double s = 0;
            for (int h = 1; h <= 6; ++h) s += std::sin(h * w * t + 0.3 * h) / std::pow(double(h), 1.6);
            const double swell = 1.0 + 0.06 * std::sin(2 * kPi * 0.35 * t);
            return s * swell * ramp(t, 0.55) * gate / 1.6;
        }
        case Instr::Bass: {
            const double s = std::sin(w * t) + 0.25 * std::sin(2 * w * t) + 0.06 * std::sin(3 * w * t);
            const double body = 0.7 + 0.3 * std::exp(-t / 0.15);
            return s * body * ramp(t, 0.012) * gate / 1.3;
        }
        case Instr::Marimba: {
            const double s = std::sin(w * t) + 0.3 * std::exp(-t / 0.03) * std::sin(3.93 * w * t) +
                             0.1 * std::exp(-t / 0.015) * std::sin(9.9 * w * t);
            return s * ramp(t, 0.002) * std::exp(-t / 0.28) * gate / 1.2;
        }
        case Instr::Kick: {
            // Soft thump: a sine swept down, no click.
            const double f0 = 46, f1 = 110;
            const double phase = 2 * kPi * (f0 * t + (f1 - f0) * 0.035 * (1 - std::exp(-t / 0.035)));
            return std::sin(phase) * ramp(t, 0.003) * std::exp(-t / 0.13) * gate;
        }
        case Instr::Shaker: {
            return noise.next() * ramp(t, 0.006) * std::exp(-t / 0.025) * gate;
        }
        case Instr::SoftLead: {
            // Rounded sine lead with a touch of vibrato, used for gentle phrases.
            const double vib = 1.0 + 0.004 * std::sin(2 * kPi * 5.2 * t) * ramp(t, 0.25);
            const double ph = w * t * vib;
            const double s = std::sin(ph) + 0.18 * std::sin(2 * ph) + 0.05 * std::sin(3 * ph);
            return s * ramp(t, 0.03) * (0.75 + 0.25 * std::exp(-t / 0.2)) * gate / 1.2;
        }
    }
    return 0;
}

// Adds a voice at `start` seconds; with wrap the timeline is circular.
void addVoice(Stereo& out, double start, const Voice& v, double pan, bool wrap, uint32_t seed = 1) {
    Noise noise(seed);
    const double len = v.dur + releaseOf(v.instr);
    const size_t n = size_t(len * kRate);
    const size_t first = size_t(std::llround(start * kRate));
    const double gl = std::cos((pan + 1) * kPi / 4) * v.vel;
    const double gr = std::sin((pan + 1) * kPi / 4) * v.vel;
    for (size_t i = 0; i < n; ++i) {
        size_t idx = first + i;
        if (wrap)
            idx %= out.frames();
        else if (idx >= out.frames())
            break;
        const double s = voiceSample(v, double(i) / kRate, noise);
        out.l[idx] += float(s * gl);
        out.r[idx] += float(s * gr);
    }
}

// ---- processing -----------------------------------------------------------

// One-pole low-pass, run over the signal `passes` times end to end so a
// periodic signal comes out periodic (the filter state has wrapped round).
void lowPass(std::vector<float>& x, double cutoff, bool periodic) {
    const double a = 1.0 - std::exp(-2 * kPi * cutoff / kRate);
    double y = 0;
    const int passes = periodic ? 2 : 1;
    for (int p = 0; p < passes; ++p)
        for (float& s : x) {
            y += a * (s - y);
            if (p == passes - 1) s = float(y);
        }
}

// Freeverb-style room: parallel damped combs into series all-passes.
class Reverb {
public:
    explicit Reverb(int spread, double room = 0.82, double damp = 0.3) {
        for (int d : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617})
            combs_.push_back({std::vector<float>(size_t(d + spread)), 0, 0.0f});
        for (int d : {556, 441, 341, 225}) passes_.push_back({std::vector<float>(size_t(d + spread)), 0});
        room_ = float(room);
        damp_ = float(damp);
    }
    float process(float in) {
        float out = 0;
        for (Comb& c : combs_) {
            const float y = c.buf[c.pos];
            c.store = y * (1 - damp_) + c.store * damp_;
            c.buf[c.pos] = in + c.store * room_;
            c.pos = (c.pos + 1) % c.buf.size();
            out += y;
        }
        for (Pass& p : passes_) {
            const float b = p.buf[p.pos];
            p.buf[p.pos] = out + b * 0.5f;
            out = b - out;
            p.pos = (p.pos + 1) % p.buf.size();
        }
        return out * 0.03f;
    }

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos;
        float store;
    };
    struct Pass {
        std::vector<float> buf;
        size_t pos;
    };
    std::vector<Comb> combs_;
    std::vector<Pass> passes_;
    float room_, damp_;
};

// Adds reverb. For loops the signal is fed round twice so the reverb at the
// loop start already carries the tail of the loop end.
void addReverb(Stereo& s, double wet, bool periodic, double room = 0.82) {
    Reverb left(0, room), right(23, room);
    const size_t n = s.frames();
    std::vector<float> wl(n), wr(n);
    const int passes = periodic ? 2 : 1;
    for (int p = 0; p < passes; ++p)
        for (size_t i = 0; i < n; ++i) {
            const float in = (s.l[i] + s.r[i]) * 0.5f;
            wl[i] = left.process(in);
            wr[i] = right.process(in);
        }
    for (size_t i = 0; i < n; ++i) {
        s.l[i] += float(wet) * wl[i];
        s.r[i] += float(wet) * wr[i];
    }
}

void removeDc(Stereo& s) {
    for (auto* ch : {&s.l, &s.r}) {
        double mean = 0;
        for (float v : *ch) mean += v;
        mean /= double(ch->size());
        for (float& v : *ch) v -= float(mean);
    }
}

void fadeEdges(Stereo& s, double in, double out) {
    const size_t n = s.frames();
    const size_t fi = std::min(n, size_t(in * kRate)), fo = std::min(n, size_t(out * kRate));
    for (size_t i = 0; i < fi; ++i) {
        const float g = float(ramp(double(i) / kRate, in));
        s.l[i] *= g;
        s.r[i] *= g;
    }
    for (size_t i = 0; i < fo; ++i) {
        const float g = float(ramp(double(i) / kRate, out));
        s.l[n - 1 - i] *= g;
        s.r[n - 1 - i] *= g;
    }
}

void normalise(Stereo& s) {
    float peak = 0;
    for (size_t i = 0; i < s.frames(); ++i) peak = std::max({peak, std::fabs(s.l[i]), std::fabs(s.r[i])});
    if (peak <= 0) throw std::runtime_error("rendered silence");
    const float g = float(kPeak / peak);
    for (size_t i = 0; i < s.frames(); ++i) {
        s.l[i] *= g;
        s.r[i] *= g;
    }
}

// Music ships as Ogg Vorbis; a WAV of the same name left by an older build would be
// found first, so it goes.
// The music's Vorbis quality: 0 for the desktop; the browser build asks for less, a
// third fewer bytes for a phone's speaker (--music-quality).
float gMusicQuality = 0.0f;

void writeMusic(const std::filesystem::path& path, const Stereo& s) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(path).replace_extension(".wav"), ec);
    ogg_writer::write(path, s.l.data(), s.r.data(), s.frames(), 2, kRate, gMusicQuality);
}

// Finishes a one-shot effect: mono-safe, no DC, faded ends, -3 dBFS.
void finishEffect(Stereo& s, const std::filesystem::path& path) {
    for (size_t i = 0; i < s.frames(); ++i) s.l[i] = s.r[i] = (s.l[i] + s.r[i]) * 0.5f;
    removeDc(s);
    fadeEdges(s, 0.001, 0.02);
    normalise(s);
    // Shipped as Ogg Vorbis like the music; a WAV an older build left would be found first.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    ogg_writer::write(std::filesystem::path(path).replace_extension(".ogg"), s.l.data(), s.r.data(),
                      s.frames(), 1, kRate, 0.5f);
}

Stereo effectBuffer(double seconds) { return Stereo(size_t(seconds * kRate)); }

// ---- effects --------------------------------------------------------------

void makeClick(const std::filesystem::path& dir) {
    Stereo s = effectBuffer(0.045);
    Noise noise(11);
    double lp = 0;
    for (size_t i = 0; i < s.frames(); ++i) {
        const double t = double(i) / kRate;
        lp += 0.25 * (noise.next() - lp);
        const double tick = 0.6 * std::sin(2 * kPi * 1650 * t) * std::exp(-t / 0.006) +
                            0.5 * std::sin(2 * kPi * 820 * t) * std::exp(-t / 0.01) +
                            0.4 * lp * std::exp(-t / 0.002);
        s.l[i] = s.r[i] = float(tick * ramp(t, 0.0008));
    }
    finishEffect(s, dir / "click.wav");
}

void makeTap(const std::filesystem::path& dir) {
    // Wood block: inharmonic partials that die fast, a slight pitch drop and
    // a breath of filtered noise for the strike.
    Stereo s = effectBuffer(0.085);
    Noise noise(23);
    double lp = 0;
    for (size_t i = 0; i < s.frames(); ++i) {
        const double t = double(i) / kRate;
        const double f = 560 * (1 + 0.06 * std::exp(-t / 0.01));
        lp += 0.35 * (noise.next() - lp);
        const double v = std::sin(2 * kPi * f * t) * std::exp(-t / 0.028) +
                         0.4 * std::sin(2 * kPi * f * 2.57 * t) * std::exp(-t / 0.012) +
                         0.15 * std::sin(2 * kPi * f * 4.9 * t) * std::exp(-t / 0.006) +
                         0.3 * lp * std::exp(-t / 0.003);
        s.l[i] = s.r[i] = float(v * ramp(t, 0.0015));
    }
    finishEffect(s, dir / "tap.wav");
}

void makeMatch(const std::filesystem::path& dir) {
    Stereo s = effectBuffer(0.40);
    const double notes[] = {84, 88, 91};  // C6 E6 G6
    for (int i = 0; i < 3; ++i)
        addVoice(s, 0.06 * i, {Instr::Bell, 0.1 + 0.04 * i, midiHz(notes[i]), 0.8}, 0, false);
    addVoice(s, 0.12, {Instr::Bell, 0.12, midiHz(103), 0.12}, 0, false);  // sparkle an octave up
    addReverb(s, 0.35, false, 0.7);
    finishEffect(s, dir / "match.wav");
}

void makeCoin(const std::filesystem::path& dir) {
    Stereo s = effectBuffer(0.45);
    addVoice(s, 0.0, {Instr::Bell, 0.05, midiHz(83), 0.7}, 0, false);   // B5
    addVoice(s, 0.075, {Instr::Bell, 0.2, midiHz(88), 0.9}, 0, false);  // E6
    addVoice(s, 0.075, {Instr::Bell, 0.12, midiHz(100), 0.1}, 0, false);
    addReverb(s, 0.25, false, 0.65);
    finishEffect(s, dir / "coin.wav");
}

void makeWin(const std::filesystem::path& dir) {
    Stereo s = effectBuffer(1.6);
    const double run[] = {79, 84, 88, 91};  // G5 C6 E6 G6
    for (int i = 0; i < 4; ++i) addVoice(s, 0.11 * i, {Instr::Pluck, 0.09, midiHz(run[i]), 0.6}, 0, false);
    for (double n : {72.0, 76.0, 79.0, 84.0})
        addVoice(s, 0.46, {Instr::Pad, 0.75, midiHz(n), 0.22}, 0, false);
    for (double n : {84.0, 88.0, 91.0}) addVoice(s, 0.46, {Instr::Bell, 0.5, midiHz(n), 0.35}, 0, false);
    addVoice(s, 0.46, {Instr::Bass, 0.75, midiHz(48), 0.5}, 0, false);
    addVoice(s, 0.56, {Instr::Bell, 0.1, midiHz(96), 0.12}, 0, false);
    addVoice(s, 0.68, {Instr::Bell, 0.1, midiHz(100), 0.1}, 0, false);
    addVoice(s, 0.80, {Instr::Bell, 0.1, midiHz(103), 0.08}, 0, false);
    addReverb(s, 0.4, false);
    fadeEdges(s, 0.001, 0.25);
    finishEffect(s, dir / "win.wav");
}

void makeFail(const std::filesystem::path& dir) {
    // A soft falling phrase, E5 C5 A4 then a held F4 that sags a little.
    Stereo s = effectBuffer(1.25);
    const double notes[] = {76, 72, 69};
    for (int i = 0; i < 3; ++i)
        addVoice(s, 0.26 * i, {Instr::SoftLead, 0.18, midiHz(notes[i]), 0.55}, 0, false);
    Noise silent(1);  // the lead voice draws no noise
    const size_t start = size_t(0.78 * kRate);
    for (size_t i = start; i < s.frames(); ++i) {
        const double t = double(i - start) / kRate;
        const double bend = std::pow(2.0, -0.35 * ramp(t, 0.4) / 12.0);  // sags by a third of a semitone
        const Voice v{Instr::SoftLead, 0.28, midiHz(65) * bend, 0.6};
        const double x = voiceSample(v, t, silent) * 0.6;
        s.l[i] += float(x);
        s.r[i] += float(x);
    }
    for (double n : {53.0, 57.0, 60.0})  // F3 A3 C3 pad underneath, very soft
        addVoice(s, 0.78, {Instr::Pad, 0.25, midiHz(n), 0.08}, 0, false);
    lowPass(s.l, 2400, false);
    lowPass(s.r, 2400, false);
    addReverb(s, 0.35, false);
    fadeEdges(s, 0.001, 0.12);
    finishEffect(s, dir / "fail.wav");
}

void makePurchase(const std::filesystem::path& dir) {
    Stereo s = effectBuffer(0.8);
    const double run[] = {88, 92, 95, 100};  // E6 G#6 B6 E7
    for (int i = 0; i < 4; ++i) addVoice(s, 0.055 * i, {Instr::Bell, 0.06, midiHz(run[i]), 0.55}, 0, false);
    addVoice(s, 0.24, {Instr::Bell, 0.3, midiHz(88), 0.5}, 0, false);
    addVoice(s, 0.24, {Instr::Bell, 0.3, midiHz(95), 0.35}, 0, false);
    addVoice(s, 0.24, {Instr::Bass, 0.22, midiHz(64), 0.25}, 0, false);
    // A short shimmer of bright noise.
    Noise noise(5);
    double hp = 0, prev = 0;
    for (size_t i = size_t(0.24 * kRate); i < size_t(0.5 * kRate); ++i) {
        const double t = double(i) / kRate - 0.24;
        const double n = noise.next();
        hp = 0.9 * (hp + n - prev);
        prev = n;
        const float v = float(0.06 * hp * ramp(t, 0.02) * std::exp(-t / 0.07));
        s.l[i] += v;
        s.r[i] += v;
    }
    addReverb(s, 0.35, false, 0.7);
    fadeEdges(s, 0.001, 0.15);
    finishEffect(s, dir / "purchase.wav");
}

void makeWhoosh(const std::filesystem::path& dir) {
    // Air rushing past: noise through a resonant band-pass whose centre sweeps
    // up and back down, then rounded off so no hiss is left on top.
    Stereo s = effectBuffer(0.45);
    Noise noise(31);
    double low = 0, band = 0, s1 = 0, s2 = 0;
    const double len = double(s.frames()) / kRate;
    const double smooth = 1.0 - std::exp(-2 * kPi * 2500.0 / kRate);
    for (size_t i = 0; i < s.frames(); ++i) {
        const double t = double(i) / kRate;
        const double x = t / len;
        const double centre = 260 + 1300 * std::sin(kPi * std::pow(x, 0.8));
        const double f = 2 * std::sin(kPi * centre / kRate);
        const double damping = 0.55;
        low += f * band;
        const double high = noise.next() - low - damping * band;
        band += f * high;
        const double mixed = band * 0.7 + low * 0.3;
        s1 += smooth * (mixed - s1);
        s2 += smooth * (s1 - s2);
        const double env = std::pow(std::sin(kPi * std::pow(x, 0.7)), 2.0);
        s.l[i] = s.r[i] = float(s2 * env);
    }
    finishEffect(s, dir / "whoosh.wav");
}

// ---- music ----------------------------------------------------------------

struct Song {
    double bpm;
    int bars;
    double beat() const { return 60.0 / bpm; }
    double bar() const { return 4 * beat(); }
    size_t frames() const { return size_t(std::llround(bars * bar() * kRate)); }
};

struct Chord {
    int root;              // bass note (midi)
    std::vector<int> pad;  // pad voicing
};

struct Phrase {
    int bar;
    double beat, len;
    int note;
};

// Shared arrangement: pad, bass, arpeggio and a melody over a chord per bar.
struct Arrangement {
    Song song;
    std::vector<Chord> chords;  // one per bar
    std::vector<Phrase> melody;
    Instr arpInstr, leadInstr;
    std::vector<int> arpPattern;  // indices into chord tones, one per eighth
    bool drums;
};

// Level of one channel over `n` frames from `from`, round the loop.
double loopRms(const std::vector<float>& x, size_t from, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double v = x[(from + i) % x.size()];
        sum += v * v;
    }
    return std::sqrt(sum / double(n));
}

// The timeline is circular, so the file may start anywhere on it. Starting on the
// downbeat would put every attack of bar one right after the quiet tail of the
// last bar: the first play starts loud and the join is heard. Instead the file
// starts a moment before the downbeat, at the point of the last beat where the
// level just before and just after match best in both channels (low levels
// preferred), so the join sits in the steady tail.
void placeLoopJoin(Stereo& s, const Song& song) {
    const size_t n = s.frames();
    const size_t win = kRate / 100;  // 10 ms either side
    const size_t step = kRate / 2000;
    const size_t searchFrom = n - size_t(song.beat() * kRate);
    const double overall = loopRms(s.l, 0, n) + loopRms(s.r, 0, n);
    size_t best = 0;
    double bestCost = 1e300;
    for (size_t k = searchFrom; k + win < n; k += step) {
        double mismatch = 0, level = 0;
        for (const std::vector<float>* ch : {&s.l, &s.r}) {
            const double before = loopRms(*ch, k - win, win), after = loopRms(*ch, k, win);
            mismatch = std::max(mismatch, std::fabs(std::log((before + 1e-9) / (after + 1e-9))));
            level += before + after;
        }
        const double cost = mismatch + 0.1 * level / overall;
        if (cost < bestCost) {
            bestCost = cost;
            best = k;
        }
    }
    std::rotate(s.l.begin(), s.l.begin() + long(best), s.l.end());
    std::rotate(s.r.begin(), s.r.begin() + long(best), s.r.end());
}

Stereo renderSong(const Arrangement& a) {
    const Song& song = a.song;
    Stereo mix(song.frames());
    Stereo pads(song.frames());
    const double beat = song.beat();
    uint32_t seed = 100;
    for (int bar = 0; bar < song.bars; ++bar) {
        const Chord& c = a.chords[size_t(bar)];
        const double t0 = bar * song.bar();
        // Pads: two slightly detuned copies spread left and right.
        for (int n : c.pad) {
            addVoice(pads, t0, {Instr::Pad, song.bar() - 0.3, midiHz(n + 0.05), 0.16}, -0.6, true);
            addVoice(pads, t0, {Instr::Pad, song.bar() - 0.3, midiHz(n - 0.05), 0.16}, 0.6, true);
        }
        // Bass: root on beat one, a gentle push on beat three.
        addVoice(mix, t0, {Instr::Bass, beat * 1.8, midiHz(c.root), 0.42}, 0, true);
        addVoice(mix, t0 + 2 * beat, {Instr::Bass, beat * 1.3, midiHz(c.root), 0.32}, 0, true);
        addVoice(mix, t0 + 3.5 * beat, {Instr::Bass, beat * 0.4, midiHz(c.root + 7), 0.24}, 0, true);
        // Arpeggio on the chord tones an octave up, eighth notes.
        std::vector<int> tones = c.pad;
        std::sort(tones.begin(), tones.end());
        tones.push_back(tones.front() + 12);
        for (int e = 0; e < 8; ++e) {
            const int idx = a.arpPattern[size_t(e)];
            if (idx < 0) continue;
            const double vel = (e % 2 == 0 ? 0.26 : 0.18) * (e == 0 ? 1.15 : 1.0);
            const double pan = (e % 2 == 0) ? 0.35 : -0.2;
            addVoice(mix, t0 + e * beat / 2,
                     {a.arpInstr, beat * 0.45, midiHz(tones[size_t(idx) % tones.size()] + 12), vel}, pan,
                     true);
        }
        if (a.drums) {
            addVoice(mix, t0, {Instr::Kick, 0.2, 0, 0.5}, 0, true);
            addVoice(mix, t0 + 2 * beat, {Instr::Kick, 0.2, 0, 0.38}, 0, true);
            for (int e = 0; e < 8; ++e)
                addVoice(mix, t0 + e * beat / 2 + (e % 2 ? 0.012 : 0),
                         {Instr::Shaker, 0.03, 0, e % 2 ? 0.06 : 0.035}, 0.3, true, seed++);
        }
    }
    for (const Phrase& p : a.melody)
        addVoice(mix, p.bar * song.bar() + p.beat * beat,
                 {a.leadInstr, p.len * beat * 0.9, midiHz(p.note), 0.44}, -0.1, true);

    lowPass(pads.l, 2600, true);
    lowPass(pads.r, 2600, true);
    for (size_t i = 0; i < mix.frames(); ++i) {
        mix.l[i] += pads.l[i];
        mix.r[i] += pads.r[i];
    }
    lowPass(mix.l, 11000, true);
    lowPass(mix.r, 11000, true);
    addReverb(mix, 0.55, true);
    removeDc(mix);
    normalise(mix);
    placeLoopJoin(mix, song);
    return mix;
}

// Menu: C major, 90 BPM (exactly 29400 samples a beat), 16 bars.
Arrangement menuSong() {
    Arrangement a;
    a.song = {90, 16};
    const Chord C{48, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {55, 59, 62}},
        Dm{50, {57, 62, 65}}, Em{40, {55, 59, 64}};
    a.chords = {C, Am, F, G, C, Am, Dm, G, F, G, Em, Am, F, G, C, G};
    a.arpInstr = Instr::Pluck;
    a.leadInstr = Instr::Bell;
    a.arpPattern = {0, 2, 1, 3, 2, 1, 3, 2};
    a.drums = false;
    a.melody = {
        {4, 0, 1.5, 76},    {4, 1.5, 0.5, 79},  {4, 2, 1, 76},      {4, 3, 1, 74},      {5, 0, 2, 72},
        {5, 2, 1, 69},      {5, 3, 1, 72},      {6, 0, 1.5, 74},    {6, 1.5, 0.5, 77},  {6, 2, 1, 81},
        {6, 3, 1, 77},      {7, 0, 2, 79},      {7, 2, 1, 74},      {7, 3, 1, 71},      {8, 0, 1.5, 81},
        {8, 1.5, 0.5, 79},  {8, 2, 1, 77},      {8, 3, 1, 72},      {9, 0, 1.5, 74},    {9, 1.5, 0.5, 76},
        {9, 2, 1, 74},      {9, 3, 1, 71},      {10, 0, 1, 76},     {10, 1, 1, 79},     {10, 2, 1.5, 83},
        {10, 3.5, 0.5, 81}, {11, 0, 2, 81},     {11, 2, 2, 76},     {12, 0, 1, 77},     {12, 1, 1, 81},
        {12, 2, 1.5, 84},   {12, 3.5, 0.5, 81}, {13, 0, 1.5, 79},   {13, 1.5, 0.5, 77}, {13, 2, 2, 74},
        {14, 0, 1, 76},     {14, 1, 0.5, 74},   {14, 1.5, 0.5, 72}, {14, 2, 1, 76},     {14, 3, 1, 79},
        {15, 0, 2, 74},     {15, 2, 1, 71},
    };
    return a;
}

// Game: G major, 100 BPM (exactly 26460 samples a beat), 16 bars, light drums.
Arrangement gameSong() {
    Arrangement a;
    a.song = {100, 16};
    const Chord G{43, {59, 62, 67}}, D{50, {57, 62, 66}}, Em{40, {59, 64, 67}}, C{48, {60, 64, 67}},
        Am{45, {57, 60, 64}};
    a.chords = {G, D, Em, C, G, D, C, D, Em, C, G, D, Em, C, Am, D};
    a.arpInstr = Instr::Marimba;
    a.leadInstr = Instr::Pluck;
    a.arpPattern = {0, -1, 2, 1, 3, -1, 2, 1};
    a.drums = true;
    a.melody = {
        {4, 0, 0.5, 71},    {4, 0.5, 0.5, 74}, {4, 1, 1, 79},      {4, 2, 0.5, 78}, {4, 2.5, 0.5, 76},
        {4, 3, 1, 74},      {5, 0, 1, 69},     {5, 1, 1, 74},      {5, 2, 1.5, 78}, {5, 3.5, 0.5, 76},
        {6, 0, 1, 76},      {6, 1, 1, 79},     {6, 2, 1, 76},      {6, 3, 1, 72},   {7, 0, 1.5, 74},
        {7, 1.5, 0.5, 76},  {7, 2, 2, 78},     {8, 0, 1, 76},      {8, 1, 0.5, 74}, {8, 1.5, 0.5, 76},
        {8, 2, 2, 79},      {9, 0, 1, 79},     {9, 1, 1, 76},      {9, 2, 2, 72},   {10, 0, 1, 74},
        {10, 1, 1, 71},     {10, 2, 1, 74},    {10, 3, 1, 79},     {11, 0, 2, 78},  {11, 2, 1, 76},
        {11, 3, 1, 74},     {12, 0, 1.5, 79},  {12, 1.5, 0.5, 78}, {12, 2, 1, 76},  {12, 3, 1, 71},
        {13, 0, 1, 72},     {13, 1, 1, 76},    {13, 2, 1, 79},     {13, 3, 1, 76},  {14, 0, 0.5, 69},
        {14, 0.5, 0.5, 72}, {14, 1, 1, 76},    {14, 2, 1, 74},     {14, 3, 1, 72},  {15, 0, 1, 74},
        {15, 1, 1, 78},     {15, 2, 2, 81},
    };
    return a;
}

int run(int argc, char** argv) {
    const std::filesystem::path dir = argValue(argc, argv, "--out");
    gMusicQuality = std::stof(argValue(argc, argv, "--music-quality", "0"));
    if (dir.empty() || !(gMusicQuality >= -0.1f && gMusicQuality <= 1.0f))
        throw std::runtime_error("usage: tt_sound_synth --out DIR [--music-quality -0.1..1]");
    std::filesystem::create_directories(dir);

    makeClick(dir);
    makeTap(dir);
    makeMatch(dir);
    makeCoin(dir);
    makeWin(dir);
    makeFail(dir);
    makePurchase(dir);
    makeWhoosh(dir);
    writeMusic(dir / "menu_music.ogg", renderSong(menuSong()));
    writeMusic(dir / "game_music.ogg", renderSong(gameSong()));
    std::cout << "synthesised 10 sounds into " << dir.string() << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return toolMain("sound synth", run, argc, argv); }
