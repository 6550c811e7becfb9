#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Writes small RIFF/WAVE files for the audio tests.
namespace wav_file {

inline void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

// `data` holds the sample bytes as they go in the file; formatTag 1 is PCM, 3 is IEEE float.
inline std::string Bytes(int channels, int frequency, int bitsPerSample, const std::string& data, uint16_t formatTag = 1) {
  std::string out = "RIFF";
  PutU32(out, static_cast<uint32_t>(36 + data.size()));
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, formatTag);
  PutU16(out, static_cast<uint16_t>(channels));
  PutU32(out, static_cast<uint32_t>(frequency));
  uint32_t blockAlign = static_cast<uint32_t>(channels * bitsPerSample / 8);
  PutU32(out, static_cast<uint32_t>(frequency) * blockAlign);
  PutU16(out, static_cast<uint16_t>(blockAlign));
  PutU16(out, static_cast<uint16_t>(bitsPerSample));
  out += "data";
  PutU32(out, static_cast<uint32_t>(data.size()));
  out += data;
  return out;
}

inline std::string Pcm16(int channels, int frequency, const std::vector<int16_t>& interleaved) {
  std::string data;
  for (int16_t s : interleaved) PutU16(data, static_cast<uint16_t>(s));
  return Bytes(channels, frequency, 16, data);
}

// A quiet 16-bit mono sine of `seconds` at `frequency` samples per second.
inline std::string Tone(double seconds, int frequency = 8000, double hertz = 440.0) {
  std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * frequency)));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * hertz * static_cast<double>(i) / frequency)));
  return Pcm16(1, frequency, samples);
}

inline void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace wav_file
