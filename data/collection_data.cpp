/*
 * Turns the comma-separated item lists of collection and gift rows into ids, and hands a
 * collection's items to the player. Both row types parse on the first request and keep the result,
 * so a later change of included_items is not seen.
 */
#include "data/collection_data.h"

#include <charconv>

#include "data/user.h"
#include "engine/core/debug.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<int> ParseIncludedItems(std::string_view text, std::string_view owner) {
  std::vector<int> items;
  // Blank text means no items; without this exit the loop would report its one empty piece as a
  // bad id.
  if (Trimmed(text).empty()) return items;
  size_t start = 0;
  // With <= a final empty piece is still visited: in "5," the second piece starts at 2, equal to
  // the size, and is skipped with a warning. After the last piece start is size + 1, which ends
  // the loop.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view piece = Trimmed(text.substr(start, comma - start));
    int value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops at the first character that does not fit without reporting an error, so the
    // end check is what rejects "12a". A number too large for int is caught through error.
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) {
      engine::Debug::LogWarning(std::string(owner) + ": included_items piece '" + std::string(piece) +
                                "' is not an item id; skipped");
    } else {
      items.push_back(value);
    }
    start = comma + 1;
  }
  return items;
}

const std::vector<int>& CollectionData::GetIncludedItems() const {
  // A flag rather than a test for an empty vector, so a row without valid ids is not parsed and
  // warned about again.
  if (!m_parsed) {
    m_items = ParseIncludedItems(included_items, "CollectionData " + std::to_string(id));
    m_parsed = true;
  }
  return m_items;
}

void CollectionData::UnlockAllItems() const {
  for (int item : GetIncludedItems()) User::GiveCosmeticItem(item);
}

const std::vector<int>& GiftRewardItemData::GetIncludedItems() const {
  if (!m_parsed) {
    m_items = ParseIncludedItems(included_items, "GiftRewardItemData " + std::to_string(id));
    m_parsed = true;
  }
  return m_items;
}
