#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeletal/region_attachment.h"

namespace engine {

// Named attachments by slot: what a slot's attachment name means under this skin. Skins of a
// rig come from its file; a game builds others by adding rig skins together.
class Skin {
 public:
  explicit Skin(std::string name = "") : m_name(std::move(name)) {}

  const std::string& name() const { return m_name; }

  // Null when the skin has nothing of that name for the slot.
  const RegionAttachment* GetAttachment(int slotIndex, std::string_view name) const;
  std::shared_ptr<const RegionAttachment> GetAttachmentShared(int slotIndex, std::string_view name) const;
  void SetAttachment(int slotIndex, const std::string& name, std::shared_ptr<const RegionAttachment> attachment);
  void RemoveAttachment(int slotIndex, const std::string& name);
  // Adds every attachment of `other`; for the same slot and name, `other`'s replaces ours.
  // Only skins of one rig go together (slots are numbered by the rig).
  void AddSkin(const Skin& other);
  void Clear() { m_attachments.clear(); }

  size_t attachmentCount() const { return m_attachments.size(); }
  struct Entry {
    int slotIndex;
    const std::string& name;
    const RegionAttachment& attachment;
  };
  // Every attachment, by slot index, then name.
  std::vector<Entry> Entries() const;

 private:
  using Key = std::pair<int, std::string>;
  struct KeyLess {
    using is_transparent = void;
    bool operator()(const Key& a, const Key& b) const { return a < b; }
    bool operator()(const Key& a, const std::pair<int, std::string_view>& b) const {
      return a.first != b.first ? a.first < b.first : std::string_view(a.second) < b.second;
    }
    bool operator()(const std::pair<int, std::string_view>& a, const Key& b) const {
      return a.first != b.first ? a.first < b.first : a.second < std::string_view(b.second);
    }
  };

  std::string m_name;
  std::map<Key, std::shared_ptr<const RegionAttachment>, KeyLess> m_attachments;
};

}  // namespace engine
