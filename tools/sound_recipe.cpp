/*
 * Turns the JSON text of a sound recipe into a SoundRecipe whose values lie within fixed ranges,
 * or into one error string naming the entry at fault. The top-level object is read first, then the
 * instruments, then the parts, because a part is checked against the instruments, the bar length
 * and the loop length already stored in the recipe. Reading goes through a reader whose first
 * failure turns later reads into no-ops, so callers list their reads and test ok() once at the
 * end. Absent members keep the defaults of the structs.
 */
#include "tools/sound_recipe.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <set>

namespace baker {
namespace {

using Json = nlohmann::json;

constexpr int kLetterSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G

// The pitch class of "C", "F#", "Bb"; `rest` gets what follows the name.
std::optional<int> ParsePitchClass(std::string_view text, std::string_view& rest) {
  if (text.empty()) return std::nullopt;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kLetterSemitones[letter - 'A'];
  size_t at = 1;
  if (at < text.size() && (text[at] == '#' || text[at] == 'b')) {
    semitone += text[at] == '#' ? 1 : -1;
    ++at;
  }
  // Set only on success, so callers must test the result before they look at `rest`.
  rest = text.substr(at);
  // Not folded into 0..11: "Cb" gives -1 and "B#" gives 12. ParseNoteName relies on this to cross
  // the octave, while ParseKey folds the value itself.
  return semitone;
}

// Reads a plain number or a fraction, calling itself for both sides of the slash: "1/3" gives
// 0.333. An empty side, as in "/3", fails through the empty check, and so does a zero divisor.
std::optional<double> ParseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    auto top = ParseNumber(text.substr(0, slash));
    auto bottom = ParseNumber(text.substr(slash + 1));
    if (!top || !bottom || *bottom == 0) return std::nullopt;
    return *top / *bottom;
  }
  double value = 0;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be the end of the text, or "2x" would pass as 2. from_chars also accepts "inf"
  // and "nan", which the finite test turns away.
  if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Six significant digits without trailing zeros: 4 gives "4" and 1/3 gives "0.333333". The range
// errors of ObjectReader use it too, for values that are not beats.
std::string FormatBeats(double beats) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", beats);
  return text;
}

// Reads one JSON object member by member and remembers which it has seen, so that the
// members left over (typos, mostly) can be reported.
class ObjectReader {
 public:
  // Keeps references to the object and the error string, so both must outlive the reader. A value
  // that is not an object fails here, and the later reads then do nothing.
  ObjectReader(const Json& object, std::string where, std::string& error)
      : m_object(object), m_where(std::move(where)), m_error(error) {
    if (!object.is_object()) Fail(m_where, "must be an object");
  }

  bool ok() const { return m_ok; }

  // An absent member leaves `value` as the caller set it, which is how defaults survive. `value`
  // is written only after the type and the inclusive range have been checked.
  void Number(const char* name, double& value, double low, double high) {
    const Json* member = Find(name);
    if (!member) return;
    if (!member->is_number()) return Fail(Path(name), "must be a number");
    double read = member->get<double>();
    if (!(read >= low && read <= high)) {
      return Fail(Path(name), FormatBeats(read) + " is outside " + FormatBeats(low) + ".." + FormatBeats(high));
    }
    value = read;
  }

  // Goes through Number with a double copy, so 4.0 is accepted and 4.5 is not. The range check has
  // run before the cast, so the cast can't overflow, and after a failed or absent read the copy
  // still holds the old value.
  void Integer(const char* name, int& value, int low, int high) {
    double read = value;
    Number(name, read, low, high);
    if (m_ok && read != std::floor(read)) return Fail(Path(name), "must be a whole number");
    value = static_cast<int>(read);
  }

  void Bool(const char* name, bool& value) {
    const Json* member = Find(name);
    if (!member) return;
    if (!member->is_boolean()) return Fail(Path(name), "must be true or false");
    value = member->get<bool>();
  }

  void Text(const char* name, std::string& value) {
    const Json* member = Find(name);
    if (!member) return;
    if (!member->is_string()) return Fail(Path(name), "must be text");
    value = member->get<std::string>();
  }

  // Text given as one string or as a list of strings (lines), joined with spaces.
  void Lines(const char* name, std::string& value) {
    const Json* member = Find(name);
    if (!member) return;
    if (member->is_string()) {
      value = member->get<std::string>();
      return;
    }
    if (!member->is_array()) return Fail(Path(name), "must be text or a list of texts");
    // An empty list therefore leaves an empty text, which ReadPart later reports as having no
    // notes.
    value.clear();
    for (const Json& line : *member) {
      if (!line.is_string()) return Fail(Path(name), "must be text or a list of texts");
      // The space keeps the last token of one line apart from the first token of the next.
      value += line.get<std::string>() + " ";
    }
  }

  // Hands out the raw value for members with a structure of their own, and marks the name as seen
  // so that Finish accepts it. Null when the member is absent or the reader has already failed.
  const Json* Member(const char* name) { return Find(name); }

  // Checks presence only and doesn't mark the name as seen; a read of the same name must still
  // follow or Finish will reject it.
  void Require(const char* name) {
    if (m_ok && !m_object.contains(name)) Fail(Path(name), "is missing");
  }

  // Fails on the first member nobody asked for.
  void Finish() {
    // Must run after all reads, since the set of known names is whatever Find was asked for. Json
    // keeps members sorted by name, so the one reported is the first by name, not by place in the
    // text.
    if (!m_ok) return;
    for (auto it = m_object.begin(); it != m_object.end(); ++it) {
      if (!m_seen.count(it.key())) return Fail(Path(it.key()), "is not a recipe member");
    }
  }

  std::string Path(const std::string& name) const { return m_where.empty() ? name : m_where + "." + name; }

  void Fail(const std::string& where, const std::string& problem) {
    // The first problem wins; later ones would otherwise overwrite the message.
    if (!m_ok) return;
    m_ok = false;
    m_error = where + ": " + problem;
  }

 private:
  // Every lookup passes here so that m_seen stays complete. The pointer returned points into the
  // caller's JSON and lives only as long as that does.
  const Json* Find(const char* name) {
    m_seen.insert(name);
    if (!m_ok) return nullptr;
    auto it = m_object.find(name);
    return it == m_object.end() ? nullptr : &*it;
  }

  const Json& m_object;
  std::string m_where;
  std::string& m_error;
  std::set<std::string> m_seen;
  bool m_ok = true;
};

// The match is exact, including case. The error text in ReadInstrument lists the same names, so a
// new waveform has to be added in both places.
std::optional<Waveform> WaveformNamed(const std::string& name) {
  static const std::map<std::string, Waveform> kNames = {
      {"sine", Waveform::Sine},   {"triangle", Waveform::Triangle}, {"softSquare", Waveform::SoftSquare},
      {"pluck", Waveform::Pluck}, {"bell", Waveform::Bell},         {"noise", Waveform::Noise},
      {"jingle", Waveform::Jingle}};
  auto it = kNames.find(name);
  if (it == kNames.end()) return std::nullopt;
  return it->second;
}

bool ReadInstrument(const Json& json, const std::string& where, Instrument& instrument, std::string& error) {
  ObjectReader reader(json, where, error);
  // The default goes through the same lookup as a written name, so an instrument without "wave" is
  // a sine.
  std::string wave = "sine";
  reader.Text("wave", wave);
  if (reader.ok()) {
    auto waveform = WaveformNamed(wave);
    if (!waveform) {
      reader.Fail(reader.Path("wave"),
                  "'" + wave + "' is not one of sine, triangle, softSquare, pluck, bell, noise, jingle");
    } else {
      instrument.wave = *waveform;
    }
  }
  reader.Number("attack", instrument.envelope.attack, 0.001, 10);
  reader.Number("decay", instrument.envelope.decay, 0, 10);
  reader.Number("sustain", instrument.envelope.sustain, 0, 1);
  reader.Number("release", instrument.envelope.release, 0.005, 10);
  reader.Number("volume", instrument.volume, 0, 4);
  // Above 1 the note is held past its written length and overlaps the next one.
  reader.Number("gate", instrument.gate, 0.05, 4);
  reader.Number("lowpass", instrument.lowpass, 0, 20000);
  reader.Number("highpass", instrument.highpass, 0, 20000);
  reader.Number("detune", instrument.detune, 0, 100);
  reader.Number("vibratoRate", instrument.vibratoRate, 0, 20);
  reader.Number("vibratoDepth", instrument.vibratoDepth, 0, 200);
  reader.Number("glide", instrument.glide, -48, 48);
  reader.Number("glideTime", instrument.glideTime, 0.001, 4);
  reader.Number("ratio", instrument.ratio, 0.1, 16);
  reader.Number("index", instrument.index, 0, 20);
  // The lower limit also keeps RenderPluck from dividing by zero, as it divides by the ring time.
  reader.Number("ring", instrument.ring, 0.05, 20);
  reader.Finish();
  return reader.ok();
}

// Needs `recipe` with its instruments, beatsPerBar, loop and bars already filled in. On failure
// `part` may be half filled and must be dropped.
bool ReadPart(const Json& json, const std::string& where, const SoundRecipe& recipe, SoundPart& part,
              std::string& error) {
  ObjectReader reader(json, where, error);
  reader.Require("instrument");
  reader.Require("notes");
  reader.Text("instrument", part.instrument);
  reader.Number("volume", part.volume, 0, 4);
  reader.Number("pan", part.pan, -1, 1);
  reader.Integer("transpose", part.transpose, -48, 48);
  std::string notes;
  reader.Lines("notes", notes);
  reader.Finish();
  if (!reader.ok()) return false;
  if (!recipe.instruments.count(part.instrument)) {
    error = where + ".instrument: '" + part.instrument + "' is not one of the recipe's instruments";
    return false;
  }
  std::string notesError;
  auto parsed = ParseNotes(notes, recipe.beatsPerBar, notesError);
  if (!parsed) {
    error = where + ".notes: " + notesError;
    return false;
  }
  part.notes = std::move(*parsed);
  // Notes follow one another without gaps, so the end of the last is the written length. Rests are
  // stored as notes too, so a closing rest counts.
  part.beats = part.notes.empty() ? 0 : part.notes.back().start + part.notes.back().length;
  // Also protects the division by part.beats below and the one in RenderSound.
  if (part.beats <= 0) {
    error = where + ".notes: no notes";
    return false;
  }
  if (recipe.loop) {
    double loop = recipe.LoopBeats();
    // With 4 bars of 4 beats the loop has 16 beats: a part of 8 repeats 2 times and passes, one of
    // 6 gives 2.667 and is rejected. The tolerances absorb rounding from lengths such as 1/3, and
    // RenderSound rounds the same ratio to get its repeat count.
    double repeats = loop / part.beats;
    if (part.beats > loop + 1e-9 || std::abs(repeats - std::round(repeats)) > 1e-6) {
      error = where + ".notes: " + FormatBeats(part.beats) + " beats do not fill the loop of " + FormatBeats(loop) +
              " beats a whole number of times";
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<int> ParseNoteName(std::string_view name) {
  std::string_view rest;
  auto pitchClass = ParsePitchClass(name, rest);
  if (!pitchClass || rest.empty()) return std::nullopt;
  int octave = 0;
  auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), octave);
  if (failure != std::errc() || end != rest.data() + rest.size() || octave < 0 || octave > 8) return std::nullopt;
  // "Bb3" gives 12 * 4 + 10 = 58. The unfolded pitch class makes "Cb4" 60 - 1 = 59, the same as
  // "B3".
  return 12 * (octave + 1) + *pitchClass;
}

std::optional<int> ParseKey(std::string_view key) {
  size_t space = key.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  std::string_view rest;
  auto tonic = ParsePitchClass(key.substr(0, space), rest);
  std::string_view mode = key.substr(space + 1);
  if (!tonic || !rest.empty() || (mode != "major" && mode != "minor")) return std::nullopt;
  // Folds the two values outside the octave: "Cb" goes from -1 to 11 and "B#" from 12 to 0.
  return (*tonic + 12) % 12;
}

std::optional<std::vector<Note>> ParseNotes(std::string_view text, int beatsPerBar, std::string& error) {
  std::vector<Note> notes;
  double at = 0;
  // Lives outside the loop because a token without a length takes the previous one, rests
  // included: in "C4:0.5 D4" both last half a beat. Velocity isn't carried over; each new Note
  // starts at 1.
  double length = 1;
  int index = 0;
  size_t position = 0;
  while (position < text.size()) {
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) ++position;
    if (position >= text.size()) break;
    size_t end = position;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string_view token = text.substr(position, end - position);
    position = end;
    // Counts from 1 and includes bar lines, so the number in an error is the token's place in the
    // text.
    ++index;
    auto fail = [&](const std::string& problem) {
      error = "token " + std::to_string(index) + " '" + std::string(token) + "': " + problem;
      return std::nullopt;
    };

    if (token == "|") {
      // In bars of 4, beat 8 gives 2 and passes, while beat 3.5 gives 0.875 and fails. The
      // tolerance lets three notes of 1/3 add up to a beat. A bar line only checks the position
      // and never moves it.
      double bar = at / beatsPerBar;
      if (std::abs(bar - std::round(bar)) > 1e-6) return fail("the bar line falls at beat " + FormatBeats(at) + ", inside a bar");
      continue;
    }
    Note note;
    std::string_view pitch = token;
    size_t velocityMark = pitch.find('@');
    if (velocityMark != std::string_view::npos) {
      auto velocity = ParseNumber(pitch.substr(velocityMark + 1));
      if (!velocity || *velocity < 0 || *velocity > 2) return fail("the velocity must be a number 0..2");
      note.velocity = *velocity;
      pitch = pitch.substr(0, velocityMark);
    }
    size_t lengthMark = pitch.find(':');
    if (lengthMark != std::string_view::npos) {
      auto written = ParseNumber(pitch.substr(lengthMark + 1));
      if (!written || *written <= 0 || *written > 64) return fail("the length must be a number of beats above 0");
      length = *written;
      pitch = pitch.substr(0, lengthMark);
    }
    if (pitch == "x") {
      note.pitches.push_back(60);
    } else if (pitch != "r") {
      size_t from = 0;
      // `<=` lets an empty name reach ParseNoteName: "C4+" ends with `from` equal to the size and
      // is rejected, as is a token like ":2" with no pitch at all.
      while (from <= pitch.size()) {
        size_t plus = pitch.find('+', from);
        std::string_view name = pitch.substr(from, plus == std::string_view::npos ? std::string_view::npos : plus - from);
        auto midi = ParseNoteName(name);
        if (!midi) return fail("'" + std::string(name) + "' is not a note name like C4, F#5 or Bb3");
        note.pitches.push_back(*midi);
        if (plus == std::string_view::npos) break;
        from = plus + 1;
      }
    }
    note.start = at;
    note.length = length;
    at += length;
    // A rest is stored as well, with no pitches, so that it takes up its time.
    notes.push_back(std::move(note));
  }
  return notes;
}

std::optional<SoundRecipe> ParseSoundRecipe(std::string_view text, std::string& error) {
  // The last argument turns exceptions off, so bad text comes back as a discarded value. `json`
  // owns everything the readers and the pointers below refer to.
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    error = "(file): not valid JSON";
    return std::nullopt;
  }
  SoundRecipe recipe;
  ObjectReader reader(json, "", error);
  reader.Require("name");
  reader.Require("parts");
  reader.Text("name", recipe.name);
  // Read only to check its type and have Finish accept it; the text isn't kept.
  std::string about;
  reader.Text("about", about);
  reader.Bool("loop", recipe.loop);
  reader.Number("tempo", recipe.tempo, 20, 1000);
  reader.Integer("beatsPerBar", recipe.beatsPerBar, 1, 16);
  reader.Integer("bars", recipe.bars, 0, 256);
  reader.Text("key", recipe.key);
  reader.Number("swing", recipe.swing, 0.5, 0.8);
  reader.Integer("sampleRate", recipe.sampleRate, 8000, 48000);
  reader.Integer("channels", recipe.channels, 1, 2);
  reader.Number("peak", recipe.peak, 0.05, 0.95);
  reader.Number("lowpass", recipe.lowpass, 0, 20000);
  reader.Number("tail", recipe.tail, 0, 10);
  if (const Json* echo = reader.Member("echo")) {
    ObjectReader echoReader(*echo, "echo", error);
    echoReader.Number("beats", recipe.echo.beats, 0.01, 16);
    echoReader.Number("feedback", recipe.echo.feedback, 0, 0.9);
    echoReader.Number("mix", recipe.echo.mix, 0, 1);
    echoReader.Finish();
    // A nested reader shares the error string but not the failed state, so the outer reader
    // wouldn't notice this failure.
    if (!echoReader.ok()) return std::nullopt;
  }
  if (const Json* reverb = reader.Member("reverb")) {
    ObjectReader reverbReader(*reverb, "reverb", error);
    reverbReader.Number("size", recipe.reverb.size, 0, 0.95);
    reverbReader.Number("mix", recipe.reverb.mix, 0, 1);
    reverbReader.Finish();
    if (!reverbReader.ok()) return std::nullopt;
  }
  // Looked up before Finish so that both names count as seen, though they are read further down.
  // `parts` can't be null past the ok() test, because it is required.
  const Json* instruments = reader.Member("instruments");
  const Json* parts = reader.Member("parts");
  reader.Finish();
  if (!reader.ok()) return std::nullopt;

  if (recipe.name.empty()) {
    error = "name: must not be empty";
    return std::nullopt;
  }
  if (recipe.name.find_first_of("/\\") != std::string::npos) {
    error = "name: '" + recipe.name + "' must not hold a path separator";
    return std::nullopt;
  }
  if (!recipe.key.empty() && !ParseKey(recipe.key)) {
    error = "key: '" + recipe.key + "' is not a key like \"F major\" or \"A minor\"";
    return std::nullopt;
  }
  // Zero bars would make the loop zero samples long, and RenderSound takes positions modulo that
  // length.
  if (recipe.loop && recipe.bars == 0) {
    error = "bars: a loop needs its length in bars";
    return std::nullopt;
  }
  if (instruments) {
    if (!instruments->is_object()) {
      error = "instruments: must be an object of named instruments";
      return std::nullopt;
    }
    // Instruments come before parts because ReadPart looks up each part's instrument in the
    // recipe.
    for (auto it = instruments->begin(); it != instruments->end(); ++it) {
      Instrument instrument;
      if (!ReadInstrument(it.value(), "instruments." + it.key(), instrument, error)) return std::nullopt;
      recipe.instruments[it.key()] = instrument;
    }
  }
  if (!parts->is_array() || parts->empty()) {
    error = "parts: must be a list of at least one part";
    return std::nullopt;
  }
  for (size_t i = 0; i < parts->size(); ++i) {
    SoundPart part;
    if (!ReadPart((*parts)[i], "parts[" + std::to_string(i) + "]", recipe, part, error)) return std::nullopt;
    recipe.parts.push_back(std::move(part));
  }
  return recipe;
}

}  // namespace baker
