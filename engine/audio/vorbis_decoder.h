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

// True when libvorbisfile reads the bytes' first headers as an Ogg Vorbis stream.
bool IsVorbis(std::string_view bytes);

// Decodes the whole stream. False, with `error` set, when the stream is cut short, damaged
// anywhere, changes format between its chained parts, or is outside what a clip may be
// (AudioClip's bounds).
bool Decode(std::string_view bytes, DecodedSound& out, std::string& error);

}  // namespace vorbis_decoder
}  // namespace engine
