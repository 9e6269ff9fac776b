/*
 * Renders notes and noise into float sample buffers, processes the mix and saves it as 16-bit WAV.
 * note and noise compute one sample at a time, shape it with envAt and pass it to add, which alone
 * deals with range, wrapping and panning; the drums are built from these two. Samples may exceed 1
 * while layers pile up, so levels are handled afterwards with peak, scale and softKnee. echo, the
 * fades and the rotation change the finished mix, so they belong after the last note.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace snd {
namespace {
// Straight lines for attack and decay, then a squared fall for the release. Attack 0.002, decay
// 0.08, sustain 0.3, release 0.12 and length 0.07 let go in mid-decay at about 0.405; halfway
// through the release that has dropped to a quarter, about 0.1. A zero attack or decay is skipped
// by the comparisons, so nothing divides by it.
double envAt(const Envelope& e, double t, double length) {
    double level;
    if (t < e.attack)
        level = t / e.attack;
    else if (t < e.attack + e.decay)
        level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
    else
        level = e.sustain;
    if (t > length) {
        double r = (t - length) / e.release;
        // Release from the level the note had when it was let go.
        double held = length < e.attack ? length / e.attack
                      : length < e.attack + e.decay
                          ? 1 - (1 - e.sustain) * (length - e.attack) / e.decay
                          : e.sustain;
        level = r >= 1 ? 0 : held * (1 - r) * (1 - r);
    }
    return level;
}

// PolyBLEP smooths the jump of a naive saw or square, keeping aliasing down at high notes.
double polyBlep(double t, double dt) {
    // t is the phase and dt the phase step per sample. The correction runs from 0 up to 1 just
    // before the jump and from -1 back to 0 just after it; elsewhere it is 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Expects a phase from 0 up to but not including 1. Square and pulse jump twice per cycle, so the
// second correction uses a phase shifted to reach 0 at the falling edge: 0.25 + 0.75 wraps to 0
// for the quarter pulse.
double osc(Wave w, double phase, double dt) {
    switch (w) {
        case Wave::Sine:
            return std::sin(2 * M_PI * phase);
        case Wave::Triangle:
            return 4 * std::fabs(phase - 0.5) - 1;
        case Wave::Saw:
            return 2 * phase - 1 - polyBlep(phase, dt);
        case Wave::Square: {
            double v = phase < 0.5 ? 1 : -1;
            v += polyBlep(phase, dt);
            v -= polyBlep(std::fmod(phase + 0.5, 1.0), dt);
            return v * 0.8;
        }
        case Wave::Pulse25: {
            double v = phase < 0.25 ? 1 : -1;
            v += polyBlep(phase, dt);
            v -= polyBlep(std::fmod(phase + 0.75, 1.0), dt);
            return v * 0.7;
        }
    }
    return 0;
}

struct Lcg {
    uint32_t s;
    double next() {
        // Relies on unsigned overflow wrapping at 32 bits. The upper 24 bits become a value from
        // -1 up to just below 1.
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 8388608.0 - 1.0;
    }
};
}  // namespace

double midiHz(double midi) {
    // 69 is 440 Hz and every 12 steps double it, so 81 is 880 Hz. Fractions are accepted.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Buffer::Buffer(double seconds, bool stereo, bool wrap)
    : Buffer(static_cast<size_t>(std::llround(seconds * kRate)), stereo, wrap) {}

Buffer::Buffer(size_t frames, bool stereo, bool wrap)
    : stereo_(stereo), wrap_(wrap), left_(frames, 0.f), right_(stereo ? frames : 0, 0.f) {}

// Mixes one value in. A wrapping buffer needs at least one frame because of the modulo; with 100
// frames, frame 103 lands on 3 and -1 on 99. Mono ignores the pan.
void Buffer::add(long frame, double value, double pan) {
    long n = static_cast<long>(left_.size());
    if (wrap_) {
        frame %= n;
        if (frame < 0) frame += n;
    } else if (frame < 0 || frame >= n) {
        return;
    }
    if (!stereo_) {
        left_[frame] += static_cast<float>(value);
        return;
    }
    // Constant-power pan.
    double a = (pan + 1) * M_PI / 4;
    left_[frame] += static_cast<float>(value * std::cos(a) * M_SQRT2);
    right_[frame] += static_cast<float>(value * std::sin(a) * M_SQRT2);
}

// Glides from f0 to f1 over length, then holds f1 through the release. Both must be above 0, since
// the glide multiplies by their ratio: 300 to 1200 passes 600 halfway. Phases are summed step by
// step, not computed from t, so glides and vibrato cause no jumps in the wave.
void Buffer::note(double start, double length, double f0, double f1, const Voice& v) {
    double total = length + v.env.release;
    long first = std::lround(start * kRate);
    long count = std::lround(total * kRate);
    double phase = 0, phase2 = 0, modPhase = 0, lp = 0;
    double alpha = v.cutoff > 0 ? 1 - std::exp(-2 * M_PI * v.cutoff / kRate) : 1;
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double k = std::min(1.0, t / std::max(length, 1e-6));
        double f = f0 * std::pow(f1 / f0, k);
        if (v.vibratoHz > 0)
            f *= std::pow(2.0, v.vibratoDepth * std::sin(2 * M_PI * v.vibratoHz * t) / 12);
        double e = envAt(v.env, t, length);
        double s;
        if (v.fmRatio > 0) {
            modPhase += f * v.fmRatio / kRate;
            modPhase -= std::floor(modPhase);
            // The envelope also scales the modulation, so the overtones fade along with the
            // loudness.
            double mod = v.fmIndex * e * std::sin(2 * M_PI * modPhase);
            s = std::sin(2 * M_PI * phase + mod);
        } else {
            s = osc(v.wave, phase, f / kRate);
        }
        if (v.detune != 0) {
            double f2 = f * std::pow(2.0, v.detune / 1200);
            s = 0.5 * (s + osc(v.wave, phase2, f2 / kRate));
            phase2 += f2 / kRate;
            phase2 -= std::floor(phase2);
        }
        phase += f / kRate;
        phase -= std::floor(phase);
        lp += alpha * (s - lp);
        add(first + i, lp * e * v.gain, v.pan);
    }
}

// Two low-pass steps at highHz, less a low-passed copy at lowHz, leave the band between them. Zero
// turns either limit off: aHigh becomes 1 and passes everything, aLow becomes 0 and subtracts
// nothing.
void Buffer::noise(double start, double length, double gain, double lowHz, double highHz,
                   const Envelope& env, double pan, uint32_t seed) {
    Lcg rng{seed};
    double total = length + env.release;
    long first = std::lround(start * kRate);
    long count = std::lround(total * kRate);
    double aHigh = highHz > 0 ? 1 - std::exp(-2 * M_PI * highHz / kRate) : 1;
    double aLow = lowHz > 0 ? 1 - std::exp(-2 * M_PI * lowHz / kRate) : 0;
    double lp = 0, lp2 = 0, low = 0;
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double s = rng.next();
        lp += aHigh * (s - lp);
        lp2 += aHigh * (lp - lp2);
        low += aLow * (lp2 - low);
        double out = lp2 - low;
        add(first + i, out * envAt(env, t, length) * gain, pan);
    }
}

void Buffer::kick(double start, double gain) {
    Voice v;
    v.wave = Wave::Sine;
    v.env = {0.002, 0.12, 0.0, 0.05};
    v.gain = gain;
    note(start, 0.14, 150, 45, v);
    noise(start, 0.01, gain * 0.25, 0, 3000, {0.001, 0.01, 0, 0.01});
}

void Buffer::snare(double start, double gain) {
    noise(start, 0.09, gain * 0.8, 900, 7000, {0.001, 0.09, 0.0, 0.06}, 0.05, 7);
    Voice v;
    v.env = {0.001, 0.06, 0.0, 0.03};
    v.gain = gain * 0.5;
    note(start, 0.06, 220, 170, v);
}

void Buffer::hat(double start, double gain, bool open) {
    double len = open ? 0.14 : 0.03;
    noise(start, len, gain, 6500, 0, {0.001, len, 0.0, open ? 0.08 : 0.02}, 0.3, 11);
}

void Buffer::clap(double start, double gain) {
    // Three bursts 11 ms apart and a longer tail at 33 ms imitate several hands. Each has its own
    // seed.
    for (int k = 0; k < 3; ++k)
        noise(start + k * 0.011, 0.012, gain * 0.6, 1200, 5000, {0.001, 0.01, 0, 0.01}, -0.1,
              21 + k);
    noise(start + 0.033, 0.1, gain * 0.6, 1200, 5000, {0.001, 0.1, 0, 0.05}, -0.1, 29);
}

void Buffer::echo(double delay, double feedback, double mix) {
    long d = std::lround(delay * kRate);
    long n = static_cast<long>(left_.size());
    for (std::vector<float>* ch : {&left_, &right_}) {
        if (ch->empty()) continue;
        std::vector<float> wet(ch->size(), 0.f);
        // Two passes around a wrapping buffer let the echo tail cross the seam.
        int passes = wrap_ ? 2 : 1;
        for (int p = 0; p < passes; ++p)
            for (long i = 0; i < n; ++i) {
                long j = i - d;
                if (j < 0) {
                    if (!wrap_) continue;
                    j += n;
                }
                // Feeds on the dry signal and on earlier echoes; the channel itself stays
                // untouched until the mix below. With feedback 0.3 and mix 0.35 the first repeat
                // is 0.105 of the original and the second 0.0315. When wrapping, the delay must
                // not exceed the buffer's length, or j stays negative.
                wet[i] = static_cast<float>(((*ch)[j] + wet[j]) * feedback);
            }
        for (long i = 0; i < n; ++i) (*ch)[i] += static_cast<float>(wet[i] * mix);
    }
}

double Buffer::peak() const {
    double p = 0;
    for (float s : left_) p = std::max(p, std::fabs(static_cast<double>(s)));
    for (float s : right_) p = std::max(p, std::fabs(static_cast<double>(s)));
    return p;
}

void Buffer::scale(double factor) {
    for (float& s : left_) s = static_cast<float>(s * factor);
    for (float& s : right_) s = static_cast<float>(s * factor);
}

// Lifts quiet samples by up to 1 + k while 0 and 1 stay put: with k = 1, 0.5 becomes about 0.67.
// Input above 1 still comes out above 1.
void Buffer::softKnee(double k) {
    for (std::vector<float>* ch : {&left_, &right_})
        for (float& s : *ch)
            s = static_cast<float>((1 + k) * s / (1 + k * std::fabs(static_cast<double>(s))));
}

// Each fade is cut to the buffer's length, and the very first and last samples become 0. A fade of
// 0 frames skips its loop, so nothing divides by zero.
void Buffer::fadeEnds(double inSeconds, double outSeconds) {
    size_t n = left_.size();
    size_t fi = std::min(n, static_cast<size_t>(inSeconds * kRate));
    size_t fo = std::min(n, static_cast<size_t>(outSeconds * kRate));
    for (std::vector<float>* ch : {&left_, &right_}) {
        if (ch->empty()) continue;
        for (size_t i = 0; i < fi; ++i) (*ch)[i] *= static_cast<float>(static_cast<double>(i) / fi);
        for (size_t i = 0; i < fo; ++i)
            (*ch)[n - 1 - i] *= static_cast<float>(static_cast<double>(i) / fo);
    }
}

// Tries each start within search frames either side of the seam and keeps the one where it and the
// next frame are quietest. search must not exceed the frame count, or the unsigned index wraps.
// Both channels turn by the same amount, so they stay aligned and only the loop's starting point
// moves.
void Buffer::rotateToZeroCrossing(size_t search) {
    size_t n = left_.size();
    auto level = [&](size_t i) {
        double v = std::fabs(left_[i % n]);
        if (stereo_) v += std::fabs(right_[i % n]);
        return v;
    };
    size_t best = 0;
    double bestScore = 1e9;
    for (size_t k = 0; k <= 2 * search; ++k) {
        size_t i = (k + n - search) % n;
        double score = level(i) + 0.5 * level(i + 1);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    std::rotate(left_.begin(), left_.begin() + static_cast<long>(best), left_.end());
    if (stereo_)
        std::rotate(right_.begin(), right_.begin() + static_cast<long>(best), right_.end());
}

bool Buffer::writeWav(const std::string& path) const {
    int channels = stereo_ ? 2 : 1;
    uint32_t frames = static_cast<uint32_t>(left_.size());
    uint32_t dataBytes = frames * channels * 2;
    std::ofstream out(path, std::ios::binary);
    // Writes the bytes in the machine's own order. WAV is little-endian, so this counts on a
    // little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header minus 8 is 36, plus the
    // samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(kRate);
    u32(kRate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    std::vector<int16_t> pcm;
    pcm.reserve(frames * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            double s = (c == 0 ? left_[i] : right_[i]) * 32767.0;
            // Clamping comes before the cast, so peaks above 1 flatten instead of overflowing 16
            // bits.
            pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -32767.0, 32767.0))));
        }
    }
    out.write(reinterpret_cast<const char*>(pcm.data()),
              static_cast<std::streamsize>(pcm.size() * 2));
    return static_cast<bool>(out);
}

}  // namespace snd
