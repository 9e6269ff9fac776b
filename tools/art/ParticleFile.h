// Writes the boss's hit burst in the standard .plist particle format.
#pragma once

#include <string>

namespace art {

// A short gravity-mode burst of golden stars flying out and falling; textureFileName names
// "particle_star.png", which is shipped beside the description.
bool writeBossParticles(const std::string& path);

}  // namespace art
