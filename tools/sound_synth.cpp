/*
 * Renders a SoundRecipe to 16-bit samples and wraps such samples as a WAV file. Each pitch of each
 * note becomes a voice with its own oscillator or string, envelope and filters; the voices are
 * summed into one buffer per channel, which then passes through echo, reverb and the master
 * filters before it is scaled to the wanted peak. Noise is seeded from a voice's place in the
 * recipe, so it doesn't depend on a clock or on shared state. The code leans on limits checked
 * when the recipe is parsed, such as a loop that isn't empty and instruments that exist.
 */
#include "tools/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace baker {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// splitmix64: small, fast and the same everywhere.
class NoiseSource {
 public:
  explicit NoiseSource(uint64_t seed) : m_state(seed) {}
  // Uniform in -1..1.
  double Next() {
    // The state only steps by a constant; the mixing below works on a copy.
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly. Divided by 2^52 they span 0 up to just under 2, so the
    // result can be -1 but never quite 1.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 52) - 1.0;
  }

 private:
  uint64_t m_state;
};

// Second-order low- or high-pass (Butterworth response).
class Biquad {
 public:
  static Biquad LowPass(double cutoff, double rate) { return Make(cutoff, rate, false); }
  static Biquad HighPass(double cutoff, double rate) { return Make(cutoff, rate, true); }

  // Remembers the last two inputs and outputs, so a filter serves one channel and must get its
  // samples in order.
  double Process(double x) {
    double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
  }

 private:
  static Biquad Make(double cutoff, double rate, bool high) {
    // The cutoff stays below half the sample rate, where the formulas would break down: at 22050
    // Hz a cutoff of 20000 becomes 9922.5.
    double w = kTwoPi * std::clamp(cutoff, 10.0, rate * 0.45) / rate;
    double alpha = std::sin(w) / (2 * 0.7071067811865476);
    double cosw = std::cos(w);
    double a0 = 1 + alpha;
    Biquad filter;
    // Dividing by a0 here saves it in Process. The low-pass leaves a constant input at gain 1,
    // while the high-pass coefficients b0, b1 and b2 add up to 0 and remove it.
    filter.m_b1 = (high ? -(1 + cosw) : (1 - cosw)) / a0;
    filter.m_b0 = (high ? (1 + cosw) : (1 - cosw)) / 2 / a0;
    filter.m_b2 = filter.m_b0;
    filter.m_a1 = -2 * cosw / a0;
    filter.m_a2 = (1 - alpha) / a0;
    return filter;
  }

  double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
  double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

double Squared(double x) { return x * x; }

// The envelope's level `t` seconds into a note whose release starts at `releaseAt`.
double EnvelopeLevel(const Envelope& envelope, double t, double releaseAt) {
  auto held = [&envelope](double time) {
    if (time < envelope.attack) return time / envelope.attack;
    double intoDecay = time - envelope.attack;
    // A squared curve, steep at first and flat where it meets the sustain level: with sustain 0.7
    // it has reached 0.7 + 0.3 * 0.25 = 0.775 halfway through.
    if (intoDecay < envelope.decay) return envelope.sustain + (1 - envelope.sustain) * Squared(1 - intoDecay / envelope.decay);
    return envelope.sustain;
  };
  if (t < releaseAt) return held(t);
  double intoRelease = t - releaseAt;
  if (intoRelease >= envelope.release) return 0;
  // Fades from the level reached at the release, not from the sustain level, so a note let go
  // during its attack doesn't jump. A note held for zero seconds starts from level 0 and stays
  // silent.
  return held(releaseAt) * Squared(1 - intoRelease / envelope.release);
}

// Takes fractions of a semitone too; 69 gives 440 Hz and 60 about 261.6 Hz.
double MidiToFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12); }

// Plucked string (Karplus-Strong): a burst of noise circulating through a loop that
// averages neighbouring samples. The averaging's weight is chosen so that the string fades
// by 60 dB in its ring time whatever its pitch, and a first-order all-pass supplies the
// fraction of a sample that tunes the loop exactly.
void RenderPluck(const Instrument& instrument, double frequency, double rate, NoiseSource& noise, std::vector<double>& out) {
  const double period = rate / frequency;
  const double omega = kTwoPi * frequency / rate;
  const double damping = 0.99999;  // below 1, so that nothing can build up in the loop
  // The loop goes round ring * frequency times during the ring time, and 60 dB is a factor of
  // 1000. At 440 Hz and a ring of 1.5 s that is 660 trips of about 0.9896 each. Dividing by
  // `damping` makes up for the loss it adds on every trip.
  const double perTrip = std::exp(-std::log(1000.0) / (instrument.ring * frequency)) / damping;
  // |(1 - w) + w e^-jω|² = 1 - 2 w (1 - w) (1 - cos ω): the loss of a trip for weight w.
  double product = (1 - perTrip * perTrip) / (2 * (1 - std::cos(omega)));
  // Solves w (1 - w) = product for the smaller root. The left side peaks at 0.25 for w = 0.5, so
  // above that averaging alone can't lose enough and extraLoss supplies the rest. At 22050 Hz the
  // 440 Hz string gives a product of about 1.32, hence weight 0.5 and an extraLoss of about
  // 0.9915.
  double weight = product >= 0.25 ? 0.5 : (1 - std::sqrt(1 - 4 * product)) / 2;
  double extraLoss = product >= 0.25 ? perTrip / std::cos(omega / 2) : 1.0;
  // The averaging itself delays by about `weight` samples, so these come off the period. The floor
  // of 2.2 keeps `whole` at 2 or more.
  double loopDelay = std::max(2.2, period - weight);
  // The 0.1 keeps `fraction` within about 0.1..1.1, away from 0, where the all-pass coefficient
  // would reach 1. For 440 Hz at 22050 Hz the delay is 49.61, which splits into 49 and 0.61.
  size_t whole = static_cast<size_t>(std::floor(loopDelay - 0.1));
  double fraction = loopDelay - static_cast<double>(whole);
  double allPass = (1 - fraction) / (1 + fraction);

  // The loop below reads back whole + 1 samples, so the burst must fill at least that many before
  // it starts. A very short note may be all burst.
  size_t burst = std::min(out.size(), whole + 2);
  // Softened noise without any offset: an offset would circulate as a slow thump.
  double first = 0;
  double second = 0;
  for (size_t i = 0; i < burst; ++i) {
    first += 0.4 * (noise.Next() - first);
    second += 0.4 * (first - second);
    out[i] = second;
  }
  double mean = 0;
  for (size_t i = 0; i < burst; ++i) mean += out[i] / static_cast<double>(burst);
  // Starts just above zero so that the division by its root stays defined even if the burst is
  // flat.
  double power = 1e-12;
  for (size_t i = 0; i < burst; ++i) power += Squared(out[i] - mean) / static_cast<double>(burst);
  // Brings every burst to the same RMS level of 0.5, whatever its length and noise.
  for (size_t i = 0; i < burst; ++i) out[i] = (out[i] - mean) * 0.5 / std::sqrt(power);

  double previousIn = 0;
  double previousOut = 0;
  for (size_t i = burst; i < out.size(); ++i) {
    double averaged = damping * std::min(1.0, extraLoss) * ((1 - weight) * out[i - whole] + weight * out[i - whole - 1]);
    // First-order all-pass: it shifts the signal by the fractional delay without changing its
    // strength, so the fade worked out above still holds.
    double tuned = allPass * averaged + previousIn - allPass * previousOut;
    previousIn = averaged;
    previousOut = tuned;
    out[i] = tuned;
  }
}

// Sleigh bells: a few small bells struck together, each a cluster of inharmonic partials
// that die away quickly, over a short shaken-metal hiss.
void RenderJingle(double frequency, double rate, NoiseSource& noise, std::vector<double>& out) {
  static constexpr std::array<double, 5> kPartials = {1.0, 1.41, 1.83, 2.27, 2.71};
  for (int bell = 0; bell < 3; ++bell) {
    // Maps the noise from -1..1 to 0..1, so each bell starts up to 15 ms late, about 330 samples
    // at 22050 Hz.
    size_t offset = static_cast<size_t>((noise.Next() * 0.5 + 0.5) * 0.015 * rate);
    double tuning = 1 + 0.03 * noise.Next();
    for (size_t p = 0; p < kPartials.size(); ++p) {
      double f = frequency * tuning * kPartials[p];
      // Partials near half the sample rate would fold back as false tones. The skip comes before
      // the phase is drawn, so it also changes which noise values later partials get.
      if (f > rate * 0.42) continue;
      double phase = noise.Next();
      // Higher partials die sooner: the first has a time constant of 0.22 s, the last of 0.22 /
      // 2.71 = 0.08 s.
      double lifetime = 0.22 / kPartials[p];
      double gain = 0.35 / static_cast<double>(p + 1);
      for (size_t i = offset; i < out.size(); ++i) {
        double t = static_cast<double>(i - offset) / rate;
        out[i] += gain * std::exp(-t / lifetime) * std::sin(kTwoPi * (f * t + phase));
      }
    }
  }
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    // Added on top of the bells, with a 20 ms time constant, so the hiss marks only the strike.
    out[i] += 0.25 * std::exp(-t / 0.02) * noise.Next();
  }
}

// One pitch of one note, envelope and filters applied, `seconds` held before its release.
std::vector<double> RenderVoice(const Instrument& instrument, double midi, double seconds, double rate, uint64_t seed) {
  const Envelope& envelope = instrument.envelope;
  double releaseAt = std::max(0.0, seconds);
  // Room for the held time and the whole release, plus one sample. The zeros matter, because
  // RenderJingle adds to what is there.
  std::vector<double> out(static_cast<size_t>(std::ceil((releaseAt + envelope.release) * rate)) + 1, 0.0);
  NoiseSource noise(seed);
  double frequency = MidiToFrequency(midi);

  // Pluck and Jingle fill the buffer in one go and ignore glide, vibrato and detune; the other
  // waveforms are built sample by sample below.
  if (instrument.wave == Waveform::Pluck) {
    RenderPluck(instrument, frequency, rate, noise, out);
  } else if (instrument.wave == Waveform::Jingle) {
    RenderJingle(frequency, rate, noise, out);
  } else {
    int voices = instrument.detune > 0 ? 2 : 1;
    std::array<double, 2> phase = {0.0, 0.25};
    std::array<double, 2> modulatorPhase = {0.0, 0.0};
    for (size_t i = 0; i < out.size(); ++i) {
      double t = static_cast<double>(i) / rate;
      double semitones = 0;
      // Starts `glide` semitones away and eases in: a glide of 12 is down to 12 * 0.25 = 3
      // semitones halfway through.
      if (instrument.glide != 0 && t < instrument.glideTime) semitones += instrument.glide * Squared(1 - t / instrument.glideTime);
      // The vibrato grows to full depth over the first quarter of a second.
      double cents = instrument.vibratoDepth * std::sin(kTwoPi * instrument.vibratoRate * t) * std::min(1.0, t / 0.25);
      double f = frequency * std::pow(2.0, semitones / 12 + cents / 1200);
      double sample = 0;
      for (int v = 0; v < voices; ++v) {
        // Detune is the whole distance between the voices: 10 cents puts them 5 below and 5 above
        // the note.
        double spread = voices == 1 ? 0 : (v == 0 ? -0.5 : 0.5) * instrument.detune;
        double fv = f * std::pow(2.0, spread / 1200);
        double p = phase[v];
        switch (instrument.wave) {
          case Waveform::Sine: sample += std::sin(kTwoPi * p); break;
          // Runs from -1 at phase 0 up to 1 at 0.5 and back, which holds only while the phase
          // stays in 0..1.
          case Waveform::Triangle: sample += 1 - 4 * std::abs(p - 0.5); break;
          // Dividing by tanh(3) brings the flattened peaks back to exactly 1.
          case Waveform::SoftSquare: sample += std::tanh(3 * std::sin(kTwoPi * p)) / std::tanh(3.0); break;
          case Waveform::Bell: {
            // The modulation fades with a time constant of 0.35 s, so the tone starts bright and
            // ends close to a plain sine.
            double index = instrument.index * std::exp(-t / 0.35);
            sample += std::sin(kTwoPi * p + index * std::sin(kTwoPi * modulatorPhase[v]));
            modulatorPhase[v] += fv * instrument.ratio / rate;
            modulatorPhase[v] -= std::floor(modulatorPhase[v]);
            break;
          }
          case Waveform::Noise: sample += noise.Next(); break;
          // Both are rendered before this loop; the cases only complete the switch.
          case Waveform::Pluck:
          case Waveform::Jingle: break;
        }
        // The phase is accumulated rather than computed from time, because the frequency changes
        // from sample to sample and the wave would otherwise jump.
        phase[v] += fv / rate;
        phase[v] -= std::floor(phase[v]);
      }
      // Averaging keeps a detuned pair from peaking higher than a single voice.
      out[i] = sample / voices;
    }
  }

  // The envelope comes before the filters, which therefore also smooth its corners.
  for (size_t i = 0; i < out.size(); ++i) out[i] *= EnvelopeLevel(envelope, static_cast<double>(i) / rate, releaseAt);
  if (instrument.lowpass > 0) {
    Biquad filter = Biquad::LowPass(instrument.lowpass, rate);
    for (double& sample : out) sample = filter.Process(sample);
  }
  if (instrument.highpass > 0) {
    Biquad filter = Biquad::HighPass(instrument.highpass, rate);
    for (double& sample : out) sample = filter.Process(sample);
  }
  return out;
}

// Beat time with the off-beat eighths moved to `swing` of the beat.
double Swung(double beats, double swing) {
  double whole = std::floor(beats);
  double part = beats - whole;
  // With a swing of 0.66, beat 1.5 moves to 1.66 and 1.75 to 1.83. Whole beats stay put, so bars
  // and the loop length don't change, and a swing of 0.5 returns the input.
  return whole + (part < 0.5 ? part * 2 * swing : swing + (part - 0.5) * 2 * (1 - swing));
}

// Planar channels.
using Mix = std::vector<std::vector<double>>;

void ApplyEcho(const SoundRecipe& recipe, Mix& mix) {
  if (recipe.echo.mix <= 0) return;
  // At least one sample, so that an echo reads only what has already been written. At 120 beats
  // per minute and 22050 Hz, 0.75 beats are 8269 samples.
  size_t delay = std::max<size_t>(1, static_cast<size_t>(std::lround(recipe.echo.beats * recipe.SecondsPerBeat() * recipe.sampleRate)));
  size_t length = mix[0].size();
  size_t channels = mix.size();
  // Kept apart from `mix`, so the dry signal is read unchanged and the feedback passes only
  // through `wet`.
  Mix wet(channels, std::vector<double>(length, 0.0));
  // A darker echo each time round, the way a room swallows highs. In stereo the echoes
  // bounce between the sides: left first, then right.
  std::vector<Biquad> darken(channels, Biquad::LowPass(3500, recipe.sampleRate));
  const double feedback = recipe.echo.feedback;
  for (size_t n = delay; n < length; ++n) {
    size_t from = n - delay;
    if (channels == 1) {
      wet[0][n] = darken[0].Process(mix[0][from] + feedback * wet[0][from]);
    } else {
      // The left side takes both dry channels plus what comes back from the right; the right side
      // hears only the left echo, one delay later. With no feedback the right side therefore gets
      // no echo.
      wet[0][n] = darken[0].Process(0.5 * (mix[0][from] + mix[1][from]) + feedback * wet[1][from]);
      wet[1][n] = darken[1].Process(feedback * wet[0][from]);
    }
  }
  for (size_t c = 0; c < channels; ++c) {
    for (size_t n = 0; n < length; ++n) mix[c][n] += recipe.echo.mix * wet[c][n];
  }
}

// A small Schroeder room: parallel damped combs into two all-passes per side.
void ApplyReverb(const SoundRecipe& recipe, Mix& mix) {
  if (recipe.reverb.mix <= 0) return;
  static constexpr std::array<int, 6> kCombs = {1116, 1188, 1277, 1356, 1422, 1491};
  static constexpr std::array<int, 2> kAllPasses = {556, 441};
  // The delay lengths are in samples at 44100 Hz and are scaled to the recipe's rate: 1116 becomes
  // 558 at 22050 Hz.
  double scale = recipe.sampleRate / 44100.0;
  // Must stay below 1 or the combs would never die away. A size of 0.5 gives 0.84.
  double feedback = std::min(0.97, 0.7 + 0.28 * recipe.reverb.size);
  // More feedback stores more energy in the combs; the root lowers the level to match, to about
  // 0.54 for a feedback of 0.84.
  double wetGain = recipe.reverb.mix * std::sqrt(1 - feedback * feedback) * 2.5;
  size_t length = mix[0].size();
  for (size_t c = 0; c < mix.size(); ++c) {
    // Slightly longer lines on the right give the two sides different echoes.
    int spread = c == 1 ? 23 : 0;
    std::vector<double> wet(length, 0.0);
    for (int combLength : kCombs) {
      size_t delay = static_cast<size_t>(std::lround((combLength + spread) * scale));
      std::vector<double> line(delay, 0.0);
      double damped = 0;
      size_t at = 0;
      for (size_t n = 0; n < length; ++n) {
        double out = line[at];
        // A one-pole low-pass inside the loop, so highs fade faster than lows on each trip. Its
        // own gain is at most 1, which leaves `feedback` as the limit.
        damped = out * 0.7 + damped * 0.3;
        line[at] = mix[c][n] + damped * feedback;
        at = at + 1 == delay ? 0 : at + 1;
        wet[n] += out / kCombs.size();
      }
    }
    for (int allPassLength : kAllPasses) {
      size_t delay = static_cast<size_t>(std::lround((allPassLength + spread) * scale));
      std::vector<double> line(delay, 0.0);
      size_t at = 0;
      for (size_t n = 0; n < length; ++n) {
        double buffered = line[at];
        double out = buffered - wet[n];
        // The line needs the sample as it came in, so `wet[n]` is overwritten only after this.
        line[at] = wet[n] + buffered * 0.5;
        at = at + 1 == delay ? 0 : at + 1;
        wet[n] = out;
      }
    }
    for (size_t n = 0; n < length; ++n) mix[c][n] += wetGain * wet[n];
  }
}

void ApplyMasterFilters(const SoundRecipe& recipe, Mix& mix) {
  for (auto& channel : mix) {
    if (recipe.lowpass > 0) {
      // A new filter for each channel, since a filter carries the history of one signal.
      Biquad filter = Biquad::LowPass(recipe.lowpass, recipe.sampleRate);
      for (double& sample : channel) sample = filter.Process(sample);
    }
    // No offset from the middle line: a DC step at the seam would click.
    double previousIn = 0;
    double previousOut = 0;
    for (double& sample : channel) {
      // Passes changes and lets a constant level leak away, by a factor of 0.999 per sample.
      double out = sample - previousIn + 0.999 * previousOut;
      previousIn = sample;
      previousOut = out;
      sample = out;
    }
  }
}

// Depends only on the voice's place, so the same recipe draws the same noise on every run.
uint64_t VoiceSeed(size_t part, size_t note, size_t pitch) {
  return 0x5EED0000ull + part * 1000003ull + note * 7919ull + pitch * 131ull;
}

}  // namespace

RenderedSound RenderSound(const SoundRecipe& recipe) {
  const double rate = recipe.sampleRate;
  const size_t channels = static_cast<size_t>(recipe.channels);
  const double secondsPerBeat = recipe.SecondsPerBeat();

  struct Placed {
    size_t start;
    std::vector<double> samples;
    double left;
    double right;
  };
  std::vector<Placed> voices;
  // Rounded once for the whole loop rather than per bar: 16 beats at 120 beats per minute and
  // 22050 Hz are 176400 samples.
  size_t loopLength = recipe.loop ? static_cast<size_t>(std::lround(recipe.LoopBeats() * secondsPerBeat * rate)) : 0;
  size_t dryLength = loopLength;
  for (size_t p = 0; p < recipe.parts.size(); ++p) {
    const SoundPart& part = recipe.parts[p];
    const Instrument& instrument = recipe.instruments.at(part.instrument);
    // Pan -1..1 becomes an angle from 0 to a quarter turn. The squares of cosine and sine add up
    // to 1, so the power stays the same across the field, with 0.707 on each side in the middle.
    double angle = (part.pan + 1) * kTwoPi / 8;
    double left = channels == 2 ? std::cos(angle) : 1.0;
    double right = channels == 2 ? std::sin(angle) : 1.0;
    int repeats = recipe.loop ? static_cast<int>(std::lround(recipe.LoopBeats() / part.beats)) : 1;
    size_t noteIndex = 0;
    for (int repeat = 0; repeat < repeats; ++repeat) {
      for (const Note& note : part.notes) {
        // Counts rests and keeps counting over the repeats, so each repeat of a note gets a seed
        // from its own index.
        ++noteIndex;
        if (note.pitches.empty()) continue;
        double from = Swung(repeat * part.beats + note.start, recipe.swing);
        double to = Swung(repeat * part.beats + note.start + note.length, recipe.swing);
        // Both ends are swung before the subtraction, so swung eighths also differ in length: 0.66
        // and 0.34 of a beat at a swing of 0.66.
        double held = (to - from) * secondsPerBeat * instrument.gate;
        double gain = part.volume * instrument.volume * note.velocity;
        for (size_t k = 0; k < note.pitches.size(); ++k) {
          Placed placed;
          placed.start = static_cast<size_t>(std::lround(from * secondsPerBeat * rate));
          placed.samples = RenderVoice(instrument, note.pitches[k] + part.transpose, held, rate, VoiceSeed(p, noteIndex, k));
          placed.left = left * gain;
          placed.right = right * gain;
          // A one-shot grows to fit its last voice, while a loop keeps its length and wraps
          // whatever runs over.
          if (!recipe.loop) dryLength = std::max(dryLength, placed.start + placed.samples.size());
          voices.push_back(std::move(placed));
        }
      }
    }
  }

  bool effects = recipe.echo.mix > 0 || recipe.reverb.mix > 0;
  // A loop runs through the effects three times over so that its last round hears the
  // echoes of the round before, exactly as a repeating clip does.
  const size_t rounds = recipe.loop ? 3 : 1;
  size_t length = recipe.loop ? loopLength * rounds
                              : dryLength + (effects ? static_cast<size_t>(std::lround(recipe.tail * rate)) : 0);
  Mix mix(channels, std::vector<double>(std::max<size_t>(length, 1), 0.0));
  for (const Placed& voice : voices) {
    for (size_t i = 0; i < voice.samples.size(); ++i) {
      size_t at = voice.start + i;
      // A release that runs past the end of the loop lands at its start, where it would sound on
      // the next pass.
      if (recipe.loop) at %= loopLength;
      mix[0][at] += voice.samples[i] * voice.left;
      if (channels == 2) mix[1][at] += voice.samples[i] * voice.right;
    }
  }
  if (recipe.loop) {
    for (auto& channel : mix) {
      for (size_t round = 1; round < rounds; ++round) {
        std::copy_n(channel.begin(), loopLength, channel.begin() + static_cast<long>(round * loopLength));
      }
    }
  }

  // The order matters: the reverb also hears the echoes, and the master filters see the finished
  // sum.
  ApplyEcho(recipe, mix);
  ApplyReverb(recipe, mix);
  ApplyMasterFilters(recipe, mix);

  // Keeps only the last of the three rounds, which has the effect tails of the earlier ones in it.
  size_t first = recipe.loop ? loopLength * (rounds - 1) : 0;
  size_t frames = recipe.loop ? loopLength : length;
  double loudest = 0;
  for (const auto& channel : mix) {
    for (size_t n = first; n < first + frames; ++n) loudest = std::max(loudest, std::abs(channel[n]));
  }
  // One gain for all channels keeps the stereo balance. A silent mix gets 0, which avoids dividing
  // by zero.
  double gain = loudest > 0 ? recipe.peak / loudest : 0;

  if (!recipe.loop && loudest > 0) {
    // Cut the silence after the last sound, then fade out so the end is clean.
    const double quiet = 0.0005 / gain;
    size_t end = 0;
    for (const auto& channel : mix) {
      // Tests before it decrements, so the unsigned index can't run below zero.
      for (size_t n = frames; n-- > 0;) {
        if (std::abs(channel[n]) > quiet) {
          end = std::max(end, n + 1);
          break;
        }
      }
    }
    // About 20 ms, but at most a quarter of the sound, so a very short clip isn't mostly fade.
    size_t fade = std::min(static_cast<size_t>(0.02 * rate), end / 4);
    // Half of the fade normally lies beyond the last audible sample and half before it. The end
    // can't pass the rendered length.
    frames = std::min(length, end + fade / 2);
    for (auto& channel : mix) {
      // Counts back from the end, so the very last sample is multiplied by 0.
      for (size_t i = 0; i < fade && i < frames; ++i) channel[frames - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
  }

  RenderedSound sound;
  sound.sampleRate = recipe.sampleRate;
  sound.channels = recipe.channels;
  sound.gain = gain;
  sound.pcm.resize(frames * channels);
  for (size_t n = 0; n < frames; ++n) {
    for (size_t c = 0; c < channels; ++c) {
      // Channels are planar in `mix` and interleaved in `pcm`; `first` skips the earlier rounds of
      // a loop.
      double value = std::round(mix[c][first + n] * gain * 32767.0);
      sound.pcm[n * channels + c] = static_cast<int16_t>(std::clamp(value, -32767.0, 32767.0));
    }
  }
  return sound;
}

std::vector<uint8_t> EncodeWav(const RenderedSound& sound) {
  const uint32_t dataBytes = static_cast<uint32_t>(sound.pcm.size() * 2);
  const uint32_t channels = static_cast<uint32_t>(sound.channels);
  const uint32_t rate = static_cast<uint32_t>(sound.sampleRate);
  // The 44 bytes are 12 for the RIFF header, 24 for the format chunk and 8 for the data chunk's
  // header.
  std::vector<uint8_t> bytes(44 + dataBytes);
  size_t at = 0;
  auto text = [&](const char* four) {
    for (int i = 0; i < 4; ++i) bytes[at++] = static_cast<uint8_t>(four[i]);
  };
  // Writes the low byte first by shifting, as WAV requires, whatever the byte order of the
  // machine. The three helpers share `at`, so the calls below must stay in file order.
  auto u32 = [&](uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at++] = static_cast<uint8_t>(value >> (8 * i));
  };
  auto u16 = [&](uint32_t value) {
    bytes[at++] = static_cast<uint8_t>(value);
    bytes[at++] = static_cast<uint8_t>(value >> 8);
  };
  text("RIFF");
  // Counts what follows this field: the 44 header bytes less the first 8, plus the data.
  u32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  // Format 1 is uncompressed PCM.
  u16(1);
  u16(channels);
  u32(rate);
  // Bytes per second; the next field holds the bytes of one frame, 4 in stereo.
  u32(rate * channels * 2);
  u16(channels * 2);
  u16(16);
  text("data");
  u32(dataBytes);
  // The cast keeps the two's complement bits, so -2 is written as FE FF.
  for (int16_t sample : sound.pcm) u16(static_cast<uint16_t>(sample));
  return bytes;
}

}  // namespace baker
