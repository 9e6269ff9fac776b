// Every sound of the game, synthesised from its recipe.
#pragma once

#include <memory>
#include <string>

#include "Synth.h"

namespace snd {

// The three music loops are stereo and wrap seamlessly; everything else is a one-shot effect.
bool isLoop(const std::string& name);
// Renders the named sound (file name without ".mp3"), or null for an unknown name.
std::unique_ptr<Buffer> makeSound(const std::string& name);

}  // namespace snd
