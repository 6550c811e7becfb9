#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::TextBidi {

// The Unicode bidirectional algorithm (ICU's ubidi) for one paragraph: the embedding level
// of each code point (even: left to right, odd: right to left) and the paragraph's level,
// which its first strong letter sets (left to right when it has none). A paragraph with
// nothing right-to-left in it is all level 0 without asking ICU.
uint8_t ParagraphLevels(std::u32string_view paragraph, std::vector<uint8_t>& levels);

// The visual order of a line's items from their levels (rule L2: from the highest level down
// to the lowest odd one, every stretch at that level or above reads reversed):
// order[visual position] = logical index.
void VisualOrder(const std::vector<uint8_t>& levels, std::vector<int32_t>& order);

}  // namespace engine::TextBidi
