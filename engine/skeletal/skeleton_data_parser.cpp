/*
 * Turns rig JSON into a SkeletonData. SkeletonData::Parse creates the object, lets nlohmann::json
 * read the text and hands the tree to SkeletonDataParser, which fills the object's private fields
 * in place. Bones, slots, skins, animations and mixes are read in that order, because later
 * sections look up names from earlier ones and mostly store them as indices. The first bad value
 * makes a helper answer false, callers pass that straight up, and the half-filled object is
 * dropped while its message goes to the caller. A rig joins the live list only after it has parsed
 * completely.
 */
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/skeletal/skeleton_data.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Reads the rig format described in FORMAT.md. Every check that fails stops the parse with a
// message that says where; a rig is either loaded whole or not at all.
class SkeletonDataParser {
 public:
  explicit SkeletonDataParser(SkeletonData& data) : m_data(data) {}

  bool Parse(const Json& root) {
    if (!root.is_object()) return Fail("the file is not a JSON object");
    // The version is optional. When present, 0 and 1.5 fail as no version number, 1 passes, and 2
    // is reported as too new.
    if (root.contains("rig")) {
      const Json& version = root["rig"];
      if (!version.is_number_integer() || version.get<int>() < 1) return Fail("\"rig\" wants a format version number");
      if (version.get<int>() > 1) return Fail("format version " + version.dump() + " is newer than this runtime reads");
    }
    // An absent value keeps the 100 that SkeletonData starts with.
    if (!Number(root, "pixelsPerUnit", m_data.m_pixelsPerUnit, "the rig")) return false;
    if (m_data.m_pixelsPerUnit <= 0) return Fail("\"pixelsPerUnit\" wants a positive number");
    std::string atlas;
    if (!String(root, "atlas", atlas, "the rig")) return false;
    // The atlas is named relative to the picture folder: folder "rigs" and atlas "hero" give
    // "rigs/hero".
    if (!atlas.empty())
      m_data.m_atlasPath = m_data.m_pictureFolder.empty() ? atlas : m_data.m_pictureFolder + "/" + atlas;
    // The && chain fixes the order and stops at the first section that fails. Moving Slots before
    // Bones, for example, would make every slot's bone lookup fail.
    return Bones(root) && Slots(root) && Skins(root) && Animations(root) && Mixes(root);
  }

  const std::string& error() const { return m_error; }

 private:
  bool Fail(std::string message) {
    // The first message wins, as it is the one closest to the cause. The constant false lets
    // callers write the failure as a single return.
    if (m_error.empty()) m_error = std::move(message);
    return false;
  }

  static std::string Quote(const std::string& text) { return "\"" + text + "\""; }

  // An optional member: absent keeps `out`, the wrong type fails.
  bool Number(const Json& object, const char* key, float& out, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number()) return Fail(where + ": " + Quote(key) + " wants a number");
    out = it->get<float>();
    // A number such as 1e39 is valid JSON but too large for a float, where it becomes infinite;
    // this stops it before it can reach the matrices.
    if (!std::isfinite(out)) return Fail(where + ": " + Quote(key) + " is not a finite number");
    return true;
  }

  bool String(const Json& object, const char* key, std::string& out, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    // A JSON null is not a string and fails here, so callers that accept null must test for it
    // before calling.
    if (!it->is_string()) return Fail(where + ": " + Quote(key) + " wants a string");
    out = it->get<std::string>();
    return true;
  }

  bool Name(const Json& object, std::string& out, const std::string& where) {
    if (!object.is_object()) return Fail(where + " is not an object");
    // The order of the tests matters: reading a missing key of a const object is undefined in
    // nlohmann::json, and get on a value that is not a string throws.
    if (!object.contains("name") || !object["name"].is_string() || object["name"].get<std::string>().empty())
      return Fail(where + " wants a \"name\"");
    out = object["name"].get<std::string>();
    return true;
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Marks a character that is no hex digit; valid digits give 0 to 15.
    return -1;
  }

  // "RRGGBB" or "RRGGBBAA", with or without a leading '#'.
  bool ColorValue(const Json& value, Color& out, const std::string& where) {
    if (!value.is_string()) return Fail(where + " wants a colour \"RRGGBB\" or \"RRGGBBAA\"");
    std::string text = value.get<std::string>();
    // Removes one '#' only, so "##FF0000" is left with seven characters and fails the length test.
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() != 6 && text.size() != 8)
      return Fail(where + ": " + Quote(value.get<std::string>()) + " is not a colour");
    // Alpha starts at 1, so a six-digit colour, which fills only the first three channels, is
    // opaque.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
      // Two digits make one channel. In "FF8000" the second pair is '8' and '0', so hi * 16 + lo
      // is 128 and the channel is 128 / 255, about 0.5.
      int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
      if (hi < 0 || lo < 0) return Fail(where + ": " + Quote(value.get<std::string>()) + " is not a colour");
      channels[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
  }

  bool Bones(const Json& root) {
    if (!root.contains("bones") || !root["bones"].is_array() || root["bones"].empty())
      return Fail("a rig wants a \"bones\" list with at least one bone");
    for (const Json& entry : root["bones"]) {
      BoneData bone;
      // The index equals the bone's position in m_bones, which is what lets Skeleton use it
      // directly as a vector index.
      bone.index = static_cast<int>(m_data.m_bones.size());
      std::string where = "bones[" + std::to_string(bone.index) + "]";
      if (!Name(entry, bone.name, where)) return false;
      where += " (" + Quote(bone.name) + ")";
      // The new bone is not in the list yet, so a match can only be an earlier bone.
      if (m_data.FindBoneIndex(bone.name) >= 0) return Fail(where + ": the name is used twice");
      std::string parent;
      if (!String(entry, "parent", parent, where)) return false;
      if (!parent.empty()) {
        // Only bones already stored can be found, so a parent's index is always lower than its
        // child's. Skeleton's constructor and UpdateWorldTransform both rely on this, and it also
        // rules out cycles and a bone that is its own parent.
        bone.parent = m_data.FindBoneIndex(parent);
        if (bone.parent < 0) return Fail(where + ": parent " + Quote(parent) + " is not a bone listed before it");
      }
      // Each value is optional; a bone with only a name sits on its parent's origin, unrotated, at
      // scale 1.
      if (!Number(entry, "x", bone.x, where) || !Number(entry, "y", bone.y, where) ||
          !Number(entry, "rotation", bone.rotation, where) || !Number(entry, "scaleX", bone.scaleX, where) ||
          !Number(entry, "scaleY", bone.scaleY, where))
        return false;
      m_data.m_bones.push_back(std::move(bone));
    }
    return true;
  }

  bool Slots(const Json& root) {
    if (!root.contains("slots")) return true;
    if (!root["slots"].is_array()) return Fail("\"slots\" wants a list");
    for (const Json& entry : root["slots"]) {
      SlotData slot;
      // The order in the file becomes the index and with it the draw order, so moving a slot in
      // the file changes what covers what.
      slot.index = static_cast<int>(m_data.m_slots.size());
      std::string where = "slots[" + std::to_string(slot.index) + "]";
      if (!Name(entry, slot.name, where)) return false;
      where += " (" + Quote(slot.name) + ")";
      if (m_data.FindSlotIndex(slot.name) >= 0) return Fail(where + ": the name is used twice");
      // Unlike a bone's parent, this is required: Skeleton turns the index into a reference
      // without testing it.
      if (!entry.contains("bone") || !entry["bone"].is_string()) return Fail(where + " wants a \"bone\"");
      slot.bone = m_data.FindBoneIndex(entry["bone"].get<std::string>());
      if (slot.bone < 0)
        return Fail(where + ": bone " + Quote(entry["bone"].get<std::string>()) + " is not in the rig");
      // Without a colour the slot keeps the white of SlotData, which leaves its picture unchanged.
      if (entry.contains("color") && !ColorValue(entry["color"], slot.color, where + " \"color\"")) return false;
      // Null means no attachment, the same as leaving the member out; it is tested here because
      // String would reject it. The name is not compared with the skins, which are read later;
      // Slot::Resolve looks it up.
      if (entry.contains("attachment") && !entry["attachment"].is_null() &&
          !String(entry, "attachment", slot.attachmentName, where))
        return false;
      m_data.m_slots.push_back(std::move(slot));
    }
    return true;
  }

  bool Attachment(const Json& entry, const std::string& name, RegionAttachment& out, const std::string& where) {
    if (!entry.is_object()) return Fail(where + " is not an object");
    out.name = name;
    // The attachment's name doubles as its picture unless "picture" says otherwise, so an empty
    // object under "hat" shows the picture "hat". An explicit empty string is refused below.
    out.picture = name;
    if (!String(entry, "picture", out.picture, where)) return false;
    if (out.picture.empty()) return Fail(where + ": \"picture\" is empty");
    if (!Number(entry, "x", out.x, where) || !Number(entry, "y", out.y, where) ||
        !Number(entry, "rotation", out.rotation, where) || !Number(entry, "scaleX", out.scaleX, where) ||
        !Number(entry, "scaleY", out.scaleY, where) || !Number(entry, "width", out.width, where) ||
        !Number(entry, "height", out.height, where))
      return false;
    // Zero is allowed and means the picture's own size, which RegionAttachment::Corners puts in
    // its place.
    if (out.width < 0 || out.height < 0) return Fail(where + ": width and height must not be negative");
    // Without a pivot the centre, 0.5 and 0.5, stays in force.
    if (entry.contains("pivot")) {
      const Json& pivot = entry["pivot"];
      if (!pivot.is_array() || pivot.size() != 2 || !pivot[0].is_number() || !pivot[1].is_number())
        return Fail(where + ": \"pivot\" wants [x, y]");
      out.pivot = {pivot[0].get<float>(), pivot[1].get<float>()};
    }
    return true;
  }

  bool Skins(const Json& root) {
    if (!root.contains("skins")) return true;
    if (!root["skins"].is_object()) return Fail("\"skins\" wants an object of skins by name");
    // ordered_json walks members in file order, so m_skins lists the skins as the file does rather
    // than sorted by name.
    for (const auto& [skinName, slots] : root["skins"].items()) {
      const std::string where = "skin " + Quote(skinName);
      if (skinName.empty()) return Fail("a skin has an empty name");
      if (!slots.is_object()) return Fail(where + " wants an object of slots by name");
      auto skin = std::make_shared<Skin>(skinName);
      for (const auto& [slotName, attachments] : slots.items()) {
        // Skins store slots by index, which is why the slots must have been read by now.
        const int slot = m_data.FindSlotIndex(slotName);
        if (slot < 0) return Fail(where + ": slot " + Quote(slotName) + " is not in the rig");
        if (!attachments.is_object())
          return Fail(where + " slot " + Quote(slotName) + " wants an object of attachments");
        for (const auto& [attachmentName, entry] : attachments.items()) {
          if (attachmentName.empty()) return Fail(where + " slot " + Quote(slotName) + " has an unnamed attachment");
          auto attachment = std::make_shared<RegionAttachment>();
          if (!Attachment(entry, attachmentName, *attachment, where + " " + slotName + "/" + attachmentName))
            return false;
          skin->SetAttachment(slot, attachmentName, std::move(attachment));
        }
      }
      if (m_data.FindSkin(skinName) != nullptr) return Fail(where + " is listed twice");
      // The pointer is copied here before the next statement moves it away. Both members then
      // share one Skin, so the default skin can also be found by name.
      if (skinName == "default") m_data.m_defaultSkin = skin;
      m_data.m_skins.push_back(std::move(skin));
    }
    return true;
  }

  bool Curve(const Json& key, CurveType& out, const std::string& where) {
    // A key without a curve is linear.
    std::string curve = "linear";
    if (!String(key, "curve", curve, where)) return false;
    if (curve == "linear") {
      out = CurveType::Linear;
    } else if (curve == "stepped") {
      out = CurveType::Stepped;
    } else {
      return Fail(where + ": curve " + Quote(curve) + " is neither \"linear\" nor \"stepped\"");
    }
    return true;
  }

  // Reads a list of keys with `read` filling everything but the time; times must not fall.
  template <class Key, class Read>
  bool Keys(const Json& list, std::vector<Key>& out, const std::string& where, float& lastTime, Read read) {
    if (!list.is_array()) return Fail(where + " wants a list of keys");
    // Negative times are refused for each key, so 0 is a lower bound from the start.
    float previous = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& entry = list[i];
      const std::string at = where + "[" + std::to_string(i) + "]";
      if (!entry.is_object()) return Fail(at + " is not an object");
      Key key;
      if (!Number(entry, "time", key.time, at)) return false;
      if (key.time < 0) return Fail(at + ": time must not be negative");
      // Equal times are accepted: 0, 0.5, 0.5 passes, while 0.5, 0.4 fails.
      if (i > 0 && key.time < previous) return Fail(at + ": keys must be in time order");
      previous = key.time;
      // The callback gets the key with its time already set, and its false stops the whole list.
      if (!read(entry, key, at)) return false;
      out.push_back(std::move(key));
    }
    // Times never fall within a list, so the last key holds its largest. lastTime is shared by all
    // timelines of an animation: lists ending at 0.5 and 1.2 leave it at 1.2.
    if (!out.empty()) lastTime = std::max(lastTime, out.back().time);
    return true;
  }

  bool BoneTimelines(const Json& bones, std::vector<BoneTimeline>& out, const std::string& where, float& lastTime) {
    if (!bones.is_object()) return Fail(where + " \"bones\" wants an object of bones by name");
    for (const auto& [boneName, kinds] : bones.items()) {
      const std::string at = where + " bone " + Quote(boneName);
      BoneTimeline timeline;
      // Names become indices here, so playback needs no lookup by name for the bone.
      timeline.bone = m_data.FindBoneIndex(boneName);
      if (timeline.bone < 0) return Fail(at + " is not in the rig");
      if (!kinds.is_object()) return Fail(at + " wants an object of timelines");
      for (const auto& [kind, keys] : kinds.items()) {
        if (kind == "rotate") {
          if (!Keys(keys, timeline.rotate, at + " rotate", lastTime,
                    [this](const Json& e, FloatKey& k, const std::string& w) {
                      return Number(e, "value", k.value, w) && Curve(e, k.curve, w);
                    }))
            return false;
        } else if (kind == "translate" || kind == "scale") {
          // Translate and scale have the same key type, so they share one branch and differ only
          // in their target and neutral value.
          auto& target = kind == "translate" ? timeline.translate : timeline.scale;
          const float neutral = kind == "translate" ? 0.f : 1.f;
          if (!Keys(keys, target, at + " " + kind, lastTime,
                    [this, neutral](const Json& e, Vector2Key& k, const std::string& w) {
                      // Set before reading, because Number leaves an absent member alone: a scale
                      // key with only "x": 2 becomes 2 by 1 rather than flattening the picture.
                      k.x = neutral;
                      k.y = neutral;
                      return Number(e, "x", k.x, w) && Number(e, "y", k.y, w) && Curve(e, k.curve, w);
                    }))
            return false;
        } else {
          // An unknown kind fails the load, so a misspelt timeline is reported rather than dropped
          // in silence.
          return Fail(at + ": unknown timeline " + Quote(kind) + " (rotate, translate or scale)");
        }
      }
      out.push_back(std::move(timeline));
    }
    return true;
  }

  bool SlotTimelines(const Json& slots, std::vector<SlotTimeline>& out, const std::string& where, float& lastTime) {
    if (!slots.is_object()) return Fail(where + " \"slots\" wants an object of slots by name");
    for (const auto& [slotName, kinds] : slots.items()) {
      const std::string at = where + " slot " + Quote(slotName);
      SlotTimeline timeline;
      timeline.slot = m_data.FindSlotIndex(slotName);
      if (timeline.slot < 0) return Fail(at + " is not in the rig");
      if (!kinds.is_object()) return Fail(at + " wants an object of timelines");
      for (const auto& [kind, keys] : kinds.items()) {
        if (kind == "color") {
          if (!Keys(keys, timeline.color, at + " color", lastTime,
                    [this](const Json& e, ColorKey& k, const std::string& w) {
                      // A colour key has no default colour; the member is tested first because the
                      // const lookup below needs it to exist.
                      if (!e.contains("color")) return Fail(w + " wants a \"color\"");
                      return ColorValue(e["color"], k.color, w) && Curve(e, k.curve, w);
                    }))
            return false;
        } else if (kind == "attachment") {
          if (!Keys(keys, timeline.attachment, at + " attachment", lastTime,
                    [this](const Json& e, AttachmentKey& k, const std::string& w) {
                      // A missing name is an error while an explicit null means that nothing is
                      // shown, so a forgotten member cannot hide a picture unnoticed. No curve is
                      // read for these keys.
                      if (!e.contains("name")) return Fail(w + " wants a \"name\" (null for none)");
                      if (e["name"].is_null()) return true;
                      return String(e, "name", k.name, w);
                    }))
            return false;
        } else {
          return Fail(at + ": unknown timeline " + Quote(kind) + " (color or attachment)");
        }
      }
      out.push_back(std::move(timeline));
    }
    return true;
  }

  bool Animations(const Json& root) {
    if (!root.contains("animations")) return true;
    if (!root["animations"].is_object()) return Fail("\"animations\" wants an object of animations by name");
    for (const auto& [name, entry] : root["animations"].items()) {
      const std::string where = "animation " + Quote(name);
      if (name.empty()) return Fail("an animation has an empty name");
      if (!entry.is_object()) return Fail(where + " is not an object");
      // Both calls below raise this value, so it ends as the latest key time of the whole
      // animation.
      float lastTime = 0;
      std::vector<BoneTimeline> bones;
      std::vector<SlotTimeline> slots;
      if (entry.contains("bones") && !BoneTimelines(entry["bones"], bones, where, lastTime)) return false;
      if (entry.contains("slots") && !SlotTimelines(entry["slots"], slots, where, lastTime)) return false;
      // The last key decides the length unless the file gives one: keys ending at 1.2 give 1.2
      // seconds, and a "duration" of 2 makes it 2. A given value shorter than the keys is accepted
      // as well.
      float duration = lastTime;
      if (!Number(entry, "duration", duration, where)) return false;
      if (duration < 0) return Fail(where + ": duration must not be negative");
      if (m_data.FindAnimation(name) != nullptr) return Fail(where + " is listed twice");
      // Bones and slots are complete by now, so the two counts passed along are final for this
      // rig.
      m_data.m_animations.push_back(std::make_shared<Animation>(name, duration, std::move(bones), std::move(slots),
                                                                static_cast<int>(m_data.m_bones.size()),
                                                                static_cast<int>(m_data.m_slots.size())));
    }
    return true;
  }

  bool Mixes(const Json& root) {
    if (!root.contains("mix")) return true;
    const Json& mix = root["mix"];
    if (!mix.is_object()) return Fail("\"mix\" wants an object");
    // Without a default, m_defaultMix stays 0.
    if (!Number(mix, "default", m_data.m_defaultMix, "\"mix\"")) return false;
    if (m_data.m_defaultMix < 0) return Fail("\"mix\": the default must not be negative");
    if (!mix.contains("pairs")) return true;
    if (!mix["pairs"].is_array()) return Fail("\"mix\" \"pairs\" wants a list");
    for (size_t i = 0; i < mix["pairs"].size(); ++i) {
      const Json& pair = mix["pairs"][i];
      const std::string where = "mix pairs[" + std::to_string(i) + "]";
      if (!pair.is_object()) return Fail(where + " is not an object");
      std::string from, to;
      // Starts below zero so that an absent duration fails the test further down, while an
      // explicit 0 passes.
      float duration = -1;
      if (!String(pair, "from", from, where) || !String(pair, "to", to, where) ||
          !Number(pair, "duration", duration, where))
        return false;
      // An absent "from" leaves an empty name, which fails here because no animation may have one.
      // This fits GetMix, which answers the default for empty names without looking at the pairs.
      if (m_data.FindAnimation(from) == nullptr)
        return Fail(where + ": animation " + Quote(from) + " is not in the rig");
      if (m_data.FindAnimation(to) == nullptr) return Fail(where + ": animation " + Quote(to) + " is not in the rig");
      if (duration < 0) return Fail(where + " wants a \"duration\" of 0 or more seconds");
      // A pair listed again replaces the earlier duration. The reverse direction needs its own
      // entry.
      m_data.m_mixes[{from, to}] = duration;
    }
    return true;
  }

  SkeletonData& m_data;
  std::string m_error;
};

std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view json, std::string name, std::string pictureFolder,
                                                  std::string* error) {
  // Plain new is used because the constructor is private, which std::make_shared could not call.
  std::shared_ptr<SkeletonData> data(new SkeletonData());
  data->m_name = std::move(name);
  // Must be set before the parser runs, which builds the atlas path from it.
  data->m_pictureFolder = std::move(pictureFolder);
  Json root;
  // Malformed text makes the library throw; the exception ends here and becomes a null result with
  // its message, for callers that passed somewhere to put it.
  try {
    root = Json::parse(json.begin(), json.end());
  } catch (const Json::exception& e) {
    if (error != nullptr) *error = e.what();
    return nullptr;
  }
  SkeletonDataParser parser(*data);
  if (!parser.Parse(root)) {
    if (error != nullptr) *error = parser.error();
    return nullptr;
  }
  // Done last, so a rig that failed never appears in the list that ClearCachedRepackedPictures
  // walks.
  Track(data);
  return data;
}

}  // namespace engine
