/*
 * Looks up keyed bone and slot timelines and evaluates them at a given time. The constructor
 * builds index tables and bit masks once, so the pose code can go from a bone or slot number to
 * its timeline without searching. The Sample overloads share two steps: KeyAt picks the key in
 * force and Progress says how far to move towards the next. Keys must be sorted by time, because
 * KeyAt searches by halves.
 */
#include "engine/skeletal/animation.h"

#include <algorithm>

namespace engine {

namespace {

// Index of the last key at or before `time`; 0 when time is before the first key.
template <class Key>
size_t KeyAt(const std::vector<Key>& keys, float time) {
  // Finds the first key strictly later than `time`, so the one before it is in force. With keys at
  // 0, 1 and 2, time 1 finds the key at 2 and yields index 1; of several keys at the same time the
  // last wins.
  auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  return after == keys.begin() ? 0 : static_cast<size_t>(after - keys.begin()) - 1;
}

// How far from key i to key i + 1 `time` is, 0..1; 0 for stepped keys and past the ends.
template <class Key>
float Progress(const std::vector<Key>& keys, size_t i, float time) {
  // Callers read keys[i + 1] only when the result is not 0, so returning 0 for the last key keeps
  // them inside the vector.
  if (i + 1 >= keys.size() || keys[i].curve == CurveType::Stepped || time <= keys[i].time) return 0.f;
  float span = keys[i + 1].time - keys[i].time;
  return span <= 0.f ? 1.f : Mathf::Clamp01((time - keys[i].time) / span);
}

}  // namespace

Animation::Animation(std::string name, float duration, std::vector<BoneTimeline> bones, std::vector<SlotTimeline> slots,
                     int boneCount, int slotCount)
    : m_name(std::move(name)),
      m_duration(duration),
      m_bones(std::move(bones)),
      m_slots(std::move(slots)),
      m_boneTimelineOf(static_cast<size_t>(boneCount), -1),
      m_slotTimelineOf(static_cast<size_t>(slotCount), -1),
      m_boneMask(static_cast<size_t>(boneCount), 0),
      m_slotMask(static_cast<size_t>(slotCount), 0) {
  for (size_t i = 0; i < m_bones.size(); ++i) {
    const BoneTimeline& t = m_bones[i];
    if (t.bone < 0 || t.bone >= boneCount) continue;
    // When two timelines name the same bone, the later one takes over both index and mask.
    m_boneTimelineOf[t.bone] = static_cast<int>(i);
    m_boneMask[t.bone] =
        static_cast<uint8_t>((t.rotate.empty() ? 0 : kRotateKeyed) | (t.translate.empty() ? 0 : kTranslateKeyed) |
                             (t.scale.empty() ? 0 : kScaleKeyed));
  }
  for (size_t i = 0; i < m_slots.size(); ++i) {
    const SlotTimeline& t = m_slots[i];
    if (t.slot < 0 || t.slot >= slotCount) continue;
    m_slotTimelineOf[t.slot] = static_cast<int>(i);
    m_slotMask[t.slot] =
        static_cast<uint8_t>((t.color.empty() ? 0 : kColorKeyed) | (t.attachment.empty() ? 0 : kAttachmentKeyed));
  }
}

const BoneTimeline* Animation::BoneTimelineOf(int bone) const {
  if (bone < 0 || bone >= static_cast<int>(m_boneTimelineOf.size())) return nullptr;
  int i = m_boneTimelineOf[bone];
  return i < 0 ? nullptr : &m_bones[i];
}

const SlotTimeline* Animation::SlotTimelineOf(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(m_slotTimelineOf.size())) return nullptr;
  int i = m_slotTimelineOf[slot];
  return i < 0 ? nullptr : &m_slots[i];
}

float Animation::Sample(const std::vector<FloatKey>& keys, float time) {
  if (keys.empty()) return 0.f;
  size_t i = KeyAt(keys, time);
  float t = Progress(keys, i, time);
  return t == 0.f ? keys[i].value : Mathf::LerpUnclamped(keys[i].value, keys[i + 1].value, t);
}

Vector2 Animation::Sample(const std::vector<Vector2Key>& keys, float time) {
  if (keys.empty()) return {};
  size_t i = KeyAt(keys, time);
  float t = Progress(keys, i, time);
  if (t == 0.f) return {keys[i].x, keys[i].y};
  return {Mathf::LerpUnclamped(keys[i].x, keys[i + 1].x, t), Mathf::LerpUnclamped(keys[i].y, keys[i + 1].y, t)};
}

Color Animation::Sample(const std::vector<ColorKey>& keys, float time) {
  if (keys.empty()) return Color::white();
  size_t i = KeyAt(keys, time);
  float t = Progress(keys, i, time);
  return t == 0.f ? keys[i].color : Color::Lerp(keys[i].color, keys[i + 1].color, t);
}

// Returns a reference into `keys`, or to a static empty string, so the result stays valid only as
// long as the keys do.
const std::string& Animation::Sample(const std::vector<AttachmentKey>& keys, float time) {
  static const std::string kNone;
  if (keys.empty()) return kNone;
  return keys[KeyAt(keys, time)].name;
}

}  // namespace engine
