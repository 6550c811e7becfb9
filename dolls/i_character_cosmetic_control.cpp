#include "dolls/i_character_cosmetic_control.h"

OnItemEquipDelegate& OnItemEquipDelegate::operator+=(Listener listener) {
  if (listener) m_listeners.push_back(std::move(listener));
  return *this;
}

void OnItemEquipDelegate::Invoke(CosmeticCategories category, const CosmeticItemData& itemData) const {
  const std::vector<Listener> listeners = m_listeners;  // a listener may change the delegate
  for (const Listener& listener : listeners) listener(category, itemData);
}
