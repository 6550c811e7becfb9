#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// How a key runs to the next one: straight there, or held until the next key's time.
enum class CurveType { Linear, Stepped };

struct FloatKey {
  float time = 0;
  float value = 0;
  CurveType curve = CurveType::Linear;
};

struct Vector2Key {
  float time = 0;
  float x = 0, y = 0;
  CurveType curve = CurveType::Linear;
};

struct ColorKey {
  float time = 0;
  Color color;
  CurveType curve = CurveType::Linear;
};

// Attachment changes always step.
struct AttachmentKey {
  float time = 0;
  std::string name;  // empty: the slot shows nothing
};

// Rotation adds to the setup rotation, translation to the setup position, and scale
// multiplies the setup scale, so an animation survives changes to the setup pose.
struct BoneTimeline {
  int bone = 0;
  std::vector<FloatKey> rotate;
  std::vector<Vector2Key> translate;
  std::vector<Vector2Key> scale;
};

// Colour replaces the slot colour; the attachment replaces the shown attachment name.
struct SlotTimeline {
  int slot = 0;
  std::vector<ColorKey> color;
  std::vector<AttachmentKey> attachment;
};

// What an animation keys of each bone and of each slot.
enum BoneKeyBits : uint8_t { kRotateKeyed = 1, kTranslateKeyed = 2, kScaleKeyed = 4 };
enum SlotKeyBits : uint8_t { kColorKeyed = 1, kAttachmentKeyed = 2 };

// Keyed changes of bones and slots over time, in seconds. Keys of each timeline are sorted
// by time; before the first key its value holds, after the last key the last value holds.
class Animation {
 public:
  Animation(std::string name, float duration, std::vector<BoneTimeline> bones, std::vector<SlotTimeline> slots,
            int boneCount, int slotCount);

  const std::string& name() const { return m_name; }
  float duration() const { return m_duration; }
  const std::vector<BoneTimeline>& boneTimelines() const { return m_bones; }
  const std::vector<SlotTimeline>& slotTimelines() const { return m_slots; }

  // The timeline of a bone or slot, null when this animation does not key it.
  const BoneTimeline* BoneTimelineOf(int bone) const;
  const SlotTimeline* SlotTimelineOf(int slot) const;
  // BoneKeyBits of each bone and SlotKeyBits of each slot of the rig.
  const std::vector<uint8_t>& boneMask() const { return m_boneMask; }
  const std::vector<uint8_t>& slotMask() const { return m_slotMask; }

  static float Sample(const std::vector<FloatKey>& keys, float time);
  static Vector2 Sample(const std::vector<Vector2Key>& keys, float time);
  static Color Sample(const std::vector<ColorKey>& keys, float time);
  // The name of the last key at or before `time` (the first key before it starts).
  static const std::string& Sample(const std::vector<AttachmentKey>& keys, float time);

 private:
  std::string m_name;
  float m_duration;
  std::vector<BoneTimeline> m_bones;
  std::vector<SlotTimeline> m_slots;
  std::vector<int> m_boneTimelineOf;  // index into m_bones, -1 when not keyed
  std::vector<int> m_slotTimelineOf;
  std::vector<uint8_t> m_boneMask;
  std::vector<uint8_t> m_slotMask;
};

}  // namespace engine
