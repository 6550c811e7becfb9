/*
 * Splits marked-up label text into styled spans. Spans tries Parse, which runs a Parser over the
 * text once; Run gathers plain characters in a buffer and passes each tag to HandleTag, which
 * flushes that buffer under the old style before changing it. Open tags sit on a stack with the
 * style to restore. A malformed tag makes the parse answer nothing, and Spans then returns the
 * text as written.
 */
#include "engine/render/rich_text.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace engine {

namespace {

enum class TagKind { Bold, Italic, Color, Size };

struct Style {
  std::optional<Color> color;
  bool bold = false;
  bool italic = false;
  std::optional<int> size;
};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Quotes are stripped only as a matching pair; a lone or mixed quote stays in the value.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// "=value" after a tag name; none when the '=' is missing or the value empty.
std::optional<std::string_view> AssignedValue(std::string_view rest) {
  rest = Trim(rest);
  if (rest.empty() || rest.front() != '=') return std::nullopt;
  // Trimming comes before unquoting, so spaces inside the quotes are kept.
  std::string_view value = Unquote(Trim(rest.substr(1)));
  if (value.empty()) return std::nullopt;
  return value;
}

// Three digits at most rule out overflow before the range check: "012" gives 12, while "0", "501"
// and "+12" are refused.
std::optional<int> ParseSize(std::string_view value) {
  if (value.empty() || value.size() > 3) return std::nullopt;
  int size = 0;
  for (char c : value) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    size = size * 10 + (c - '0');
  }
  if (size < 1 || size > 500) return std::nullopt;
  return size;
}

// `name="x"`, `name='x'` or `name=x` after "sprite", with an optional "/" before the '>'.
std::optional<std::string> ParseSpriteName(std::string_view rest) {
  rest = Trim(rest);
  if (!rest.empty() && rest.back() == '/') rest = Trim(rest.substr(0, rest.size() - 1));
  if (rest.size() < 4 || Lower(rest.substr(0, 4)) != "name") return std::nullopt;
  auto value = AssignedValue(rest.substr(4));
  // This refuses trailing attributes and stray quotes: name=coin size=2 leaves the value "coin
  // size=2", which has a space in it.
  if (!value || value->find_first_of(" \t\"'") != std::string_view::npos) return std::nullopt;
  return std::string(*value);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Good for one Run, which moves the spans out. It holds only a view, so the text must outlive it.
class Parser {
 public:
  explicit Parser(std::string_view text) : m_text(text) {}

  std::optional<std::vector<TextSpan>> Run() {
    size_t i = 0;
    while (i < m_text.size()) {
      if (m_text[i] == '<') {
        size_t name = i + 1;
        bool closing = name < m_text.size() && m_text[name] == '/';
        if (closing) ++name;
        if (name < m_text.size() && IsLetter(m_text[name])) {
          // The first '>' ends the tag, even inside quotes.
          size_t end = m_text.find('>', name);
          if (end == std::string_view::npos) return std::nullopt;
          if (!HandleTag(m_text.substr(name, end - name), closing)) return std::nullopt;
          i = end + 1;
          continue;
        }
      }
      m_buffer.push_back(m_text[i]);
      ++i;
    }
    if (!m_open.empty()) return std::nullopt;
    Flush();
    return std::move(m_spans);
  }

 private:
  bool HandleTag(std::string_view body, bool closing) {
    size_t nameLength = 0;
    while (nameLength < body.size() && IsLetter(body[nameLength])) ++nameLength;
    std::string name = Lower(body.substr(0, nameLength));
    std::string_view rest = body.substr(nameLength);
    if (closing) {
      std::optional<TagKind> kind = KindOf(name);
      // Only the innermost open tag can close: with bold opened before italic, closing bold first
      // finds Italic on top of the stack and fails.
      if (!kind || !Trim(rest).empty() || m_open.empty() || m_open.back().first != *kind) return false;
      Flush();
      // The saved style is restored whole, so closing italic inside bold goes back to bold alone,
      // and closing an inner colour brings back the outer one.
      m_style = m_open.back().second;
      m_open.pop_back();
      return true;
    }
    if (name == "sprite") {
      auto sprite = ParseSpriteName(rest);
      if (!sprite) return false;
      // Flushing first keeps the sprite behind the text that precedes it. It takes the surrounding
      // style but opens nothing, so m_open is left alone.
      Flush();
      TextSpan span;
      span.sprite = *sprite;
      span.color = m_style.color;
      span.bold = m_style.bold;
      span.italic = m_style.italic;
      span.size = m_style.size;
      m_spans.push_back(std::move(span));
      return true;
    }
    // Starts from the current style, so a nested tag changes one property and inherits the rest.
    Style next = m_style;
    std::optional<TagKind> kind = KindOf(name);
    if (!kind) return false;
    switch (*kind) {
      case TagKind::Bold:
      case TagKind::Italic:
        if (!Trim(rest).empty()) return false;
        (*kind == TagKind::Bold ? next.bold : next.italic) = true;
        break;
      case TagKind::Color: {
        auto value = AssignedValue(rest);
        auto color = value ? RichText::ParseColor(*value) : std::nullopt;
        if (!color) return false;
        next.color = color;
        break;
      }
      case TagKind::Size: {
        auto value = AssignedValue(rest);
        auto size = value ? ParseSize(*value) : std::nullopt;
        if (!size) return false;
        next.size = size;
        break;
      }
    }
    // Order matters: buffered text still belongs to m_style, and the stack must save that style
    // before next replaces it.
    Flush();
    m_open.emplace_back(*kind, m_style);
    m_style = next;
    return true;
  }

  static std::optional<TagKind> KindOf(const std::string& name) {
    if (name == "b") return TagKind::Bold;
    if (name == "i") return TagKind::Italic;
    if (name == "color") return TagKind::Color;
    if (name == "size") return TagKind::Size;
    return std::nullopt;
  }

  // Turns the buffer into a span, or appends it to the last one if that is text in the same style.
  // An empty italic pair between "a" and "b" thus yields the single span "ab"; after a sprite a
  // new span begins.
  void Flush() {
    if (m_buffer.empty()) return;
    if (!m_spans.empty()) {
      TextSpan& last = m_spans.back();
      if (last.sprite.empty() && last.color == m_style.color && last.bold == m_style.bold &&
          last.italic == m_style.italic && last.size == m_style.size) {
        last.text += m_buffer;
        m_buffer.clear();
        return;
      }
    }
    TextSpan span;
    span.text = std::move(m_buffer);
    span.color = m_style.color;
    span.bold = m_style.bold;
    span.italic = m_style.italic;
    span.size = m_style.size;
    m_spans.push_back(std::move(span));
    // A moved-from string has no guaranteed content, so it is cleared before reuse.
    m_buffer.clear();
  }

  std::string_view m_text;
  std::string m_buffer;
  Style m_style;
  // Each open tag with the style to return to when it closes.
  std::vector<std::pair<TagKind, Style>> m_open;
  std::vector<TextSpan> m_spans;
};

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha stays 1 when only six digits are given. Each pair becomes a fraction: "80" is 8 * 16 +
    // 0 = 128, about 0.502.
    float channels[4] = {1.f, 1.f, 1.f, 1.f};
    for (size_t k = 0; k < hex.size() / 2; ++k) {
      int high = HexDigit(hex[k * 2]);
      int low = HexDigit(hex[k * 2 + 1]);
      if (high < 0 || low < 0) return std::nullopt;
      channels[k] = static_cast<float>(high * 16 + low) / 255.f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
  }
  static const std::map<std::string, uint32_t, std::less<>> named{
      {"aqua", 0x00ffff},    {"black", 0x000000},     {"blue", 0x0000ff},   {"brown", 0xa52a2a},
      {"cyan", 0x00ffff},    {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},
      {"grey", 0x808080},    {"gray", 0x808080},      {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
      {"magenta", 0xff00ff}, {"maroon", 0x800000},    {"navy", 0x000080},   {"olive", 0x808000},
      {"orange", 0xffa500},  {"purple", 0x800080},    {"red", 0xff0000},    {"silver", 0xc0c0c0},
      {"teal", 0x008080},    {"white", 0xffffff},     {"yellow", 0xffff00}};
  // Lowering the value makes colour names case-insensitive.
  auto it = named.find(Lower(value));
  if (it == named.end()) return std::nullopt;
  // Unpacks red, green and blue from high to low byte: orange, 0xffa500, gives 255, 165 and 0
  // before the division.
  uint32_t rgb = it->second;
  return Color(static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
               static_cast<float>(rgb & 0xff) / 255.f, 1.f);
}

std::optional<std::vector<TextSpan>> RichText::Parse(std::string_view text) { return Parser(text).Run(); }

std::vector<TextSpan> RichText::Spans(std::string_view text, bool richText) {
  if (richText) {
    if (auto spans = Parse(text)) return std::move(*spans);
  }
  std::vector<TextSpan> plain;
  // Empty text gives no span rather than an empty one, just as Parse does.
  if (!text.empty()) plain.push_back(TextSpan{std::string(text), std::nullopt, false, false, std::nullopt, ""});
  return plain;
}

}  // namespace engine
