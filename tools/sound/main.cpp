// zelvora_sound: synthesises one sound of the game as a WAV file for the MP3 encoder.
//
//   zelvora_sound NAME OUT.wav      (NAME is the file name without ".mp3")
#include <cmath>
#include <cstdio>
#include <string>

#include "SoundBook.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelvora_sound NAME OUT.wav\n");
        return 2;
    }
    std::string name = argv[1];
    auto sound = snd::makeSound(name);
    if (!sound) {
        std::fprintf(stderr, "zelvora_sound: no recipe for \"%s\"\n", name.c_str());
        return 1;
    }
    if (snd::isLoop(name)) {
        // A loop is continuous across its seam by construction; it starts at a quiet sample so
        // that the very first and last samples are near zero too.
        sound->rotateToZeroCrossing(400);
    } else {
        sound->fadeEnds(0.001, 0.02);
    }
    double peak = sound->peak();
    if (peak <= 0) {
        std::fprintf(stderr, "zelvora_sound: \"%s\" came out silent\n", name.c_str());
        return 1;
    }
    // A gentle soft knee lifts the body of a sound against its few loudest transients (a kick,
    // a bang), so quiet and loud sounds sit closer together. It is memoryless, so a loop stays
    // continuous across its seam.
    sound->scale(1.0 / peak);
    sound->softKnee(0.6);
    // -3 dBFS before encoding leaves room for the MP3 codec's overshoot (up to 1.5 dB on the
    // sharpest clicks), keeping the decoded peak below -1 dBFS.
    sound->scale(std::pow(10.0, -3.0 / 20) / sound->peak());
    if (!sound->writeWav(argv[2])) {
        std::fprintf(stderr, "zelvora_sound: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
