#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/skeletal/skeleton_data.h"

namespace engine {

class AnimationState;
class Skeleton;

// One animation playing (or queued) on a track. Owned by its AnimationState: keep a pointer
// only within a call; an entry that has ended is freed at the state's next Update.
class TrackEntry {
 public:
  TrackEntry(const TrackEntry&) = delete;
  TrackEntry& operator=(const TrackEntry&) = delete;

  // Null for the empty animation, which stands for the setup pose.
  const Animation* animation() const { return m_animation; }
  const std::string& animationName() const;
  bool isEmpty() const { return m_animation == nullptr; }
  int trackIndex() const { return m_track; }
  float duration() const { return m_animation == nullptr ? 0.f : m_animation->duration(); }

  bool loop = false;
  // Multiplies the seconds this entry advances by; 0 holds it where it is.
  float timeScale = 1.f;
  // Crossfade seconds from the entry this one replaces; 0 cuts at the next apply.
  float mixDuration = 0.f;

  // Seconds played, scaled by timeScale. Setting it shows the animation at that time (a
  // looping entry wraps it) and fires no events for the time skipped.
  float trackTime() const { return m_trackTime; }
  void SetTrackTime(float seconds) { m_trackTime = seconds; }
  // The time shown: trackTime wrapped into the animation when looping, held at its end
  // when not.
  float animationTime() const;
  // Seconds of the crossfade done so far, and how far it is (0..1).
  float mixTime() const { return m_mixTime; }
  float mixAlpha() const;
  // The entry this one crossfades from, while the crossfade lasts; null otherwise.
  const TrackEntry* mixingFrom() const { return m_mixingFrom.get(); }
  // The entry queued after this one; null when none.
  const TrackEntry* next() const { return m_next.get(); }
  // Seconds before a queued entry starts (measured in its predecessor's track time), or
  // before an entry added to an empty track starts moving.
  float delay() const { return m_delay; }

 private:
  friend class AnimationState;
  TrackEntry(int track, const Animation* animation, bool looping)
      : loop(looping), m_track(track), m_animation(animation) {}

  int m_track;
  const Animation* m_animation;
  float m_trackTime = 0.f;
  float m_mixTime = 0.f;
  float m_delay = 0.f;
  bool m_applied = false;
  bool m_completedOnce = false;
  std::unique_ptr<TrackEntry> m_mixingFrom;
  std::unique_ptr<TrackEntry> m_next;
};

// Plays animations of one rig on numbered tracks (higher tracks override lower ones where
// they key the same things) with crossfades, and poses a skeleton from them. Names that the
// rig lacks are refused with a warning once and change nothing.
//
// Only what an animation keys is posed: a bone or slot no playing (or fading) animation keys
// keeps whatever the game set. What a fading-out animation keyed and the new one does not
// fades to the setup pose; the empty animation fades everything to the setup pose.
//
// Events are sent after the call that caused them has finished its changes, so a listener
// may set or queue animations: `started` when an entry becomes the current one of its
// track, `completed` each time it reaches the end of its animation (every loop), `ended`
// when it stops being the current one (replaced, cleared, or followed by its queued entry).
class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  const SkeletonData& data() const { return *m_data; }

  // Plays `name` now, crossfading from the track's current entry by the rig's mix duration;
  // drops what was queued. A non-looping animation holds its last frame. Null (and nothing
  // changed) for an unknown name or a negative track.
  TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
  // Queues `name` after the last entry of the track. With delay <= 0 it starts when the
  // previous entry ends (the end of its current loop, when looping) minus the mix duration,
  // moved by delay, so the two overlap by the mix and no frame goes without an animation;
  // with delay > 0 it starts that many seconds into the previous entry. On an empty track it
  // plays at once, holding its first frame for delay seconds.
  TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
  // Fades the track to the setup pose over mixDuration seconds (0: at the next Apply, even
  // when no time passes).
  TrackEntry* SetEmptyAnimation(int track, float mixDuration);
  TrackEntry* AddEmptyAnimation(int track, float mixDuration, float delay);
  // Stops a track where it is: the pose stays as last applied.
  void ClearTrack(int track);
  void ClearTracks();

  TrackEntry* GetCurrent(int track) const;
  int trackCount() const { return static_cast<int>(m_tracks.size()); }

  // Multiplies every Update's seconds.
  float timeScale = 1.f;
  // The crossfade used between two animations: the rig's pair mix or default mix unless
  // set here.
  void SetMix(std::string_view from, std::string_view to, float duration);
  float GetMix(std::string_view from, std::string_view to) const;

  // Moves every track on by `seconds` (times timeScale): entry times, crossfades, queued
  // entries starting, events.
  void Update(float seconds);
  // Poses the skeleton's bones and slots from the tracks.
  void Apply(Skeleton& skeleton);

  Event<TrackEntry&> started;
  Event<TrackEntry&> completed;
  Event<TrackEntry&> ended;

 private:
  enum class EventType { Start, Complete, End };
  struct PendingEvent {
    EventType type;
    TrackEntry* entry;
  };
  struct BonePose {
    float rotation, x, y, scaleX, scaleY;
  };
  struct SlotPose {
    Color color;
    const std::string* attachment;
  };

  TrackEntry* NewEntry(int track, const Animation* animation, bool loop);
  TrackEntry* Set(int track, std::unique_ptr<TrackEntry> entry);
  TrackEntry* Queue(int track, std::unique_ptr<TrackEntry> entry, float delay);
  bool ValidTrack(int track);
  void EnsureTrack(int track);
  void Retire(std::unique_ptr<TrackEntry> entry);
  void DropQueue(TrackEntry& entry);
  void CheckComplete(TrackEntry& entry, float before);
  void Emit(EventType type, TrackEntry* entry) { m_events.push_back({type, entry}); }
  void DrainEvents();
  void ApplyEntry(const TrackEntry& entry, float weight);

  std::shared_ptr<const SkeletonData> m_data;
  std::vector<std::unique_ptr<TrackEntry>> m_tracks;
  std::vector<std::unique_ptr<TrackEntry>> m_retired;  // ended, freed at the next Update
  std::vector<std::pair<std::pair<std::string, std::string>, float>> m_mixes;
  std::vector<PendingEvent> m_events;
  bool m_draining = false;

  // Scratch of Apply, kept to avoid allocating each frame.
  std::vector<BonePose> m_bonePose, m_boneBelow;
  std::vector<SlotPose> m_slotPose, m_slotBelow;
  std::vector<uint8_t> m_boneTouched, m_slotTouched, m_boneChain, m_slotChain;
  std::vector<const TrackEntry*> m_chain;
};

}  // namespace engine
