/*
 * Plays animations on tracks, fades between them and writes the result into a skeleton. Each track
 * slot owns its current entry, which owns both the chain it is fading from and the queue behind
 * it. Update moves time on and promotes queued entries; Apply then rebuilds the pose from those
 * times and lets go of finished fades. Changes record events holding raw entry pointers, and
 * DrainEvents sends them once the change is complete. Entries taken out of a track are therefore
 * parked in m_retired rather than freed at once.
 */
#include "engine/skeletal/animation_state.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/skeletal/skeleton.h"

namespace engine {

namespace {

// Tracks beyond this are refused: a track number is an index, not an id.
constexpr int kMaxTracks = 32;

// Returns `to` itself at full weight, free of rounding. The path is a plain straight line, also
// for rotations: from 10 to 20 at weight 0.25 gives 12.5, and no shorter way round is sought.
float Blend(float from, float to, float weight) { return weight >= 1.f ? to : from + (to - from) * weight; }

Color Blend(Color from, Color to, float weight) { return weight >= 1.f ? to : Color::Lerp(from, to, weight); }

}  // namespace

const std::string& TrackEntry::animationName() const {
  static const std::string kEmpty;
  return m_animation == nullptr ? kEmpty : m_animation->name();
}

float TrackEntry::animationTime() const {
  // An empty or zero-length animation shows time 0, which also keeps fmod from dividing by zero.
  const float length = duration();
  if (m_animation == nullptr || length <= 0.f) return 0.f;
  if (loop) {
    // fmod keeps the sign of the track time, which may be set negative: -0.5 in an animation of
    // length 2 stays -0.5 and is then shifted to 1.5.
    float wrapped = std::fmod(m_trackTime, length);
    return wrapped < 0.f ? wrapped + length : wrapped;
  }
  return Mathf::Clamp(m_trackTime, 0.f, length);
}

// A fade of 0.2 seconds that has run for 0.05 is at 0.25. A duration of zero counts as finished
// from the start and avoids the division.
float TrackEntry::mixAlpha() const { return mixDuration <= 0.f ? 1.f : Mathf::Clamp01(m_mixTime / mixDuration); }

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {}

AnimationState::~AnimationState() = default;

bool AnimationState::ValidTrack(int track) {
  if (track >= 0 && track < kMaxTracks) return true;
  Debug::LogWarning("AnimationState of rig " + m_data->name() + ": track " + std::to_string(track) +
                    " is out of range 0.." + std::to_string(kMaxTracks - 1));
  return false;
}

void AnimationState::EnsureTrack(int track) {
  if (static_cast<int>(m_tracks.size()) <= track) m_tracks.resize(static_cast<size_t>(track) + 1);
}

TrackEntry* AnimationState::GetCurrent(int track) const {
  return track >= 0 && track < static_cast<int>(m_tracks.size()) ? m_tracks[track].get() : nullptr;
}

// Pairs are directional: a mix set from one animation to another says nothing about the way back.
// Setting a pair again overwrites its value.
void AnimationState::SetMix(std::string_view from, std::string_view to, float duration) {
  for (auto& [pair, mix] : m_mixes)
    if (pair.first == from && pair.second == to) {
      mix = duration;
      return;
    }
  m_mixes.push_back({{std::string(from), std::string(to)}, duration});
}

float AnimationState::GetMix(std::string_view from, std::string_view to) const {
  for (const auto& [pair, mix] : m_mixes)
    if (pair.first == from && pair.second == to) return mix;
  return m_data->GetMix(from, to);
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  if (!ValidTrack(track)) return nullptr;
  const Animation* animation = m_data->FindAnimation(name);
  if (animation == nullptr) {
    m_data->WarnMissingOnce("animation", name);
    return nullptr;
  }
  // The constructor is private and open to AnimationState as a friend, so std::make_unique could
  // not call it.
  std::unique_ptr<TrackEntry> entry(new TrackEntry(track, animation, loop));
  const TrackEntry* current = GetCurrent(track);
  // An empty track and a current empty animation both look up the mix under an empty `from` name.
  entry->mixDuration = GetMix(current != nullptr ? current->animationName() : std::string_view(), name);
  TrackEntry* placed = Set(track, std::move(entry));
  // Sent only after the entry is in place, so listeners see the new state. Even if one of them
  // replaces the entry, `placed` stays allocated, because Update frees nothing during a drain.
  DrainEvents();
  return placed;
}

TrackEntry* AnimationState::SetEmptyAnimation(int track, float mixDuration) {
  if (!ValidTrack(track)) return nullptr;
  std::unique_ptr<TrackEntry> entry(new TrackEntry(track, nullptr, false));
  entry->mixDuration = std::max(0.f, mixDuration);
  TrackEntry* placed = Set(track, std::move(entry));
  DrainEvents();
  return placed;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  if (!ValidTrack(track)) return nullptr;
  const Animation* animation = m_data->FindAnimation(name);
  if (animation == nullptr) {
    m_data->WarnMissingOnce("animation", name);
    return nullptr;
  }
  std::unique_ptr<TrackEntry> entry(new TrackEntry(track, animation, loop));
  const TrackEntry* last = GetCurrent(track);
  while (last != nullptr && last->m_next) last = last->m_next.get();
  // The fade will start from whatever precedes this entry, so the mix is looked up against the end
  // of the queue and not against the current entry.
  entry->mixDuration = GetMix(last != nullptr ? last->animationName() : std::string_view(), name);
  TrackEntry* placed = Queue(track, std::move(entry), delay);
  DrainEvents();
  return placed;
}

TrackEntry* AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
  if (!ValidTrack(track)) return nullptr;
  std::unique_ptr<TrackEntry> entry(new TrackEntry(track, nullptr, false));
  entry->mixDuration = std::max(0.f, mixDuration);
  TrackEntry* placed = Queue(track, std::move(entry), delay);
  DrainEvents();
  return placed;
}

// Makes `entry` current at once and hands it the old one to fade from. Events are only recorded
// here; the caller drains them.
TrackEntry* AnimationState::Set(int track, std::unique_ptr<TrackEntry> entry) {
  EnsureTrack(track);
  std::unique_ptr<TrackEntry>& slot = m_tracks[track];
  if (slot) {
    std::unique_ptr<TrackEntry> previous = std::move(slot);
    // Queued entries never started, so they are dropped without an End event.
    DropQueue(*previous);
    Emit(EventType::End, previous.get());
    // An entry counts as applied once Apply has run with it on the track. If A is showing and B
    // and then C are set before the next Apply, C fades from A and B is skipped.
    if (previous->m_applied) {
      entry->m_mixingFrom = std::move(previous);
    } else {
      // Never shown, so there is nothing of it to fade out: fade from what it faded from.
      entry->m_mixingFrom = std::move(previous->m_mixingFrom);
      // The End event recorded above still points to this entry, so it must outlive the drain.
      Retire(std::move(previous));
    }
  }
  slot = std::move(entry);
  Emit(EventType::Start, slot.get());
  return slot.get();
}

// Appends to the track's queue, or makes the entry current when the track is empty. In the first
// case the stored delay is a point in the predecessor's track time; in the second it is a
// countdown that Update runs off.
TrackEntry* AnimationState::Queue(int track, std::unique_ptr<TrackEntry> entry, float delay) {
  EnsureTrack(track);
  if (!m_tracks[track]) {
    entry->m_delay = std::max(0.f, delay);
    m_tracks[track] = std::move(entry);
    Emit(EventType::Start, m_tracks[track].get());
    return m_tracks[track].get();
  }
  TrackEntry* last = m_tracks[track].get();
  while (last->m_next) last = last->m_next.get();
  // Works out where the last entry ends. With length 1, a looping entry at track time 2.3 ends its
  // present loop at 3; a non-looping one at 0.5 ends at 1, and one already past its end counts as
  // ending now.
  if (delay <= 0.f) {
    const float length = last->duration();
    float end = 0.f;
    if (length <= 0.f)
      end = last->m_trackTime;
    else if (last->loop)
      end = length * (std::floor(last->m_trackTime / length) + 1.f);
    else
      end = std::max(length, last->m_trackTime);
    // Starting earlier by the mix makes the two overlap: an end at 3, a mix of 0.2 and a delay of
    // 0 give a start at 2.8. A start that is already past takes effect at the next Update.
    delay += end - entry->mixDuration;
  }
  entry->m_delay = delay;
  last->m_next = std::move(entry);
  return last->m_next.get();
}

void AnimationState::Retire(std::unique_ptr<TrackEntry> entry) {
  if (entry) m_retired.push_back(std::move(entry));
}

// Each entry owns its successor, so moving the first queued one takes the whole queue along.
void AnimationState::DropQueue(TrackEntry& entry) { Retire(std::move(entry.m_next)); }

void AnimationState::ClearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(m_tracks.size()) || !m_tracks[track]) return;
  std::unique_ptr<TrackEntry> current = std::move(m_tracks[track]);
  DropQueue(*current);
  Emit(EventType::End, current.get());
  Retire(std::move(current));
  DrainEvents();
}

// Unless a drain is already running, ClearTrack sends its events before returning, so listeners
// may add tracks between passes. The size is therefore read again each time.
void AnimationState::ClearTracks() {
  for (int track = 0; track < static_cast<int>(m_tracks.size()); ++track) ClearTrack(track);
}

// Compares the track time before and after a step to see whether the end was crossed. A loop of
// length 1 going from 0.9 to 1.1 changes its floor from 0 to 1 and completes. A non-looping entry
// completes on the step that reaches its length, not while it holds there. A zero-length animation
// has no end to cross, so m_completedOnce limits it to one event.
void AnimationState::CheckComplete(TrackEntry& entry, float before) {
  if (entry.m_animation == nullptr) return;
  const float length = entry.duration();
  const float after = entry.m_trackTime;
  bool complete = false;
  if (length <= 0.f)
    complete = !entry.m_completedOnce;
  else if (entry.loop)
    complete = std::floor(before / length) < std::floor(after / length);
  else
    complete = before < length && after >= length;
  if (!complete) return;
  entry.m_completedOnce = true;
  Emit(EventType::Complete, &entry);
}

void AnimationState::Update(float seconds) {
  // A listener may call Update while events are still being sent, and those events hold raw
  // pointers to retired entries. Freeing then would leave them dangling.
  if (!m_draining) m_retired.clear();
  // Negative time is cut to zero, so neither fades nor delays run backwards.
  const float dt = std::max(0.f, seconds * timeScale);
  for (size_t track = 0; track < m_tracks.size(); ++track) {
    TrackEntry* current = m_tracks[track].get();
    if (current == nullptr) continue;
    // Entries fading out keep playing while they fade.
    for (TrackEntry* from = current->m_mixingFrom.get(); from != nullptr; from = from->m_mixingFrom.get()) {
      from->m_trackTime += dt * from->timeScale;
      from->m_mixTime += dt;
    }
    // Fade time ignores the entry's own timeScale, so a crossfade still finishes when the entry is
    // held at speed 0.
    current->m_mixTime += dt;
    float step = dt;
    if (current->m_delay > 0.f) {
      current->m_delay -= dt;
      // Only the time left after the delay moves the entry: with a delay of 0.1 and a dt of 0.25,
      // the delay falls to -0.15 and the step is 0.15.
      step = current->m_delay > 0.f ? 0.f : -current->m_delay;
      if (current->m_delay <= 0.f) current->m_delay = 0.f;
    }
    const float before = current->m_trackTime;
    current->m_trackTime += step * current->timeScale;
    CheckComplete(*current, before);
    // A loop, because one long update may pass the start of several short entries in turn.
    while (current->m_next && current->m_trackTime >= current->m_next->m_delay) {
      // The rest of the queue hangs off `next`, so promoting it brings the queue along.
      std::unique_ptr<TrackEntry> next = std::move(current->m_next);
      // The part of this update past the start time belongs to the new entry already.
      const float over = current->m_trackTime - next->m_delay;
      // Converts the overshoot from the old entry's track time back to seconds. At timeScale 2,
      // track time 1.2 against a start of 1.0 is 0.2 over, or 0.1 seconds. The clamp stops a jump
      // made with SetTrackTime from giving the new entry more than this update's time.
      const float overSeconds = current->timeScale > 0.f ? Mathf::Clamp(over / current->timeScale, 0.f, dt) : 0.f;
      // For a current entry m_delay means a wait before moving, so the queue position stored there
      // must be cleared or the entry would stand still.
      next->m_delay = 0.f;
      next->m_trackTime = overSeconds * next->timeScale;
      next->m_mixTime = overSeconds;
      std::unique_ptr<TrackEntry> previous = std::move(m_tracks[track]);
      Emit(EventType::End, previous.get());
      next->m_mixingFrom = std::move(previous);
      m_tracks[track] = std::move(next);
      current = m_tracks[track].get();
      Emit(EventType::Start, current);
      // The carried-over time alone may already reach the end of a short animation.
      CheckComplete(*current, 0.f);
    }
  }
  DrainEvents();
}

void AnimationState::DrainEvents() {
  // A call made by a listener returns here, and the outer loop sends the events it added. This
  // keeps them in order and avoids recursion.
  if (m_draining) return;
  m_draining = true;
  // Resets the list and the flag in a destructor, so they are restored even when a listener
  // throws.
  struct Reset {
    AnimationState& state;
    ~Reset() {
      state.m_events.clear();
      state.m_draining = false;
    }
  } reset{*this};
  // Listeners may cause more events; they join the end of the list.
  for (size_t i = 0; i < m_events.size(); ++i) {
    // Copied, since a listener that causes an event may make m_events reallocate and invalidate a
    // reference.
    PendingEvent event = m_events[i];
    switch (event.type) {
      case EventType::Start:
        started.Invoke(*event.entry);
        break;
      case EventType::Complete:
        completed.Invoke(*event.entry);
        break;
      case EventType::End:
        ended.Invoke(*event.entry);
        break;
    }
  }
}

// Blends one entry over the pose built so far for its track. Each property has a target: the
// entry's own sample if it keys the property, otherwise the value from below the track. The pose
// then moves towards that target by `weight`.
void AnimationState::ApplyEntry(const TrackEntry& entry, float weight) {
  const Animation* animation = entry.m_animation;
  const float time = entry.animationTime();
  const auto& bones = m_data->bones();
  for (size_t b = 0; b < m_boneChain.size(); ++b) {
    // This mask covers the track's whole fade chain, not just this entry. That is what makes a
    // property keyed only by the outgoing animation return to the value below instead of staying
    // where it was.
    const uint8_t mask = m_boneChain[b];
    if (mask == 0) continue;
    const BoneTimeline* timeline = animation != nullptr ? animation->BoneTimelineOf(static_cast<int>(b)) : nullptr;
    const BoneData& setup = bones[b];
    BonePose& pose = m_bonePose[b];
    const BonePose& below = m_boneBelow[b];
    if (mask & kRotateKeyed) {
      float target = timeline != nullptr && !timeline->rotate.empty()
                         ? setup.rotation + Animation::Sample(timeline->rotate, time)
                         : below.rotation;
      pose.rotation = Blend(pose.rotation, target, weight);
    }
    if (mask & kTranslateKeyed) {
      Vector2 target{below.x, below.y};
      if (timeline != nullptr && !timeline->translate.empty())
        target = Vector2{setup.x, setup.y} + Animation::Sample(timeline->translate, time);
      pose.x = Blend(pose.x, target.x, weight);
      pose.y = Blend(pose.y, target.y, weight);
    }
    if (mask & kScaleKeyed) {
      Vector2 target{below.scaleX, below.scaleY};
      if (timeline != nullptr && !timeline->scale.empty()) {
        // Scale keys are factors: a setup scale of 2 with a key of 1.5 gives 3, whereas rotation
        // and translation keys are added.
        Vector2 factor = Animation::Sample(timeline->scale, time);
        target = {setup.scaleX * factor.x, setup.scaleY * factor.y};
      }
      pose.scaleX = Blend(pose.scaleX, target.x, weight);
      pose.scaleY = Blend(pose.scaleY, target.y, weight);
    }
  }
  for (size_t s = 0; s < m_slotChain.size(); ++s) {
    const uint8_t mask = m_slotChain[s];
    if (mask == 0) continue;
    const SlotTimeline* timeline = animation != nullptr ? animation->SlotTimelineOf(static_cast<int>(s)) : nullptr;
    SlotPose& pose = m_slotPose[s];
    const SlotPose& below = m_slotBelow[s];
    if (mask & kColorKeyed) {
      Color target =
          timeline != nullptr && !timeline->color.empty() ? Animation::Sample(timeline->color, time) : below.color;
      pose.color = Blend(pose.color, target, weight);
    }
    // Attachments cannot blend: whatever an entry shows wins as soon as it fades in at all.
    if ((mask & kAttachmentKeyed) && weight > 0.f)
      pose.attachment = timeline != nullptr && !timeline->attachment.empty()
                            ? &Animation::Sample(timeline->attachment, time)
                            : below.attachment;
  }
}

// Rebuilds the pose from the setup values on every call, so results do not build up from frame to
// frame. It first collects which properties are keyed, then layers the tracks from low to high,
// writes the keyed properties to the skeleton and finally releases finished fades. The skeleton
// must have the rig's bones and slots in the same order, as they are matched by index.
void AnimationState::Apply(Skeleton& skeleton) {
  const size_t boneCount = m_data->bones().size();
  const size_t slotCount = m_data->slots().size();
  m_boneTouched.assign(boneCount, 0);
  m_slotTouched.assign(slotCount, 0);
  bool any = false;
  for (const auto& track : m_tracks)
    for (const TrackEntry* e = track.get(); e != nullptr; e = e->m_mixingFrom.get()) {
      if (e->m_animation == nullptr) continue;
      const auto& boneMask = e->m_animation->boneMask();
      const auto& slotMask = e->m_animation->slotMask();
      for (size_t b = 0; b < boneCount; ++b) m_boneTouched[b] |= boneMask[b];
      for (size_t s = 0; s < slotCount; ++s) m_slotTouched[s] |= slotMask[s];
      any = true;
    }

  if (any) {
    m_bonePose.resize(boneCount);
    m_slotPose.resize(slotCount);
    for (size_t b = 0; b < boneCount; ++b) {
      // The scratch arrays keep old values for untouched bones. That does no harm, because later
      // steps read only properties whose mask bit is set.
      if (m_boneTouched[b] == 0) continue;
      const BoneData& setup = m_data->bones()[b];
      m_bonePose[b] = {setup.rotation, setup.x, setup.y, setup.scaleX, setup.scaleY};
    }
    for (size_t s = 0; s < slotCount; ++s) {
      if (m_slotTouched[s] == 0) continue;
      const SlotData& setup = m_data->slots()[s];
      // Holds a pointer to avoid copying the string; it points into the rig data, which m_data
      // keeps alive.
      m_slotPose[s] = {setup.color, &setup.attachmentName};
    }
    for (const auto& track : m_tracks) {
      if (!track) continue;
      m_chain.clear();
      for (const TrackEntry* e = track.get(); e != nullptr; e = e->m_mixingFrom.get()) m_chain.push_back(e);
      std::reverse(m_chain.begin(), m_chain.end());  // oldest first
      m_boneChain.assign(boneCount, 0);
      m_slotChain.assign(slotCount, 0);
      bool keyed = false;
      for (const TrackEntry* e : m_chain) {
        if (e->m_animation == nullptr) continue;
        for (size_t b = 0; b < boneCount; ++b) m_boneChain[b] |= e->m_animation->boneMask()[b];
        for (size_t s = 0; s < slotCount; ++s) m_slotChain[s] |= e->m_animation->slotMask()[s];
        keyed = true;
      }
      // A track holding nothing but empty animations keys nothing and leaves the pose as the lower
      // tracks made it.
      if (!keyed) continue;
      // Snapshot of what lies under this track: setup values for the lowest keyed track, the
      // combined result of the lower tracks for the others. Unkeyed properties fade to this, so it
      // must be taken before any entry of the track is applied.
      m_boneBelow = m_bonePose;
      m_slotBelow = m_slotPose;
      // The oldest entry has nothing in its track to fade from and counts in full. If it gives
      // rotation 10 and the next gives 20 at mixAlpha 0.25, the pose gets 12.5.
      for (size_t i = 0; i < m_chain.size(); ++i) ApplyEntry(*m_chain[i], i == 0 ? 1.f : m_chain[i]->mixAlpha());
    }
    auto& bones = skeleton.bones();
    for (size_t b = 0; b < boneCount; ++b) {
      const uint8_t mask = m_boneTouched[b];
      if (mask == 0) continue;
      Bone& bone = bones[b];
      const BonePose& pose = m_bonePose[b];
      // Each property is written only if it was keyed, so a bone with just rotation keys keeps the
      // position and scale the game gave it.
      if (mask & kRotateKeyed) bone.rotation = pose.rotation;
      if (mask & kTranslateKeyed) {
        bone.x = pose.x;
        bone.y = pose.y;
      }
      if (mask & kScaleKeyed) {
        bone.scaleX = pose.scaleX;
        bone.scaleY = pose.scaleY;
      }
    }
    auto& slots = skeleton.slots();
    for (size_t s = 0; s < slotCount; ++s) {
      const uint8_t mask = m_slotTouched[s];
      if (mask == 0) continue;
      if (mask & kColorKeyed) slots[s].color = m_slotPose[s].color;
      if (mask & kAttachmentKeyed) slots[s].SetAttachmentName(*m_slotPose[s].attachment);
    }
  }

  // An entry whose fade-in is complete has been shown whole: what it faded from is done.
  for (auto& track : m_tracks)
    for (TrackEntry* e = track.get(); e != nullptr; e = e->m_mixingFrom.get()) {
      // Set reads this flag to decide whether a replaced entry is worth fading from.
      e->m_applied = true;
      if (e->m_mixingFrom && e->mixAlpha() >= 1.f) {
        for (TrackEntry* old = e->m_mixingFrom.get(); old != nullptr; old = old->m_mixingFrom.get())
          old->m_applied = true;
        // Moves the whole older chain out in one go. It is retired and not destroyed, because
        // events still waiting may point to its entries.
        Retire(std::move(e->m_mixingFrom));
        break;
      }
    }
}

}  // namespace engine
