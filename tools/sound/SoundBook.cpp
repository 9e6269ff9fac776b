/*
 * Turns a sound's name into rendered audio computed from oscillators and noise. makeSound sends
 * three names to functions that build a looping Song, and other names to effect, which mixes into
 * a mono Buffer timed in seconds. Song converts beats to seconds, and the Buffer calls for notes
 * and drums add to the samples already there, so layers may be written in any order. Echo is the
 * exception: it works on what the buffer holds at that moment, so it comes last. The caller owns
 * the result.
 */
#include "SoundBook.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace snd {
namespace {

// Beats count from the start of the phrase; Song::melody adds the phrase's place in the song. The
// length is the sounding time and may be shorter than the gap to the next note.
struct Note {
    double beat, length;
    int midi;
};

// A loop in whole bars of 4/4; notes are placed in beats and wrap around the end.
class Song {
public:
    // At 120 bpm a beat lasts 0.5 s, so 16 bars hold 64 beats, or 32 s. Rounding happens once, on
    // the whole loop, so no error builds up per beat. The size_t cast picks the Buffer constructor
    // that counts frames; the double one takes seconds. The two flags ask for stereo and wrapping.
    Song(double bpm, int bars) : spb_(60.0 / bpm), bars_(bars) {
        double framesPerBeat = kRate * spb_;
        buffer_ = std::make_unique<Buffer>(
            static_cast<size_t>(std::llround(framesPerBeat * 4 * bars)), true, true);
    }
    Buffer& buffer() { return *buffer_; }
    // Hands over ownership and leaves buffer_ null, so this has to be the last call on a Song:
    // play and buffer() dereference the pointer without a check.
    std::unique_ptr<Buffer> take() { return std::move(buffer_); }
    double t(double beat) const { return beat * spb_; }
    double spb() const { return spb_; }
    int bars() const { return bars_; }
    // Passing the same frequency twice keeps the pitch steady, as note glides from the first to
    // the second. The samples are computed during the call, so a caller may change the voice
    // afterwards and affect only later notes.
    void play(double beat, double beats, int midi, const Voice& v) {
        buffer_->note(t(beat), beats * spb_, midiHz(midi), midiHz(midi), v);
    }
    void melody(const std::vector<Note>& notes, double offsetBeats, const Voice& v) {
        for (const Note& n : notes) play(offsetBeats + n.beat, n.length, n.midi, v);
    }

private:
    double spb_;
    int bars_;
    std::unique_ptr<Buffer> buffer_;
};

// Bar-by-bar melody written as (length in beats, midi) pairs; 0 is a rest.
std::vector<Note> line(const std::vector<std::pair<double, int>>& steps) {
    std::vector<Note> out;
    double beat = 0;
    for (const auto& s : steps) {
        // A note sounds for 92% of its step, which leaves a small gap, while the clock moves on by
        // the full step. {1, 76}, {0.5, 79} gives a note at beat 0 for 0.92 beats and one at beat
        // 1 for 0.46. A rest adds no note but still moves the clock.
        if (s.second > 0) out.push_back({beat, s.first * 0.92, s.second});
        beat += s.first;
    }
    return out;
}

// The music functions index tones 0 to 2, so a chord needs at least three of them.
struct Chord {
    int root;                // bass note
    std::vector<int> tones;  // chord tones around middle C
};

// Midi numbers, where 12 steps make an octave. The tones stay between 55 and 67, in inversions
// that keep shared notes in place: C to Am holds 60 and 64 and swaps 67 for 57.
const Chord C{36, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {55, 59, 62}},
    Em{40, {55, 59, 64}}, Dm{38, {57, 62, 65}}, Bb{34, {58, 62, 65}};

// Lays bass, arpeggio, drums and bell bar by bar, then puts four melody phrases on top. The 16 in
// Song, in prog and in the loop have to agree, because each bar reads its own chord from prog.
std::unique_ptr<Buffer> gameMusic() {
    Song s(120, 16);
    const Chord prog[16] = {C, Am, F, G, C, Am, F, G, F, G, Em, Am, F, G, C, G};
    Voice bass;
    bass.wave = Wave::Triangle;
    bass.env = {0.004, 0.12, 0.55, 0.05};
    bass.gain = 0.34;
    bass.cutoff = 900;
    Voice arp;
    arp.wave = Wave::Pulse25;
    arp.env = {0.002, 0.11, 0.0, 0.05};
    arp.gain = 0.075;
    arp.cutoff = 2600;
    Voice lead;
    lead.wave = Wave::Square;
    lead.env = {0.008, 0.12, 0.55, 0.08};
    lead.gain = 0.12;
    lead.cutoff = 3200;
    lead.vibratoHz = 5.5;
    lead.vibratoDepth = 0.12;
    lead.pan = 0.1;
    // A nonzero fmRatio makes note use frequency modulation in place of a wave shape, so no wave
    // is chosen here. As 3.5 is not a whole number, the overtones fall outside the harmonic
    // series, which gives the ring of a bell.
    Voice bell;
    bell.fmRatio = 3.5;
    bell.fmIndex = 2.0;
    bell.env = {0.002, 0.4, 0.0, 0.2};
    bell.gain = 0.07;
    bell.pan = -0.35;
    for (int bar = 0; bar < 16; ++bar) {
        const Chord& ch = prog[bar];
        double b0 = bar * 4;
        // Pairs of beat within the bar and semitones above the root: octave jumps on the off-beats
        // and a fifth at beat 3. With root 36 the bar plays 36, 48, 36, 48, 36, 48, 43, 48.
        const double bassPat[8][2] = {{0, 0}, {0.5, 12}, {1, 0}, {1.5, 12},
                                      {2, 0}, {2.5, 12}, {3, 7}, {3.5, 12}};
        for (const auto& p : bassPat)
            s.play(b0 + p[0], 0.45, ch.root + static_cast<int>(p[1]), bass);
        // Indexes into the chord's tones, which are then raised an octave. For C this gives 72,
        // 76, 79, 76, 72, 79, 76, 79, with the pan swapping sides on every note.
        const int arpPat[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int k = 0; k < 8; ++k) {
            arp.pan = (k % 2) ? -0.45 : 0.45;
            s.play(b0 + k * 0.5, 0.4, ch.tones[arpPat[k]] + 12, arp);
        }
        s.buffer().kick(s.t(b0), 0.55);
        s.buffer().kick(s.t(b0 + 2), 0.55);
        // Odd bars get this extra kick and, below, an open hat on the last half beat, so the drum
        // pattern repeats every two bars.
        if (bar % 2 == 1) s.buffer().kick(s.t(b0 + 2.5), 0.4);
        s.buffer().clap(s.t(b0 + 1), 0.32);
        s.buffer().clap(s.t(b0 + 3), 0.32);
        for (int k = 0; k < 8; ++k)
            s.buffer().hat(s.t(b0 + k * 0.5), k % 2 ? 0.1 : 0.07, bar % 2 == 1 && k == 7);
        // Bars 0, 4, 8 and 12 open with a bell two octaves above the chord's third tone: 67 + 24 =
        // 91 for C.
        if (bar % 4 == 0) s.play(b0, 2, ch.tones[2] + 24, bell);
    }
    // The steps of each phrase must add up to 16 beats, because the melody calls below start the
    // phrases 16 beats apart. The closing half-beat rest here only completes that sum.
    const auto phraseA = line({{1, 76},
                               {0.5, 79},
                               {0.5, 76},
                               {1, 72},
                               {1, 74},
                               {1.5, 76},
                               {0.5, 72},
                               {1, 69},
                               {1, 72},
                               {1, 77},
                               {0.5, 76},
                               {0.5, 74},
                               {1, 72},
                               {1, 69},
                               {1, 71},
                               {1, 74},
                               {1.5, 79},
                               {0.5, 0}});
    const auto phraseB = line({{0.5, 79},
                               {0.5, 81},
                               {0.5, 79},
                               {0.5, 76},
                               {1, 72},
                               {1, 76},
                               {1, 74},
                               {0.5, 72},
                               {0.5, 74},
                               {2, 76},
                               {1, 81},
                               {0.5, 79},
                               {0.5, 77},
                               {1, 76},
                               {1, 72},
                               {3, 74},
                               {1, 0}});
    const auto phraseC = line({{1, 84},
                               {1, 81},
                               {1, 77},
                               {1, 81},
                               {1, 83},
                               {1, 79},
                               {1, 74},
                               {1, 79},
                               {1.5, 79},
                               {0.5, 76},
                               {1, 71},
                               {1, 76},
                               {2, 81},
                               {1, 76},
                               {1, 72}});
    const auto phraseD = line({{0.5, 81},
                               {0.5, 79},
                               {0.5, 77},
                               {0.5, 76},
                               {1, 77},
                               {1, 81},
                               {1, 79},
                               {0.5, 77},
                               {0.5, 76},
                               {2, 74},
                               {1, 76},
                               {1, 79},
                               {2, 84},
                               {1, 83},
                               {1, 79},
                               {1, 74},
                               {1, 0}});
    // Offsets 0, 16, 32 and 48 fill the 64 beats exactly. A longer phrase would sound over the
    // start of the next one, and anything past beat 64 would wrap to the start of the loop.
    s.melody(phraseA, 0, lead);
    s.melody(phraseB, 16, lead);
    s.melody(phraseC, 32, lead);
    s.melody(phraseD, 48, lead);
    // Three quarters of a beat is 0.375 s at this tempo, so the first repeat of a note on the
    // half-beat grid falls between two grid points. Drums are echoed too, since they share the
    // buffer.
    s.buffer().echo(s.spb() * 0.75, 0.3, 0.35);
    return s.take();
}

// Eight bars at 100 bpm make 32 beats of 0.6 s, or 19.2 s. The four chords go round twice under
// one melody that spans the whole loop.
std::unique_ptr<Buffer> homeMusic() {
    Song s(100, 8);
    const Chord prog[8] = {F, Dm, Bb, C, F, Dm, Bb, C};
    Voice pad;
    pad.wave = Wave::Saw;
    pad.env = {0.4, 0.5, 0.7, 0.5};
    pad.gain = 0.05;
    pad.cutoff = 1100;
    // Detune is in hundredths of a semitone. note mixes in a second oscillator 9 of them higher,
    // and the slow beating between the two thickens the pad.
    pad.detune = 9;
    Voice marimba;
    marimba.fmRatio = 4.0;
    marimba.fmIndex = 1.2;
    marimba.env = {0.002, 0.25, 0.0, 0.12};
    marimba.gain = 0.13;
    Voice bass;
    bass.wave = Wave::Sine;
    bass.env = {0.01, 0.2, 0.6, 0.1};
    bass.gain = 0.34;
    Voice flute;
    flute.wave = Wave::Triangle;
    flute.env = {0.04, 0.1, 0.8, 0.15};
    flute.gain = 0.14;
    flute.vibratoHz = 5;
    flute.vibratoDepth = 0.15;
    flute.cutoff = 2800;
    flute.pan = 0.15;
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& ch = prog[bar];
        double b0 = bar * 4;
        // Set again in every bar because the loop below moves it: the three tones land at -0.3, 0
        // and 0.3. Without this the pan would drift right, beyond 1, within a few bars.
        pad.pan = -0.3;
        for (int tone : ch.tones) {
            // 3.6 beats are 2.16 s, and the 0.5 s release carries the sound past the 2.4 s bar, so
            // neighbouring chords blend. The last bar's tail wraps onto the first bar.
            s.play(b0, 3.6, tone, pad);
            pad.pan += 0.3;
        }
        // The bass plays the root's octave, the fifth above that, and the octave again: the F root
        // 41 gives 53, 60, 53.
        s.play(b0, 1.5, ch.root + 12, bass);
        s.play(b0 + 2, 1, ch.root + 19, bass);
        s.play(b0 + 3, 1, ch.root + 12, bass);
        // pat and at are read by the same index: at holds the beat of each hit and pat its tone.
        // Gaps of 0.75, 0.75 and 0.5 beats, played twice, fill the four beats with a syncopated
        // rhythm.
        const int pat[6] = {0, 1, 2, 1, 2, 0};
        const double at[6] = {0, 0.75, 1.5, 2, 2.75, 3.5};
        for (int k = 0; k < 6; ++k) {
            marimba.pan = (k % 2) ? -0.4 : 0.4;
            s.play(b0 + at[k], 0.5, ch.tones[pat[k]] + 12, marimba);
        }
        s.buffer().kick(s.t(b0), 0.35);
        s.buffer().kick(s.t(b0 + 2.5), 0.25);
        for (int k = 0; k < 4; ++k) s.buffer().hat(s.t(b0 + k + 0.5), 0.07, false);
        s.buffer().snare(s.t(b0 + 3), 0.12);
    }
    // The steps add up to 32 beats, the full loop, with a one-beat rest closing each half.
    // Changing one length shifts all later notes against the chords, so another step has to make
    // up for it.
    const auto tune = line({{1.5, 77}, {0.5, 79}, {1, 81}, {1, 77}, {2, 74}, {1, 77}, {1, 81},
                            {1.5, 82}, {0.5, 81}, {1, 79}, {1, 77}, {3, 79}, {1, 0},  {1.5, 81},
                            {0.5, 82}, {1, 84},   {1, 81}, {2, 77}, {1, 74}, {1, 77}, {1, 74},
                            {1, 77},   {1, 79},   {1, 82}, {3, 81}, {1, 0}});
    s.melody(tune, 0, flute);
    s.buffer().echo(s.spb() * 0.5, 0.35, 0.3);
    return s.take();
}

// At 90 bpm a beat is two thirds of a second and the eight bars last about 21.3 s. There is no
// separate lead; the bell pattern carries the tune.
std::unique_ptr<Buffer> overMusic() {
    Song s(90, 8);
    const Chord prog[8] = {C, G, Am, F, C, G, F, G};
    Voice bell;
    bell.fmRatio = 3.5;
    bell.fmIndex = 2.4;
    bell.env = {0.002, 0.6, 0.0, 0.3};
    bell.gain = 0.12;
    Voice pad;
    pad.wave = Wave::Triangle;
    pad.env = {0.5, 0.5, 0.8, 0.6};
    pad.gain = 0.08;
    pad.detune = 7;
    Voice bass;
    bass.wave = Wave::Sine;
    bass.env = {0.01, 0.3, 0.6, 0.15};
    bass.gain = 0.3;
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& ch = prog[bar];
        double b0 = bar * 4;
        for (int tone : ch.tones) s.play(b0, 3.7, tone, pad);
        s.play(b0, 2, ch.root + 12, bass);
        s.play(b0 + 2, 2, ch.root + 12, bass);
        for (int k = 0; k < 4; ++k) {
            bell.pan = (k % 2) ? -0.5 : 0.5;
            // Adding the bar number turns the pattern: bar 0 plays tones 0, 1, 2, 0 and bar 1
            // plays 1, 2, 0, 1. The modulo keeps the index within the three tones.
            s.play(b0 + k, 0.8, ch.tones[(k + bar) % 3] + 24, bell);
        }
        s.buffer().clap(s.t(b0 + 1), 0.16);
        s.buffer().clap(s.t(b0 + 3), 0.16);
        s.buffer().hat(s.t(b0 + 1.5), 0.05, true);
        s.buffer().hat(s.t(b0 + 3.5), 0.05, true);
    }
    s.buffer().echo(s.spb() * 0.75, 0.4, 0.35);
    return s.take();
}

// ---- one-shot effects -------------------------------------------------------------------

std::unique_ptr<Buffer> oneShot(double seconds) {
    // Mono and not wrapping, so samples past the end are dropped instead of folding back to the
    // start. To keep a full tail, the length has to cover a note's start, length and release
    // together.
    return std::make_unique<Buffer>(seconds, false, false);
}

// A cutoff of 0 leaves note's low-pass filter open. Fields not set here, such as pan, detune and
// vibrato, keep the defaults of Voice.
Voice tone(Wave w, Envelope e, double gain, double cutoff = 0) {
    Voice v;
    v.wave = w;
    v.env = e;
    v.gain = gain;
    v.cutoff = cutoff;
    return v;
}

void arpeggio(Buffer& b, double start, double step, const std::vector<int>& notes, const Voice& v,
              double hold) {
    // Starts are spaced by step whatever the hold is, so notes overlap once hold plus release is
    // longer than step. Six notes with a step of 0.065 s put the last one 0.325 s after the first.
    for (size_t i = 0; i < notes.size(); ++i)
        b.note(start + i * step, hold, midiHz(notes[i]), midiHz(notes[i]), v);
}

// Compares the name with one recipe after another and renders the first match afresh, or returns
// null. Many noise layers pass a seed of their own: equal seeds give equal sequences, so two
// layers sharing one would repeat the same noise. Nothing else is random, so a name renders the
// same way each time.
std::unique_ptr<Buffer> effect(const std::string& name) {
    if (name == "click") {
        auto b = oneShot(0.09);
        b->note(0, 0.02, 1800, 1200, tone(Wave::Sine, {0.001, 0.03, 0, 0.03}, 0.7));
        b->noise(0, 0.004, 0.3, 2000, 9000, {0.0005, 0.004, 0, 0.004});
        return b;
    }
    if (name == "buy") {
        auto b = oneShot(0.5);
        Voice v = tone(Wave::Square, {0.002, 0.08, 0.3, 0.12}, 0.35, 5000);
        // 83 is followed at 0.08 s by 88, a fourth higher, and the bell joins that second note an
        // octave above it. The second note ends at 0.08 + 0.22 + 0.12 = 0.42 s, within the 0.5 s
        // buffer.
        b->note(0, 0.07, midiHz(83), midiHz(83), v);
        b->note(0.08, 0.22, midiHz(88), midiHz(88), v);
        Voice bell;
        bell.fmRatio = 5;
        bell.fmIndex = 1.5;
        bell.env = {0.001, 0.25, 0, 0.1};
        bell.gain = 0.3;
        b->note(0.08, 0.2, midiHz(100), midiHz(100), bell);
        return b;
    }
    if (name == "bomb" || name == "boss_bomb" || name == "fireworks_03") {
        bool boss = name == "boss_bomb";
        bool fw = name == "fireworks_03";
        double len = boss ? 1.8 : fw ? 1.6 : 0.9;
        auto b = oneShot(len + 0.3);
        // The pitch falls to 30 Hz in 0.05 s and stays there through the release, which makes up
        // most of the tone: for the plain bomb, 0.9 * 0.3 = 0.27 s after 0.05 s of note.
        b->note(0, 0.05, boss ? 110 : 140, 30,
                tone(Wave::Sine, {0.001, len * 0.6, 0, len * 0.3}, 0.9));
        b->noise(0, len * 0.4, 0.9, 0, boss ? 900 : 1400, {0.001, len * 0.5, 0.2, len * 0.4}, 0, 3);
        b->noise(0, 0.03, 0.6, 1500, 0, {0.001, 0.03, 0, 0.03}, 0, 5);
        // Ten short crackles follow the blast, 0.11 s apart from 0.25 s to 1.24 s. Adding k to the
        // seed keeps them from being copies of one burst.
        if (boss)
            for (int k = 0; k < 10; ++k)
                b->noise(0.25 + k * 0.11, 0.02, 0.25, 2000, 8000, {0.001, 0.02, 0, 0.03}, 0,
                         50 + k);
        if (fw) {
            // The big shell: a boom followed by a long glittering sizzle.
            b->noise(0.15, 1.2, 0.25, 4000, 12000, {0.05, 0.3, 0.6, 0.4}, 0, 77);
            for (int k = 0; k < 14; ++k)
                b->noise(0.3 + k * 0.075, 0.008, 0.35, 3000, 0, {0.001, 0.008, 0, 0.01}, 0, 90 + k);
        }
        return b;
    }
    if (name == "bomb_create") {
        auto b = oneShot(0.7);
        // Rises two octaves along an exponential glide, so it passes 600 Hz halfway, at 0.2 s. The
        // arpeggio enters at 0.3 s, before the rise ends, and its last note is over at 0.45 + 0.06
        // + 0.1 = 0.61 s.
        b->note(0, 0.4, 300, 1200, tone(Wave::Saw, {0.01, 0.3, 0.6, 0.15}, 0.25, 3000));
        arpeggio(*b, 0.3, 0.05, {84, 88, 91, 96}, tone(Wave::Sine, {0.002, 0.1, 0, 0.1}, 0.3),
                 0.06);
        return b;
    }
    if (name == "missile") {
        auto b = oneShot(0.7);
        b->noise(0, 0.45, 0.7, 800, 6000, {0.02, 0.2, 0.5, 0.2}, 0, 9);
        b->note(0, 0.45, 1500, 300, tone(Wave::Saw, {0.005, 0.2, 0.4, 0.15}, 0.25, 4000));
        return b;
    }
    if (name == "ice_bomb") {
        auto b = oneShot(0.8);
        b->noise(0, 0.02, 0.7, 3000, 0, {0.0005, 0.02, 0, 0.02}, 0, 13);
        Voice glass;
        glass.wave = Wave::Sine;
        glass.env = {0.001, 0.5, 0, 0.2};
        glass.gain = 0.18;
        // These frequencies are not multiples of a common pitch in the hearing range, so the mix
        // rings like struck glass and not like a musical note. Each one sinks by 1% as it sounds.
        for (double f : {2100.0, 2870.0, 3650.0, 5120.0}) b->note(0.005, 0.45, f, f * 0.99, glass);
        for (int k = 0; k < 6; ++k)
            b->noise(0.04 + k * 0.045, 0.01, 0.3, 4000, 0, {0.001, 0.01, 0, 0.02}, 0, 30 + k);
        return b;
    }
    if (name == "shatter") {
        // Played once per cleared star, often many at once: short, soft and bubbly.
        auto b = oneShot(0.16);
        b->note(0, 0.06, 1100, 520, tone(Wave::Sine, {0.001, 0.07, 0, 0.05}, 0.6));
        b->note(0, 0.03, 2200, 1600, tone(Wave::Triangle, {0.001, 0.03, 0, 0.03}, 0.15));
        return b;
    }
    if (name == "fly") {
        auto b = oneShot(0.5);
        // One envelope serves both layers, so hiss and tone swell together over 0.15 s. The tone's
        // 0.3 s plus the 0.2 s release fill the buffer exactly.
        Envelope e{0.15, 0.1, 0.6, 0.2};
        b->noise(0, 0.25, 0.8, 500, 3500, e, 0, 17);
        b->note(0, 0.3, 400, 900, tone(Wave::Sine, e, 0.15));
        return b;
    }
    // In each variant a closing note starts where the next arpeggio note would fall: 3 * 0.08 =
    // 0.24 s, 4 * 0.07 = 0.28 s and 6 * 0.065 = 0.39 s. Changing a step or the number of notes
    // means moving that time as well.
    if (name == "combo_1" || name == "combo_2" || name == "combo_3") {
        Voice v = tone(Wave::Square, {0.003, 0.1, 0.4, 0.12}, 0.22, 4500);
        Voice sparkle;
        sparkle.fmRatio = 4;
        sparkle.fmIndex = 1.5;
        sparkle.env = {0.001, 0.3, 0, 0.15};
        sparkle.gain = 0.22;
        if (name == "combo_2") {  // "great": the smallest praise
            auto b = oneShot(0.6);
            arpeggio(*b, 0, 0.08, {72, 76, 79}, v, 0.09);
            b->note(0.24, 0.2, midiHz(84), midiHz(84), sparkle);
            return b;
        }
        if (name == "combo_1") {  // "nice"
            auto b = oneShot(0.8);
            arpeggio(*b, 0, 0.07, {74, 78, 81, 86}, v, 0.08);
            b->note(0.28, 0.3, midiHz(90), midiHz(90), sparkle);
            return b;
        }
        auto b = oneShot(1.2);  // "beautiful": the biggest
        arpeggio(*b, 0, 0.065, {72, 76, 79, 84, 88, 91}, v, 0.08);
        for (int k = 0; k < 4; ++k)
            b->note(0.4 + k * 0.09, 0.25, midiHz(96 + (k % 2) * 3), midiHz(96 + (k % 2) * 3),
                    sparkle);
        b->note(0.39, 0.5, midiHz(84), midiHz(84),
                tone(Wave::Triangle, {0.01, 0.2, 0.6, 0.3}, 0.25));
        return b;
    }
    if (name == "fireworks_01") {
        // A whistling rocket that ends in a sharp bang.
        auto b = oneShot(1.4);
        b->note(0, 0.6, 900, 2600, tone(Wave::Sine, {0.02, 0.1, 0.8, 0.02}, 0.25));
        b->noise(0, 0.6, 0.12, 2000, 8000, {0.05, 0.1, 0.6, 0.05}, 0, 41);
        // The whistle's 0.6 s and its 0.02 s release are over just as the bang starts, so the tone
        // does not run into it.
        b->noise(0.62, 0.05, 0.9, 0, 5000, {0.001, 0.15, 0.1, 0.4}, 0, 43);
        b->note(0.62, 0.1, 90, 40, tone(Wave::Sine, {0.001, 0.2, 0, 0.2}, 0.6));
        return b;
    }
    if (name == "fireworks_02") {
        // A crackling burst: a soft pop, then dozens of tiny snaps.
        auto b = oneShot(1.5);
        b->noise(0, 0.04, 0.6, 200, 3000, {0.001, 0.05, 0, 0.1}, 0, 61);
        for (int k = 0; k < 36; ++k) {
            // Multiples of the golden ratio's fraction scatter the snaps without clumps or a
            // steady beat: k = 0, 1, 2 give about 0.08, 0.76 and 0.34 s. They need not be in time
            // order, as noise only adds. All times stay below 1.18 s, so the gain falls with time
            // but remains positive.
            double t = 0.08 + std::fmod(k * 0.6180339, 1.0) * 1.1;
            b->noise(t, 0.004, 0.55 * (1 - t / 1.4), 2500, 0, {0.0005, 0.004, 0, 0.006}, 0,
                     100 + k);
        }
        return b;
    }
    if (name == "boss_hurt") {
        auto b = oneShot(0.35);
        b->note(0, 0.12, 320, 140, tone(Wave::Square, {0.002, 0.1, 0.3, 0.1}, 0.4, 2000));
        b->noise(0, 0.05, 0.5, 100, 2500, {0.001, 0.05, 0, 0.05}, 0, 71);
        return b;
    }
    if (name == "boss_show") {
        auto b = oneShot(1.6);
        Voice brass = tone(Wave::Saw, {0.08, 0.3, 0.7, 0.3}, 0.16, 1400);
        brass.detune = 12;
        // Each tone bends up from a semitone below over its full 0.9 s. The second chord, three
        // semitones higher, enters at 0.9 s with the kick, just before the first lets go at 1.0 s.
        for (int m : {38, 45, 50}) b->note(0.1, 0.9, midiHz(m - 1), midiHz(m), brass);
        for (int m : {41, 48, 53}) b->note(0.9, 0.5, midiHz(m), midiHz(m), brass);
        // The roll grows from gain 0.15 to 0.37 and its last hit falls at 0.66 s, ahead of the
        // kick.
        for (int k = 0; k < 12; ++k) b->snare(k * 0.06, 0.15 + k * 0.02);
        b->kick(0.9, 0.8);
        return b;
    }
    if (name == "almostlevel") {
        // A sad "wah-wah" slide down.
        auto b = oneShot(1.8);
        Voice tb = tone(Wave::Saw, {0.03, 0.1, 0.8, 0.2}, 0.3, 1200);
        tb.vibratoHz = 6;
        tb.vibratoDepth = 0.2;
        const int notes[4] = {67, 66, 65, 64};
        // The notes step down a semitone every 0.32 s. Only the last is held, for 0.6 s, and bends
        // from 64 to 63; the others start and end on the same pitch.
        for (int k = 0; k < 4; ++k)
            b->note(k * 0.32, k == 3 ? 0.6 : 0.26, midiHz(notes[k]),
                    midiHz(notes[k] - (k == 3 ? 1 : 0)), tb);
        return b;
    }
    if (name == "relivenow") {
        auto b = oneShot(1.2);
        Voice v = tone(Wave::Square, {0.005, 0.1, 0.5, 0.1}, 0.2, 4000);
        arpeggio(*b, 0, 0.1, {67, 71, 74, 79, 74, 79, 83}, v, 0.09);
        b->note(0.72, 0.3, midiHz(86), midiHz(86),
                tone(Wave::Triangle, {0.01, 0.1, 0.7, 0.2}, 0.25));
        return b;
    }
    if (name == "firstRecord" || name == "newRecord") {
        bool first = name == "firstRecord";
        auto b = oneShot(first ? 1.8 : 1.5);
        Voice brass = tone(Wave::Saw, {0.02, 0.15, 0.7, 0.2}, 0.13, 3000);
        brass.detune = 10;
        const std::vector<std::vector<int>> chords =
            first ? std::vector<std::vector<int>>{{60, 64, 67},
                                                  {60, 64, 67},
                                                  {65, 69, 72},
                                                  {67, 71, 74},
                                                  {72, 76, 79}}
                  : std::vector<std::vector<int>>{
                        {62, 66, 69}, {64, 67, 71}, {67, 71, 74}, {74, 78, 81}};
        // Matched with chords by index, so each variant needs exactly as many times as chords.
        const std::vector<double> at = first ? std::vector<double>{0, 0.18, 0.36, 0.54, 0.8}
                                             : std::vector<double>{0, 0.15, 0.3, 0.5};
        for (size_t i = 0; i < chords.size(); ++i) {
            // The final chord rings for 0.6 s. The others last 0.14 s, shorter than the smallest
            // gap of 0.15 s, so each is released before the next begins.
            double len = i + 1 == chords.size() ? 0.6 : 0.14;
            for (int m : chords[i]) b->note(at[i], len, midiHz(m), midiHz(m), brass);
        }
        b->snare(at.back(), 0.2);
        b->kick(at.back(), 0.35);
        return b;
    }
    if (name == "crush") {
        auto b = oneShot(0.35);
        // Each burst lasts 0.05 s with its release but starts 0.03 s after the one before, so the
        // five run together into one grinding sound.
        for (int k = 0; k < 5; ++k)
            b->noise(k * 0.03, 0.02, 0.5, 300, 4000, {0.001, 0.03, 0, 0.03}, 0, 80 + k);
        b->note(0, 0.1, 180, 70, tone(Wave::Sine, {0.001, 0.12, 0, 0.08}, 0.5));
        return b;
    }
    if (name == "landing") {
        auto b = oneShot(0.25);
        b->note(0, 0.05, 220, 90, tone(Wave::Sine, {0.001, 0.1, 0, 0.08}, 0.7));
        b->noise(0, 0.02, 0.25, 200, 2000, {0.001, 0.03, 0, 0.03}, 0, 88);
        return b;
    }
    if (name == "level") {
        auto b = oneShot(1.1);
        Voice v = tone(Wave::Square, {0.004, 0.1, 0.5, 0.12}, 0.2, 4000);
        arpeggio(*b, 0, 0.12, {72, 76, 79}, v, 0.1);
        // One arpeggio step after the third note, at 3 * 0.12 = 0.36 s, the run lands on 84, with
        // 76 beneath it.
        b->note(0.36, 0.4, midiHz(84), midiHz(84), v);
        b->note(0.36, 0.4, midiHz(76), midiHz(76),
                tone(Wave::Triangle, {0.01, 0.1, 0.7, 0.2}, 0.2));
        return b;
    }
    if (name == "bullet") {
        auto b = oneShot(0.22);
        b->note(0, 0.1, 1600, 500, tone(Wave::Square, {0.001, 0.08, 0.2, 0.06}, 0.3, 5000));
        return b;
    }
    if (name == "lucky") {
        // The wheel turns about seven and a half times in 8 s with an exponential ease in and
        // out; one tick for every sector edge that passes the pointer.
        auto b = oneShot(8.2);
        // Maps time 0..1 to progress 0..1. Both halves meet at 0.5 in the middle. The curve alone
        // would give about 0.0005 at the start and fall as far short of 1 at the end, so the two
        // early returns pin the ends.
        auto ease = [](double t) {
            if (t <= 0) return 0.0;
            if (t >= 1) return 1.0;
            t *= 2;
            return t < 1 ? 0.5 * std::pow(2.0, 10 * (t - 1))
                         : 0.5 * (2 - std::pow(2.0, -10 * (t - 1)));
        };
        double total = 2520 + 180;
        int passed = 0;
        // Scans in steps of 1 ms and ticks whenever the count of 45-degree edges goes up. 2700
        // degrees make 60 edges: the first passes just after 2 s, the 30th at 4 s and the last at
        // 8 s exactly. Even at full speed edges are roughly 19 ms apart, so no step skips one.
        for (int i = 0; i <= 8000; ++i) {
            double t = i / 1000.0;
            int edges = static_cast<int>(ease(t / 8.0) * total / 45);
            if (edges > passed) {
                passed = edges;
                b->note(t, 0.01, 2400, 1800, tone(Wave::Sine, {0.0005, 0.02, 0, 0.02}, 0.5));
                b->noise(t, 0.003, 0.25, 3000, 0, {0.0005, 0.003, 0, 0.004}, 0, 200 + edges);
            }
        }
        Voice hum = tone(Wave::Triangle, {1.0, 1.0, 0.5, 1.0}, 0.08, 900);
        // 6.5 s plus a 1 s release lets the hum die away at 7.5 s, before the last tick.
        b->note(0, 6.5, 180, 120, hum);
        return b;
    }
    return nullptr;
}
}  // namespace

// These names have to match the ones makeSound sends to the Song functions; a new loop must be
// added in both places.
bool isLoop(const std::string& name) {
    return name == "music" || name == "home" || name == "winBg";
}

std::unique_ptr<Buffer> makeSound(const std::string& name) {
    if (name == "music") return gameMusic();
    if (name == "home") return homeMusic();
    if (name == "winBg") return overMusic();
    return effect(name);
}

}  // namespace snd
