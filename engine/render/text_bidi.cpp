#include "engine/render/text_bidi.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/debug.h"
#include "engine/render/text_utf16.h"

namespace engine::TextBidi {

namespace {

bool NeedsBidi(std::u32string_view text) {
  for (char32_t c : text) {
    switch (u_charDirection(static_cast<UChar32>(c))) {
      case U_RIGHT_TO_LEFT: case U_RIGHT_TO_LEFT_ARABIC: case U_ARABIC_NUMBER: case U_RIGHT_TO_LEFT_EMBEDDING:
      case U_RIGHT_TO_LEFT_OVERRIDE: case U_RIGHT_TO_LEFT_ISOLATE: case U_FIRST_STRONG_ISOLATE:
        return true;
      default:
        break;
    }
  }
  return false;
}

struct BidiDeleter {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

}  // namespace

uint8_t ParagraphLevels(std::u32string_view paragraph, std::vector<uint8_t>& levels) {
  levels.assign(paragraph.size(), 0);
  if (!NeedsBidi(paragraph)) return 0;
  const TextUtf16 utf16(paragraph);
  thread_local std::unique_ptr<UBiDi, BidiDeleter> bidi(ubidi_open());
  UErrorCode error = U_ZERO_ERROR;
  if (bidi) ubidi_setPara(bidi.get(), utf16.text.getBuffer(), utf16.text.length(), UBIDI_DEFAULT_LTR, nullptr, &error);
  const UBiDiLevel* resolved = bidi && U_SUCCESS(error) ? ubidi_getLevels(bidi.get(), &error) : nullptr;
  if (resolved == nullptr || U_FAILURE(error)) {
    Debug::LogError(std::string("Text: the bidirectional algorithm failed: ") + u_errorName(error));
    return 0;
  }
  for (size_t i = 0; i < paragraph.size(); ++i) levels[i] = resolved[utf16.firstUnit[i]];
  return ubidi_getParaLevel(bidi.get());
}

void VisualOrder(const std::vector<uint8_t>& levels, std::vector<int32_t>& order) {
  order.resize(levels.size());
  const bool flat = std::all_of(levels.begin(), levels.end(), [](uint8_t level) { return level == 0; });
  if (!flat && !levels.empty())
    ubidi_reorderVisual(levels.data(), static_cast<int32_t>(levels.size()), order.data());
  else
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
}

}  // namespace engine::TextBidi
