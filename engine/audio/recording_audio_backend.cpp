/*
 * Simulates playback by arithmetic alone. Start adds a voice to a map of live voices and a
 * separate record to a capped history, and Advance moves the clock and the playheads of voices
 * that are neither paused nor finished. A finished voice stays in the map until Stop erases it,
 * while its history record lives on. The queries return pointers into these containers, so a
 * pointer is good only while its entry remains.
 */
#include "engine/audio/recording_audio_backend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine {

VoiceId RecordingAudioBackend::Start(const VoiceRequest& request) {
  // Ids count up from 1, which leaves 0 to mean that no voice was started.
  if (!request.clip) return 0;
  VoiceId id = m_nextId++;
  Voice voice;
  voice.id = id;
  voice.clip = request.clip;
  voice.owner = request.owner;
  voice.oneShot = request.oneShot;
  voice.params = request.params;
  voice.startedAt = m_now;
  double length = request.clip->lengthAsDouble();
  voice.position = std::clamp(request.startSeconds, 0.0, length);
  // A non-looping start at or past the end is finished at once: 5 s into a 2 s clip clamps to 2.
  voice.finished = !request.params.loop && voice.position >= length;
  m_voices[id] = std::move(voice);
  // The history keeps the start as requested, before clamping: 5 in that case, not 2.
  m_played.push_back({id, request.clip->name(), request.owner, request.oneShot, m_now, request.startSeconds, request.params});
  while (m_played.size() > m_historyLimit) m_played.pop_front();
  return id;
}

RecordingAudioBackend::Voice* RecordingAudioBackend::Find(VoiceId voice) {
  auto it = m_voices.find(voice);
  return it == m_voices.end() ? nullptr : &it->second;
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::FindVoice(VoiceId voice) const {
  auto it = m_voices.find(voice);
  return it == m_voices.end() ? nullptr : &it->second;
}

void RecordingAudioBackend::SetParams(VoiceId voice, const VoiceParams& params) {
  if (Voice* found = Find(voice)) found->params = params;
}

void RecordingAudioBackend::SetPaused(VoiceId voice, bool paused) {
  if (Voice* found = Find(voice)) found->paused = paused;
}

void RecordingAudioBackend::Seek(VoiceId voice, double seconds) {
  Voice* found = Find(voice);
  if (found == nullptr) return;
  double length = found->clip->lengthAsDouble();
  found->position = std::clamp(seconds, 0.0, length);
  // Recomputed in both directions, so seeking back from the end revives a finished voice.
  found->finished = !found->params.loop && found->position >= length;
}

void RecordingAudioBackend::Stop(VoiceId voice) { m_voices.erase(voice); }

bool RecordingAudioBackend::IsFinished(VoiceId voice) const {
  const Voice* found = FindVoice(voice);
  return found == nullptr || found->finished;
}

double RecordingAudioBackend::Position(VoiceId voice) const {
  const Voice* found = FindVoice(voice);
  return found == nullptr ? 0.0 : found->position;
}

void RecordingAudioBackend::Advance(double seconds) {
  if (seconds < 0.0) seconds = 0.0;
  m_now += seconds;
  for (auto& [id, voice] : m_voices) {
    if (voice.paused || voice.finished) continue;
    double length = voice.clip->lengthAsDouble();
    voice.position += seconds * voice.params.pitch;
    if (voice.position < length) continue;
    // The length test keeps fmod from a zero divisor; an empty looping clip finishes instead. In a
    // 2 s clip at 1.5, advancing 0.5 s at pitch 2 reaches 2.5: a loop wraps to 0.5, any other
    // voice stops at 2.
    if (voice.params.loop && length > 0.0) {
      voice.position = std::fmod(voice.position, length);
    } else {
      voice.position = length;
      voice.finished = true;
    }
  }
}

std::vector<const RecordingAudioBackend::Play*> RecordingAudioBackend::PlaysOf(const std::string& clipName) const {
  std::vector<const Play*> out;
  for (const Play& play : m_played)
    if (play.clip == clipName) out.push_back(&play);
  return out;
}

std::vector<const RecordingAudioBackend::Voice*> RecordingAudioBackend::Sounding() const {
  std::vector<const Voice*> out;
  for (const auto& [id, voice] : m_voices)
    if (!voice.paused && !voice.finished) out.push_back(&voice);
  return out;
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::FindSounding(const std::string& clipName) const {
  for (const auto& [id, voice] : m_voices)
    if (!voice.paused && !voice.finished && voice.clip->name() == clipName) return &voice;
  return nullptr;
}

}  // namespace engine
