#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"

// Numbers a listener would notice, read from decoded clips: levels, clicks, harshness.
namespace sound_measure {

// One channel as floats in -1..1 (the mean of the channels when `channel` is -1).
inline std::vector<double> Channel(const engine::AudioClip& clip, int channel = -1) {
  const int channels = clip.channels();
  std::vector<double> out(static_cast<size_t>(clip.samples()));
  for (size_t i = 0; i < out.size(); ++i) {
    double sum = 0;
    for (int c = 0; c < channels; ++c) {
      if (channel < 0 || c == channel) sum += clip.pcm()[i * channels + c];
    }
    out[i] = sum / (channel < 0 ? channels : 1) / 32768.0;
  }
  return out;
}

inline double Peak(const std::vector<double>& samples) {
  double peak = 0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

inline double Rms(const std::vector<double>& samples, size_t from = 0, size_t count = SIZE_MAX) {
  size_t end = std::min(samples.size(), count == SIZE_MAX ? samples.size() : from + count);
  if (end <= from) return 0;
  double sum = 0;
  for (size_t i = from; i < end; ++i) sum += samples[i] * samples[i];
  return std::sqrt(sum / static_cast<double>(end - from));
}

inline double Decibels(double level) { return 20 * std::log10(std::max(level, 1e-9)); }

// The sizes of the steps from each sample to the next, sorted; `quantile` 0.99 answers the
// step that 99 % of the steps stay under.
inline double StepQuantile(const std::vector<double>& samples, double quantile) {
  std::vector<double> steps;
  for (size_t i = 1; i < samples.size(); ++i) steps.push_back(std::abs(samples[i] - samples[i - 1]));
  if (steps.empty()) return 0;
  size_t at = std::min(steps.size() - 1, static_cast<size_t>(quantile * static_cast<double>(steps.size())));
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(at), steps.end());
  return steps[at];
}

inline void Fft(std::vector<std::complex<double>>& data) {
  const size_t n = data.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  for (size_t length = 2; length <= n; length <<= 1) {
    double angle = -2 * M_PI / static_cast<double>(length);
    std::complex<double> unit(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += length) {
      std::complex<double> w(1);
      for (size_t k = 0; k < length / 2; ++k) {
        std::complex<double> even = data[i + k];
        std::complex<double> odd = data[i + k + length / 2] * w;
        data[i + k] = even + odd;
        data[i + k + length / 2] = even - odd;
        w *= unit;
      }
    }
  }
}

// The part of the clip's energy above `hertz`, over Hann-windowed frames of 2048 samples.
inline double EnergyAbove(const std::vector<double>& samples, int rate, double hertz) {
  const size_t frame = 2048;
  double above = 0;
  double total = 0;
  for (size_t start = 0; start + frame <= std::max(samples.size(), frame); start += frame / 2) {
    std::vector<std::complex<double>> data(frame);
    for (size_t i = 0; i < frame; ++i) {
      double window = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / (frame - 1));
      data[i] = start + i < samples.size() ? samples[start + i] * window : 0.0;
    }
    Fft(data);
    for (size_t k = 1; k < frame / 2; ++k) {
      double energy = std::norm(data[k]);
      total += energy;
      if (static_cast<double>(k) * rate / frame > hertz) above += energy;
    }
  }
  return total > 0 ? above / total : 0;
}

}  // namespace sound_measure
