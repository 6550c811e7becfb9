#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/skeletal/animation.h"
#include "engine/skeletal/skin.h"

namespace engine {

class Sprite;
class SpriteAtlas;

// Setup pose of a bone, in rig units (pixels of the art) and degrees, relative to its parent.
struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;  // index of the parent bone (always lower than index); -1 for a root
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A place on a bone that shows one attachment at a time. Slots draw in index order, back to
// front.
struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  Color color = Color::white();
  std::string attachmentName;  // shown in the setup pose; empty for none
};

// A rig as loaded from its file: bones, slots, skins, animations and mix durations. Never
// changes after loading, so one copy serves every skeleton of that rig (the resource cache
// hands out the same one).
class SkeletonData {
 public:
  // Out of line on purpose: typeid(SkeletonData), which every Resources::Load<SkeletonData>
  // names, then pulls in the translation unit that registers the ".rig.json" loader.
  virtual ~SkeletonData();
  SkeletonData(const SkeletonData&) = delete;
  SkeletonData& operator=(const SkeletonData&) = delete;

  // Parses a rig from its JSON text. Pictures resolve through Resources, relative to
  // `pictureFolder` (a resource folder, empty for the package root). Answers null with
  // `error` filled when the text is not a valid rig; logs nothing.
  static std::shared_ptr<SkeletonData> Parse(std::string_view json, std::string name, std::string pictureFolder,
                                             std::string* error = nullptr);
  // Reads and parses a rig file; a file that does not parse logs one error naming it.
  static std::shared_ptr<SkeletonData> LoadFile(const std::string& file, std::string pictureFolder);

  const std::string& name() const { return m_name; }
  float pixelsPerUnit() const { return m_pixelsPerUnit; }  // rig units per world unit

  const std::vector<BoneData>& bones() const { return m_bones; }
  const std::vector<SlotData>& slots() const { return m_slots; }
  const std::vector<std::shared_ptr<const Skin>>& skins() const { return m_skins; }
  const std::vector<std::shared_ptr<const Animation>>& animations() const { return m_animations; }

  // Lookups answer -1 or null when the name is missing, and log nothing.
  int FindBoneIndex(std::string_view name) const;
  int FindSlotIndex(std::string_view name) const;
  const Skin* FindSkin(std::string_view name) const;
  std::shared_ptr<const Skin> FindSkinShared(std::string_view name) const;
  const Animation* FindAnimation(std::string_view name) const;
  // The skin named "default", whose attachments every other skin falls back to; may be null.
  const Skin* defaultSkin() const { return m_defaultSkin.get(); }

  // Crossfade seconds from one animation to another: the pair's own mix, else the default.
  // An empty name stands for the empty animation (the setup pose).
  float GetMix(std::string_view from, std::string_view to) const;
  float defaultMix() const { return m_defaultMix; }

  // The picture an attachment shows, resolved on first use (the rig's atlas, then a Sprite,
  // then a Texture2D resource) and kept; null when none is found (logged once).
  const std::shared_ptr<Sprite>& PictureOf(const RegionAttachment& attachment) const;
  // Forgets resolved pictures so that they are resolved again on next use.
  void ClearPictureCache() const;
  // Our rigs draw their pictures as they are and never repack skins into new pictures, so
  // this only drops the resolved pictures of every live rig; kept for callers that clear
  // after dressing.
  static void ClearCachedRepackedPictures();

  // Logs a warning about a missing name once per rig, kind ("skin", "slot", ...) and name.
  void WarnMissingOnce(std::string_view kind, std::string_view name) const;

 private:
  friend class SkeletonDataParser;
  SkeletonData() = default;
  // Joins the list of live rigs that ClearCachedRepackedPictures walks.
  static void Track(const std::shared_ptr<const SkeletonData>& data);

  std::string m_name;
  std::string m_pictureFolder;
  std::string m_atlasPath;  // resource path of a SpriteAtlas; empty for none
  float m_pixelsPerUnit = 100.f;
  std::vector<BoneData> m_bones;
  std::vector<SlotData> m_slots;
  std::vector<std::shared_ptr<const Skin>> m_skins;
  std::shared_ptr<const Skin> m_defaultSkin;
  std::vector<std::shared_ptr<const Animation>> m_animations;
  float m_defaultMix = 0.f;
  std::map<std::pair<std::string, std::string>, float> m_mixes;

  mutable std::set<std::string, std::less<>> m_warned;
  mutable bool m_atlasResolved = false;
  mutable std::shared_ptr<SpriteAtlas> m_atlas;
};

// Makes Resources::Load<SkeletonData>(path) read "<path>.rig.json", with pictures relative to
// the rig's folder. Runs by itself when the program uses rigs; hosts may call it at start-up.
void RegisterSkeletalLoaders();

}  // namespace engine
