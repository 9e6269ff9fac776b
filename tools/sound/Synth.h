// A small additive/subtractive synthesiser: voices, drums and noise written into a buffer
// that can wrap around, so that loops are seamless by construction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace snd {

constexpr int kRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw, Pulse25 };

struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.1;
};

struct Voice {
    Wave wave = Wave::Sine;
    Envelope env;
    double gain = 0.3;
    double pan = 0;        // -1 left .. +1 right
    double vibratoHz = 0;  // vibrato rate; depth in semitones below
    double vibratoDepth = 0;
    double cutoff = 0;   // one-pole low-pass in Hz; 0 = none
    double detune = 0;   // a second oscillator this many cents above, for width
    double fmRatio = 0;  // sine FM: modulator at fmRatio x frequency; 0 = none
    double fmIndex = 0;  // modulation index at the start, decaying with the envelope
};

class Buffer {
public:
    // `wrap` makes writes past the end continue at the start (for loops).
    Buffer(double seconds, bool stereo, bool wrap);
    explicit Buffer(size_t frames, bool stereo, bool wrap);

    size_t frames() const { return left_.size(); }
    bool stereo() const { return stereo_; }
    std::vector<float>& left() { return left_; }
    std::vector<float>& right() { return right_; }

    // A note at `start` seconds lasting `length` (release follows), gliding from f0 to f1 Hz.
    void note(double start, double length, double f0, double f1, const Voice& v);
    // Filtered noise: `lowHz` high-pass and `highHz` low-pass corners (0 = open).
    void noise(double start, double length, double gain, double lowHz, double highHz,
               const Envelope& env, double pan = 0, uint32_t seed = 1);
    // A drum hit: kick, snare, closed or open hat, clap.
    void kick(double start, double gain);
    void snare(double start, double gain);
    void hat(double start, double gain, bool open);
    void clap(double start, double gain);
    // A feedback echo over the whole buffer (wrapping when the buffer wraps).
    void echo(double delay, double feedback, double mix);

    // Largest absolute sample.
    double peak() const;
    void scale(double factor);
    // y = (1 + k) x / (1 + k |x|): unity at full scale, (1 + k) times louder near silence.
    void softKnee(double k);
    // Short fades at both ends (one-shot effects only: loops must not be faded).
    void fadeEnds(double inSeconds, double outSeconds);
    // Rotates a loop so that it starts near a quiet zero crossing within +-`search` frames.
    void rotateToZeroCrossing(size_t search);

    bool writeWav(const std::string& path) const;

private:
    void add(long frame, double value, double pan);

    bool stereo_;
    bool wrap_;
    std::vector<float> left_, right_;
};

double midiHz(double midi);

}  // namespace snd
