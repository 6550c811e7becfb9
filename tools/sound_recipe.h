#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace baker {

enum class Waveform { Sine, Triangle, SoftSquare, Pluck, Bell, Noise, Jingle };

// Seconds, except `sustain`, a level 0..1. Every stage ends exactly at its time, so a note
// fades to true silence and never clicks.
struct Envelope {
  double attack = 0.005;
  double decay = 0.2;
  double sustain = 0.7;
  double release = 0.15;
};

struct Instrument {
  Waveform wave = Waveform::Sine;
  Envelope envelope;
  double volume = 1;
  double gate = 1;            // part of the written note length held before the release
  double lowpass = 0;         // Hz, 0 = open
  double highpass = 0;        // Hz, 0 = open
  double detune = 0;          // cents between two voices of one note, 0 = one voice
  double vibratoRate = 0;     // Hz
  double vibratoDepth = 0;    // cents
  double glide = 0;           // semitones above the note at its start
  double glideTime = 0.05;    // seconds to reach the note
  double ratio = 3.5;         // bell: modulator frequency over carrier frequency
  double index = 2;           // bell: modulation depth at the start of the note
  double ring = 1.5;          // pluck: seconds the string takes to fade by 60 dB
};

struct Note {
  double start = 0;   // beats
  double length = 1;  // beats
  std::vector<int> pitches;  // MIDI numbers, "C4" = 60; empty for a rest
  double velocity = 1;
};

struct SoundPart {
  std::string instrument;
  double volume = 1;
  double pan = 0;  // -1 left .. 1 right
  int transpose = 0;
  std::vector<Note> notes;
  double beats = 0;  // written length of `notes`
};

struct Echo {
  double beats = 0.75;
  double feedback = 0;
  double mix = 0;
};

struct Reverb {
  double size = 0.5;  // 0..0.95, the room's tail
  double mix = 0;
};

// One clip: what the baker plays into "Sounds/<folder>/<name>.wav".
struct SoundRecipe {
  std::string name;
  bool loop = false;
  double tempo = 120;  // beats per minute
  int beatsPerBar = 4;
  int bars = 0;  // loops only: the loop length
  std::string key;
  double swing = 0.5;  // where the second eighth of a beat falls: 0.5 straight, 0.66 shuffle
  int sampleRate = 22050;
  int channels = 1;
  double peak = 0.6;      // loudest sample after mixing, as a part of full scale
  double lowpass = 0;     // Hz on the final mix, 0 = open
  double tail = 1.5;      // one-shots: most seconds the echo and reverb may ring after the last note
  Echo echo;
  Reverb reverb;
  std::map<std::string, Instrument> instruments;
  std::vector<SoundPart> parts;

  double SecondsPerBeat() const { return 60.0 / tempo; }
  double LoopBeats() const { return static_cast<double>(bars) * beatsPerBar; }
};

// "C4" = 60, "A4" = 69, "F#5", "Bb3"; nullopt for anything else.
std::optional<int> ParseNoteName(std::string_view name);

// "F major", "A minor"; the tonic's pitch class 0..11, nullopt for anything else.
std::optional<int> ParseKey(std::string_view key);

// A written line of notes: tokens "PITCH[:LENGTH][@VELOCITY]" separated by spaces, where
// PITCH is a note name, a chord "C4+E4+G4", "x" (a hit at C4, for drums) or "r" (a rest),
// LENGTH is in beats ("0.5", "1/3"; the previous note's when left out) and "|" marks a bar
// line, which must fall on a bar. Nullopt with `error` naming the token when a token is bad.
std::optional<std::vector<Note>> ParseNotes(std::string_view text, int beatsPerBar, std::string& error);

// A recipe from its JSON text. Nullopt with `error` set to "<entry>: <problem>" (the entry as
// "parts[2].notes") when anything is wrong; unknown members are errors, so typos show.
std::optional<SoundRecipe> ParseSoundRecipe(std::string_view json, std::string& error);

}  // namespace baker
