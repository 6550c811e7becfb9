#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sound_recipe.h"

namespace baker {

// Interleaved signed 16-bit samples.
struct RenderedSound {
  int sampleRate = 22050;
  int channels = 1;
  std::vector<int16_t> pcm;
  double gain = 0;  // the scale the mix was given to reach the recipe's peak; 0 for silence

  int frames() const { return channels > 0 ? static_cast<int>(pcm.size()) / channels : 0; }
};

// Plays a recipe into PCM. Deterministic: the same recipe gives the same samples (noise
// comes from generators seeded by the note's place in the recipe).
//
// A loop is exactly its bars long; notes, echoes and reverb that ring past its end are
// folded into its start, as they sound when the clip repeats, so the seam does not click.
// A one-shot ends after its last note has rung out (at most `tail` seconds of effects)
// with a short fade to silence. The mix is scaled so that its loudest sample is `peak`.
RenderedSound RenderSound(const SoundRecipe& recipe);

// A RIFF/WAVE file with 16-bit PCM, little-endian.
std::vector<uint8_t> EncodeWav(const RenderedSound& sound);

}  // namespace baker
