/*
 * Maps a slot index and name to a shared attachment. Lookups search with a string view and build
 * no string, while edits build a full key. The map's order, slot first and then name, is also the
 * order of Entries.
 */
#include "engine/skeletal/skin.h"

namespace engine {

const RegionAttachment* Skin::GetAttachment(int slotIndex, std::string_view name) const {
  auto it = m_attachments.find(std::pair<int, std::string_view>(slotIndex, name));
  return it == m_attachments.end() ? nullptr : it->second.get();
}

std::shared_ptr<const RegionAttachment> Skin::GetAttachmentShared(int slotIndex, std::string_view name) const {
  auto it = m_attachments.find(std::pair<int, std::string_view>(slotIndex, name));
  return it == m_attachments.end() ? nullptr : it->second;
}

void Skin::SetAttachment(int slotIndex, const std::string& name, std::shared_ptr<const RegionAttachment> attachment) {
  // Null erases instead of being stored, which lets Entries dereference every value.
  if (!attachment) {
    RemoveAttachment(slotIndex, name);
    return;
  }
  m_attachments[Key(slotIndex, name)] = std::move(attachment);
}

void Skin::RemoveAttachment(int slotIndex, const std::string& name) { m_attachments.erase(Key(slotIndex, name)); }

void Skin::AddSkin(const Skin& other) {
  if (&other == this) return;
  // The attachments themselves are shared between both skins, not copied.
  for (const auto& [key, attachment] : other.m_attachments) m_attachments[key] = attachment;
}

std::vector<Skin::Entry> Skin::Entries() const {
  std::vector<Entry> out;
  out.reserve(m_attachments.size());
  // Entries refer into the map, so removing or replacing an attachment can leave them dangling.
  for (const auto& [key, attachment] : m_attachments) out.push_back({key.first, key.second, *attachment});
  return out;
}

}  // namespace engine
