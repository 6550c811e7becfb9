#include "engine/render/text_analysis.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <list>
#include <unordered_map>

#include "engine/render/text_bidi.h"
#include "engine/render/text_breaks.h"
#include "engine/render/text_unicode.h"

namespace engine {

namespace {

using TextUnicode::IsBreakingSpace;
using TextUnicode::IsCombining;
using TextUnicode::IsNeutral;
using TextUnicode::IsStrong;

constexpr char32_t kObject = U'\uFFFC';

UScriptCode ScriptCodeOf(char32_t c) {
  if (!IsStrong(c)) return USCRIPT_COMMON;
  UErrorCode error = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &error);
  return U_SUCCESS(error) ? script : USCRIPT_COMMON;
}

// The script each character is shaped in: a letter's own; marks, digits, spaces and
// punctuation take the letters' before them, or after them at the start of a paragraph.
// Those that read against their script's direction (digits in Arabic) are shaped as common.
std::vector<UScriptCode> Scripts(std::u32string_view paragraph, const std::vector<uint8_t>& levels) {
  std::vector<UScriptCode> scripts(paragraph.size(), USCRIPT_COMMON);
  std::vector<bool> own(paragraph.size(), false);
  UScriptCode current = USCRIPT_COMMON;
  size_t firstOwn = paragraph.size();
  for (size_t i = 0; i < paragraph.size(); ++i) {
    const UScriptCode script = ScriptCodeOf(paragraph[i]);
    if (script != USCRIPT_COMMON && script != USCRIPT_INHERITED && script != USCRIPT_UNKNOWN) {
      current = script;
      own[i] = true;
      firstOwn = std::min(firstOwn, i);
    }
    scripts[i] = current;
  }
  for (size_t i = 0; i < firstOwn && firstOwn < paragraph.size(); ++i) scripts[i] = scripts[firstOwn];
  for (size_t i = 0; i < paragraph.size(); ++i) {
    const bool rightToLeft = (levels[i] & 1) != 0;
    if (!own[i] && scripts[i] != USCRIPT_COMMON && uscript_isRightToLeft(scripts[i]) != rightToLeft)
      scripts[i] = USCRIPT_COMMON;
  }
  return scripts;
}

const char* TagOf(UScriptCode script) {
  const char* tag = uscript_getShortName(script);
  return tag != nullptr ? tag : "Zyyy";
}

class Analyzer {
 public:
  Analyzer(TextAnalysis& out, const std::string& locale) : m_out(out), m_locale(locale) {}

  void Run(std::string_view text, bool richText) {
    m_out.spans = RichText::Spans(text, richText);
    for (size_t s = 0; s < m_out.spans.size(); ++s) {
      const TextSpan& span = m_out.spans[s];
      if (!span.sprite.empty()) {
        Push(kObject, s);
        continue;
      }
      for (char32_t c : TextUnicode::Decode(span.text)) {
        if (c == U'\r') continue;
        Push(c == U'\t' ? U' ' : c, s);
      }
    }
    const std::u32string& all = m_out.text;
    if (all.empty()) return;
    size_t begin = 0;
    while (true) {
      size_t end = all.find(U'\n', begin);
      if (end == std::u32string::npos) end = all.size();
      Paragraph(static_cast<uint32_t>(begin), static_cast<uint32_t>(end));
      if (end == all.size()) break;
      begin = end + 1;
    }
  }

 private:
  void Push(char32_t c, size_t span) {
    m_out.text.push_back(c);
    m_spanOf.push_back(static_cast<uint32_t>(span));
  }

  FontStyle StyleOf(uint32_t span) const {
    const TextSpan& s = m_out.spans[span];
    return MakeFontStyle(s.bold || HasBold(m_out.baseStyle), s.italic || HasItalic(m_out.baseStyle));
  }

  void Paragraph(uint32_t begin, uint32_t end) {
    const std::u32string_view text = std::u32string_view(m_out.text).substr(begin, end - begin);
    TextParagraph paragraph;
    paragraph.firstPiece = static_cast<uint32_t>(m_out.pieces.size());
    if (end < m_out.text.size())
      paragraph.span = m_spanOf[end];
    else if (end > 0)
      paragraph.span = m_spanOf[end - 1];

    TextBreaks::LineBreaks(text, m_locale, m_breaks);
    paragraph.level = TextBidi::ParagraphLevels(text, m_levels);
    const std::vector<UScriptCode> scripts = Scripts(text, m_levels);

    Font::Choice previous;
    FontStyle previousStyle = FontStyle::Normal;
    TextPiece* piece = nullptr;
    UScriptCode pieceScript = USCRIPT_COMMON;
    for (uint32_t k = 0; k < text.size(); ++k) {
      const char32_t c = text[k];
      const uint32_t span = m_spanOf[begin + k];
      const bool sprite = c == kObject && !m_out.spans[span].sprite.empty();
      const FontStyle style = StyleOf(span);
      Font::Choice choice;
      if (!sprite) {
        if ((IsNeutral(c) || IsCombining(c)) && previous.face && previousStyle == style && previous.face->HasGlyph(c))
          choice = previous;
        else
          choice = FaceFor(c, style);
      }
      const bool space = !sprite && IsBreakingSpace(c);
      const bool same = piece != nullptr && !sprite && piece->kind == TextPiece::Kind::Text && !m_breaks[k] &&
                        piece->face == choice.face && piece->syntheticStyle == choice.syntheticStyle &&
                        pieceScript == scripts[k] && piece->level == m_levels[k] && piece->span == span &&
                        piece->space == space;
      if (same) {
        piece->end = begin + k + 1;
      } else {
        m_out.pieces.emplace_back();
        piece = &m_out.pieces.back();
        piece->kind = sprite ? TextPiece::Kind::Sprite : TextPiece::Kind::Text;
        piece->begin = begin + k;
        piece->end = begin + k + 1;
        piece->face = choice.face;
        piece->syntheticStyle = choice.syntheticStyle;
        piece->script = TagOf(scripts[k]);
        piece->level = m_levels[k];
        piece->span = span;
        piece->space = space;
        piece->breakBefore = m_breaks[k];
        pieceScript = scripts[k];
      }
      previous = choice;
      previousStyle = style;
    }
    paragraph.endPiece = static_cast<uint32_t>(m_out.pieces.size());
    for (uint32_t p = paragraph.firstPiece; p < paragraph.endPiece; ++p) {
      TextPiece& made = m_out.pieces[p];
      made.utf8 = TextUnicode::Encode(std::u32string_view(m_out.text).substr(made.begin, made.end - made.begin));
    }
    m_out.paragraphs.push_back(paragraph);
  }

  // The font's choice for a character, remembered: a text repeats few characters many times.
  Font::Choice FaceFor(char32_t c, FontStyle style) {
    Memo& memo = m_faces[(static_cast<size_t>(c) * 2654435761u ^ static_cast<size_t>(style)) % m_faces.size()];
    if (!memo.used || memo.c != c || memo.style != style) memo = {true, c, style, m_out.font->FaceFor(c, style)};
    return memo.choice;
  }

  struct Memo {
    bool used = false;
    char32_t c = 0;
    FontStyle style = FontStyle::Normal;
    Font::Choice choice;
  };

  TextAnalysis& m_out;
  const std::string& m_locale;
  std::array<Memo, 256> m_faces{};
  std::vector<uint32_t> m_spanOf;
  std::vector<bool> m_breaks;
  std::vector<uint8_t> m_levels;
};

struct Key {
  uint64_t font = 0;
  std::string locale;
  bool richText = true;
  FontStyle style = FontStyle::Normal;
  std::string text;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  size_t operator()(const Key& key) const {
    size_t h = std::hash<std::string>()(key.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(key.font);
    mix(std::hash<std::string>()(key.locale));
    mix(static_cast<size_t>(key.richText));
    mix(static_cast<size_t>(key.style));
    return h;
  }
};

// Texts laid out again and again (labels on every screen) are analysed once; a huge text is
// not kept, so that one pasted wall of text does not push out every label's analysis.
constexpr size_t kMaxEntries = 4096;
constexpr size_t kMaxBytes = 4u << 20;
constexpr size_t kMaxTextBytes = 64u << 10;

size_t BytesOf(const Key& key, const TextAnalysis& analysis) {
  size_t bytes = key.text.size() + analysis.text.size() * sizeof(char32_t) + analysis.pieces.size() * sizeof(TextPiece);
  for (const TextPiece& piece : analysis.pieces) bytes += piece.utf8.size();
  return bytes;
}

struct Cache {
  using Order = std::list<Key>;
  struct Slot {
    std::shared_ptr<const TextAnalysis> analysis;
    Order::iterator position;
    size_t bytes = 0;
  };
  size_t bytes = 0;
  Order order;  // most recently used first
  std::unordered_map<Key, Slot, KeyHash> entries;
};

Cache& cache() {
  static Cache c;
  return c;
}

void Trim(Cache& c) {
  while ((c.bytes > kMaxBytes || c.entries.size() > kMaxEntries) && !c.order.empty()) {
    auto it = c.entries.find(c.order.back());
    c.bytes -= it->second.bytes;
    c.entries.erase(it);
    c.order.pop_back();
  }
}

}  // namespace

std::shared_ptr<const TextAnalysis> TextAnalysis::Of(std::string_view text, const std::shared_ptr<const Font>& font,
                                                     const std::string& locale, bool richText, FontStyle baseStyle) {
  Cache& c = cache();
  Key key{font ? font->id() : 0, locale, richText, baseStyle, std::string(text)};
  auto it = c.entries.find(key);
  if (it != c.entries.end()) {
    c.order.splice(c.order.begin(), c.order, it->second.position);
    return it->second.analysis;
  }
  auto analysis = std::make_shared<TextAnalysis>();
  analysis->font = font;
  analysis->baseStyle = baseStyle;
  if (font) Analyzer(*analysis, locale).Run(text, richText);
  if (text.size() <= kMaxTextBytes) {
    const size_t bytes = BytesOf(key, *analysis);
    c.bytes += bytes;
    c.order.push_front(key);
    c.entries.emplace(std::move(key), Cache::Slot{analysis, c.order.begin(), bytes});
    Trim(c);
  }
  return analysis;
}

void TextAnalysis::ClearCache() {
  Cache& c = cache();
  c.entries.clear();
  c.order.clear();
  c.bytes = 0;
}

size_t TextAnalysis::cachedCount() { return cache().entries.size(); }

}  // namespace engine
