/*
 * Loads rigs, answers lookups by name and finds the pictures that attachments show. Loading comes
 * either from LoadFile or from the loader registered with Resources, and both end in
 * SkeletonData::Parse. Pictures are resolved lazily by PictureOf, which stores the result in
 * mutable fields of the attachment, so skeletons sharing the rig share its pictures too. A
 * process-wide list of weak pointers lets ClearCachedRepackedPictures reach every live rig and
 * make it resolve its pictures again.
 */
#include "engine/skeletal/skeleton_data.h"

#include <fstream>
#include <sstream>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/render/render_asset_loaders.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Weak pointers keep the list from holding rigs alive, and the static inside the function is built
// on first call, so no start-up order matters.
std::vector<std::weak_ptr<const SkeletonData>>& LiveRigs() {
  static std::vector<std::weak_ptr<const SkeletonData>> rigs;
  return rigs;
}

bool ReadFile(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  // An empty file sets the fail bit on text rather than on in, so it counts as read and gives an
  // empty string.
  return static_cast<bool>(in) || in.eof();
}

std::string FolderOf(const std::string& resourcePath) {
  size_t slash = resourcePath.rfind('/');
  // "rigs/hero" gives "rigs"; "hero" gives an empty folder.
  return slash == std::string::npos ? std::string() : resourcePath.substr(0, slash);
}

struct RegisterAtStartUp {
  RegisterAtStartUp() { RegisterSkeletalLoaders(); }
};
RegisterAtStartUp g_registerAtStartUp;

}  // namespace

SkeletonData::~SkeletonData() = default;

std::shared_ptr<SkeletonData> SkeletonData::LoadFile(const std::string& file, std::string pictureFolder) {
  std::string text;
  if (!ReadFile(file, text)) {
    Debug::LogError("Rig " + file + " cannot be read");
    return nullptr;
  }
  std::string name = std::filesystem::path(file).filename().string();
  // Cuts at the first dot, so "hero.rig.json" becomes "hero".
  if (size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  std::string error;
  auto data = Parse(text, std::move(name), std::move(pictureFolder), &error);
  if (!data) Debug::LogError("Rig " + file + " does not load: " + error);
  return data;
}

int SkeletonData::FindBoneIndex(std::string_view name) const {
  for (const BoneData& bone : m_bones)
    if (bone.name == name) return bone.index;
  return -1;
}

int SkeletonData::FindSlotIndex(std::string_view name) const {
  for (const SlotData& slot : m_slots)
    if (slot.name == name) return slot.index;
  return -1;
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
  for (const auto& skin : m_skins)
    if (skin->name() == name) return skin.get();
  return nullptr;
}

std::shared_ptr<const Skin> SkeletonData::FindSkinShared(std::string_view name) const {
  for (const auto& skin : m_skins)
    if (skin->name() == name) return skin;
  return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& animation : m_animations)
    if (animation->name() == name) return animation.get();
  return nullptr;
}

float SkeletonData::GetMix(std::string_view from, std::string_view to) const {
  // With no pairs the two key strings need not be built. Pairs have a direction: a mix from walk
  // to run says nothing about run to walk.
  if (m_mixes.empty() || from.empty() || to.empty()) return m_defaultMix;
  auto it = m_mixes.find({std::string(from), std::string(to)});
  return it == m_mixes.end() ? m_defaultMix : it->second;
}

const std::shared_ptr<Sprite>& SkeletonData::PictureOf(const RegionAttachment& attachment) const {
  if (attachment.m_resolved) return attachment.m_sprite;
  // Returns null without marking the attachment, so a call made once a world exists still tries to
  // load.
  if (World::Current() == nullptr) return attachment.m_sprite;
  // Set before loading, so a picture that is not found is not searched for on every draw.
  attachment.m_resolved = true;
  RegisterRenderAssetLoaders();
  Resources& resources = Resources::Current();
  // The atlas is tried once for the whole rig, whether or not it loads.
  if (!m_atlasResolved) {
    m_atlasResolved = true;
    if (!m_atlasPath.empty()) {
      m_atlas = std::static_pointer_cast<SpriteAtlas>(resources.LoadErased(typeid(SpriteAtlas), m_atlasPath, false));
      if (!m_atlas) WarnMissingOnce("atlas", m_atlasPath);
    }
  }
  if (m_atlas) attachment.m_sprite = m_atlas->GetSprite(attachment.picture);
  // Reached when there is no atlas or the atlas lacks the picture: folder "rigs" and picture "arm"
  // then load "rigs/arm".
  if (!attachment.m_sprite) {
    const std::string path = m_pictureFolder.empty() ? attachment.picture : m_pictureFolder + "/" + attachment.picture;
    attachment.m_sprite = std::static_pointer_cast<Sprite>(resources.LoadErased(typeid(Sprite), path, false));
    if (!attachment.m_sprite) {
      if (auto texture = std::static_pointer_cast<Texture2D>(resources.LoadErased(typeid(Texture2D), path, false))) {
        const Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        attachment.m_sprite = Sprite::Create(std::move(texture), whole);
      }
    }
  }
  if (!attachment.m_sprite) WarnMissingOnce("picture", attachment.picture);
  return attachment.m_sprite;
}

void SkeletonData::ClearPictureCache() const {
  for (const auto& skin : m_skins)
    for (const Skin::Entry& entry : skin->Entries()) {
      entry.attachment.m_sprite.reset();
      // If this stayed true, PictureOf would go on returning the empty pointer and never reload.
      entry.attachment.m_resolved = false;
    }
  m_atlas.reset();
  m_atlasResolved = false;
}

void SkeletonData::ClearCachedRepackedPictures() {
  auto& rigs = LiveRigs();
  std::erase_if(rigs, [](const std::weak_ptr<const SkeletonData>& rig) { return rig.expired(); });
  for (const auto& weak : rigs)
    if (auto rig = weak.lock()) rig->ClearPictureCache();
}

void SkeletonData::Track(const std::shared_ptr<const SkeletonData>& data) {
  auto& rigs = LiveRigs();
  // Dropping dead entries at each load keeps the list from growing as rigs come and go.
  std::erase_if(rigs, [](const std::weak_ptr<const SkeletonData>& rig) { return rig.expired(); });
  rigs.push_back(data);
}

void SkeletonData::WarnMissingOnce(std::string_view kind, std::string_view name) const {
  std::string key = std::string(kind) + ":" + std::string(name);
  // insert answers false in second when the key, such as "skin:red", was already there.
  if (!m_warned.insert(key).second) return;
  Debug::LogWarning("Rig " + m_name + ": no " + std::string(kind) + " named \"" + std::string(name) + "\"");
}

void RegisterSkeletalLoaders() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Resources::RegisterLoader<SkeletonData>(
      {".rig.json"},
      [](const std::filesystem::path& file, const std::string& resourcePath) -> std::shared_ptr<SkeletonData> {
        std::string text;
        if (!ReadFile(file.string(), text)) {
          Debug::LogError("Rig " + file.string() + " cannot be read");
          return nullptr;
        }
        std::string error;
        // The whole resource path becomes the rig's name here, where LoadFile uses the bare file
        // name.
        auto data = SkeletonData::Parse(text, resourcePath, FolderOf(resourcePath), &error);
        if (!data) Debug::LogError("Rig " + file.string() + " does not load: " + error);
        return data;
      });
}

}  // namespace engine
