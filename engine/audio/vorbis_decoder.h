#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Decoded samples before they become a clip: interleaved signed 16-bit PCM.
struct DecodedSound {
  int channels = 0;
  int frequency = 0;
  std::vector<int16_t> pcm;
};

// Ogg Vorbis through libvorbisfile, straight from memory.
namespace vorbis_decoder {

enum class Result {
  Decoded,
  NotVorbis,  // libvorbisfile found no Vorbis stream, and the bytes do not start as Ogg
  Refused,    // an Ogg stream that is damaged, cut short, or outside AudioClip's bounds
};

// Decodes the whole stream when libvorbisfile's own checks find one. Refused, with `error`
// set, when the stream is cut short, damaged anywhere, changes format between its chained
// parts, or is outside what a clip may be.
Result Decode(std::string_view bytes, DecodedSound& out, std::string& error);

}  // namespace vorbis_decoder
}  // namespace engine
