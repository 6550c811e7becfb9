#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/sound_recipe.h"
#include "tools/sound_synth.h"

namespace {

TEST(SoundRecipe, NoteNames) {
  const std::vector<std::pair<std::string, int>> good = {
      {"C4", 60}, {"A4", 69}, {"C#4", 61}, {"Db4", 61}, {"Bb3", 58}, {"F#5", 78}, {"C0", 12}, {"G8", 115}, {"e2", 40}};
  for (const auto& [name, midi] : good) EXPECT_EQ(baker::ParseNoteName(name), midi) << name;
  for (const char* bad : {"H4", "C", "C9", "C-1", "Cb", "4", "C#", "C4#", "", "Cx4"}) {
    EXPECT_EQ(baker::ParseNoteName(bad), std::nullopt) << bad;
  }
}

TEST(SoundRecipe, Keys) {
  EXPECT_EQ(baker::ParseKey("C major"), 0);
  EXPECT_EQ(baker::ParseKey("Eb major"), 3);
  EXPECT_EQ(baker::ParseKey("D minor"), 2);
  EXPECT_EQ(baker::ParseKey("Cb major"), 11);
  for (const char* bad : {"C", "C dorian", "H major", "Cmajor", "C4 major"}) EXPECT_EQ(baker::ParseKey(bad), std::nullopt) << bad;
}

TEST(SoundRecipe, NoteLinesCarryLengthsAndReadChordsRestsAndVelocities) {
  std::string error;
  auto notes = baker::ParseNotes("| C4:0.5 E4 r:1 G4+B4+D5:1/3@0.7 x x | F4:3 |", 3, error);
  ASSERT_TRUE(notes) << error;
  struct Expected {
    double start;
    double length;
    std::vector<int> pitches;
    double velocity;
  };
  const std::vector<Expected> expected = {{0, 0.5, {60}, 1},         {0.5, 0.5, {64}, 1},      {1, 1, {}, 1},
                                          {2, 1.0 / 3, {67, 71, 74}, 0.7}, {2 + 1.0 / 3, 1.0 / 3, {60}, 1},
                                          {2 + 2.0 / 3, 1.0 / 3, {60}, 1}, {3, 3, {65}, 1}};
  ASSERT_EQ(notes->size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR((*notes)[i].start, expected[i].start, 1e-9);
    EXPECT_NEAR((*notes)[i].length, expected[i].length, 1e-9);
    EXPECT_EQ((*notes)[i].pitches, expected[i].pitches);
    EXPECT_DOUBLE_EQ((*notes)[i].velocity, expected[i].velocity);
  }
}

TEST(SoundRecipe, BadNoteTokensAreNamed) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C4:1 D4:0", "token 2 'D4:0': the length"},
      {"C4:half", "token 1 'C4:half': the length"},
      {"C4:1/0", "token 1 'C4:1/0': the length"},
      {"C4@3", "token 1 'C4@3': the velocity"},
      {"C4+ D4", "token 1 'C4+': '' is not a note name"},
      {"C4:3 |", "token 2 '|': the bar line falls at beat 3"},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(baker::ParseNotes(text, 4, error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
  }
}

// One held note, alone, no effects.
baker::SoundRecipe OneNote(baker::Waveform wave, const std::string& note, double seconds = 1.0) {
  baker::SoundRecipe recipe;
  recipe.name = "test";
  recipe.tempo = 60 / seconds;
  baker::Instrument instrument;
  instrument.wave = wave;
  instrument.envelope = {0.005, 0.1, 0.9, 0.05};
  instrument.ring = 1.0;
  recipe.instruments["voice"] = instrument;
  baker::SoundPart part;
  part.instrument = "voice";
  part.notes.push_back({0, 1, {*baker::ParseNoteName(note)}, 1});
  part.beats = 1;
  recipe.parts.push_back(part);
  return recipe;
}

std::vector<double> Samples(const baker::RenderedSound& sound) {
  std::vector<double> out;
  for (int16_t s : sound.pcm) out.push_back(s / 32768.0);
  return out;
}

// The fundamental by autocorrelation over `count` samples from `from`, searched around
// the expected period and refined between lags.
double MeasuredFrequency(const std::vector<double>& x, size_t from, size_t count, double rate, double expected) {
  double period = rate / expected;
  auto correlation = [&](int lag) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += x[i] * x[i + static_cast<size_t>(lag)];
    return sum;
  };
  int best = 0;
  double bestValue = -1e300;
  for (int lag = static_cast<int>(period * 0.8); lag <= static_cast<int>(period * 1.2) + 1; ++lag) {
    double value = correlation(lag);
    if (value > bestValue) {
      bestValue = value;
      best = lag;
    }
  }
  double before = correlation(best - 1);
  double after = correlation(best + 1);
  double shift = 0.5 * (before - after) / (before - 2 * bestValue + after);
  return rate / (best + shift);
}

TEST(SoundSynth, EveryWaveformPlaysInTune) {
  struct Case {
    baker::Waveform wave;
    const char* note;
    double hertz;
  };
  const std::vector<Case> cases = {{baker::Waveform::Sine, "A4", 440},         {baker::Waveform::Triangle, "A4", 440},
                                   {baker::Waveform::SoftSquare, "A3", 220},   {baker::Waveform::Bell, "A4", 440},
                                   {baker::Waveform::Pluck, "A2", 110},        {baker::Waveform::Pluck, "A4", 440},
                                   {baker::Waveform::Pluck, "C6", 1046.502}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note + std::string(" wave ") + std::to_string(static_cast<int>(c.wave)));
    auto recipe = OneNote(c.wave, c.note);
    recipe.instruments["voice"].ratio = 2;  // a harmonic bell; the default 3.5 rings like a real, inharmonic one
    auto sound = baker::RenderSound(recipe);
    auto x = Samples(sound);
    ASSERT_GT(x.size(), 9000u);
    double measured = MeasuredFrequency(x, 4000, 4000, sound.sampleRate, c.hertz);
    // 0.3 % is about 5 cents: out of tune by less than a listener notices.
    EXPECT_NEAR(measured / c.hertz, 1.0, 0.003) << measured << " Hz";
  }
}

TEST(SoundSynth, HighAndLowStringsRingForTheirRingTime) {
  for (const char* note : {"A2", "A4", "A5"}) {
    SCOPED_TRACE(note);
    auto recipe = OneNote(baker::Waveform::Pluck, note, 2.0);
    recipe.instruments["voice"].envelope = {0.005, 0.0, 1.0, 0.05};
    recipe.instruments["voice"].ring = 1.0;
    auto sound = baker::RenderSound(recipe);
    auto x = Samples(sound);
    auto level = [&](double at) {
      size_t from = static_cast<size_t>(at * sound.sampleRate);
      double sum = 0;
      for (size_t i = from; i < from + 2205; ++i) sum += x[i] * x[i];
      return 10 * std::log10(sum / 2205);
    };
    // 60 dB a second: from 0.2 s to 0.7 s the string fades by about 30 dB.
    EXPECT_NEAR(level(0.2) - level(0.7), 30, 6);
  }
}

TEST(SoundSynth, NoiseIsTheSameEachRenderButDiffersFromNoteToNote) {
  auto recipe = OneNote(baker::Waveform::Noise, "C4", 0.2);
  recipe.parts[0].notes.push_back({1, 1, {60}, 1});
  recipe.parts[0].beats = 2;
  auto first = baker::RenderSound(recipe);
  auto second = baker::RenderSound(recipe);
  EXPECT_EQ(first.pcm, second.pcm);
  const size_t half = static_cast<size_t>(0.2 * first.sampleRate);
  ASSERT_GT(first.pcm.size(), 2 * half);
  std::vector<int16_t> one(first.pcm.begin() + 200, first.pcm.begin() + 400);
  std::vector<int16_t> two(first.pcm.begin() + static_cast<long>(half) + 200, first.pcm.begin() + static_cast<long>(half) + 400);
  EXPECT_NE(one, two) << "two hits of a drum must not be the same sample";
}

}  // namespace
