/*
 * Writes one fixed particle description as an XML property list to the path it is given. The
 * real-valued settings sit in a table that a loop turns into entries, while integers and strings
 * are written by hand around it because they need other element types. The whole text is built in
 * memory before the file is opened, and no outside input is read, so each run produces the same
 * content.
 */
#include "ParticleFile.h"

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace art {

bool writeBossParticles(const std::string& path) {
    // Numbers as the format keeps them: reals for everything but counts and blend factors.
    const std::vector<std::pair<const char*, double>> reals = {
        {"angle", 90},
        {"angleVariance", 180},
        {"duration", 0.2},
        {"emitterType", 0},
        {"emissionRate", 240},
        {"finishColorAlpha", 0},
        {"finishColorBlue", 0.2},
        {"finishColorGreen", 0.45},
        {"finishColorRed", 1},
        {"finishColorVarianceAlpha", 0},
        {"finishColorVarianceBlue", 0.1},
        {"finishColorVarianceGreen", 0.1},
        {"finishColorVarianceRed", 0},
        {"finishParticleSize", 12},
        {"finishParticleSizeVariance", 6},
        {"gravityx", 0},
        {"gravityy", -420},
        {"maxRadius", 0},
        {"maxRadiusVariance", 0},
        {"minRadius", 0},
        {"minRadiusVariance", 0},
        {"particleLifespan", 0.9},
        {"particleLifespanVariance", 0.3},
        {"radialAccelVariance", 0},
        {"radialAcceleration", -60},
        {"rotatePerSecond", 0},
        {"rotatePerSecondVariance", 0},
        {"rotationEnd", 360},
        {"rotationEndVariance", 180},
        {"rotationStart", 0},
        {"rotationStartVariance", 180},
        {"sourcePositionVariancex", 24},
        {"sourcePositionVariancey", 24},
        {"sourcePositionx", 0},
        {"sourcePositiony", 0},
        {"speed", 300},
        {"speedVariance", 90},
        {"startColorAlpha", 1},
        {"startColorBlue", 0.35},
        {"startColorGreen", 0.9},
        {"startColorRed", 1},
        {"startColorVarianceAlpha", 0},
        {"startColorVarianceBlue", 0.3},
        {"startColorVarianceGreen", 0.1},
        {"startColorVarianceRed", 0},
        {"startParticleSize", 34},
        {"startParticleSizeVariance", 12},
        {"tangentialAccelVariance", 40},
        {"tangentialAcceleration", 0},
    };
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    x << "    <key>blendFuncDestination</key>\n    <integer>1</integer>\n";
    x << "    <key>blendFuncSource</key>\n    <integer>770</integer>\n";
    x << "    <key>configName</key>\n    <string>bossBomb</string>\n";
    // Emission of 240 a second for 0.2 seconds makes 48 stars. The shortest life is 0.9 - 0.3 =
    // 0.6 seconds, longer than the emission, so all 48 can be alive together and a lower cap would
    // cut the burst. Keep the three values in step.
    x << "    <key>maxParticles</key>\n    <integer>48</integer>\n";
    // A whole number such as 90 prints without a decimal point; the element name, not the digits,
    // marks it as real.
    for (const auto& kv : reals)
        x << "    <key>" << kv.first << "</key>\n    <real>" << kv.second << "</real>\n";
    x << "    <key>textureFileName</key>\n    <string>particle_star.png</string>\n";
    x << "</dict>\n</plist>\n";
    std::ofstream out(path, std::ios::binary);
    out << x.str();
    // A file that could not be opened leaves the stream failed, so this also covers a bad path.
    return static_cast<bool>(out);
}

}  // namespace art
