// Sound files as the clip loader sees them: WAV (SDL's loader) or Ogg Vorbis (libvorbisfile),
// chosen by the decoders' own checks. Damaged input must be refused, never crash, leak or
// make a clip outside the engine's bounds.
#include <ogg/ogg.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace {

// A mutated Ogg page almost always fails its checksum, and the decoder then never sees the
// mutation. Every whole page gets a fresh checksum, so the fuzzer reaches the Vorbis headers
// and packets; the page checks themselves are fuzzed by the inputs left as they came.
std::string WithFreshChecksums(std::string_view input) {
  std::string bytes(input);
  for (size_t at = 0; at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0;) {
    size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    if (at + 27 + segments > bytes.size()) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(bytes[at + 27 + i]);
    if (at + 27 + segments + body > bytes.size()) break;
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    ogg_page page{data + at, static_cast<long>(27 + segments), data + at + 27 + segments, static_cast<long>(body)};
    ogg_page_checksum_set(&page);
    at += 27 + segments + body;
  }
  return bytes;
}

void Check(std::string_view bytes) {
  std::string error;
  auto clip = engine::AudioClip::Decode("fuzz", bytes, &error);
  if (!clip) {
    if (error.empty()) std::abort();  // a refusal always says why
    return;
  }
  if (clip->channels() < 1 || clip->channels() > engine::AudioClip::kMaxChannels) std::abort();
  if (clip->frequency() < engine::AudioClip::kMinFrequency || clip->frequency() > engine::AudioClip::kMaxFrequency) std::abort();
  if (clip->pcm().size() > engine::AudioClip::kMaxSamples) std::abort();
  if (clip->pcm().size() % static_cast<size_t>(clip->channels()) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Check(input);
  if (input.substr(0, 4) == "OggS") Check(WithFreshChecksums(input));
  return 0;
}
