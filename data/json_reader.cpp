/*
 * Reads JSON by moving one cursor, m_pos, forward over the text as the caller asks for values.
 * Peek skips blanks and judges the next value by its first character; the Read and Begin methods
 * start from that answer, then consume their token. Objects and arrays are walked with a depth
 * counter and one had-entry flag per open level, which decides whether a comma is due. Errors go
 * through Fail, whose flag is never cleared again. A caller that expects a single value in the
 * text follows it with AtEnd, since reading a value does not look at what comes after it.
 */
#include "data/json_reader.h"

#include <charconv>
#include <cmath>

namespace {

// Writes one code point as one to four UTF-8 bytes: the lead byte carries the top bits and each
// later byte six more, marked with 0x80. So 0xE9 becomes C3 A9, and 0x1F600 becomes F0 9F 98 80.
// StringToken rejects unpaired surrogates before calling this.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void JsonReader::SkipBlanks() {
  while (m_pos < m_text.size()) {
    char c = m_text[m_pos];
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
    ++m_pos;
  }
}

bool JsonReader::Expect(char c) {
  SkipBlanks();
  if (m_pos >= m_text.size() || m_text[m_pos] != c) return Fail();
  ++m_pos;
  return true;
}

JsonReader::Kind JsonReader::Peek() {
  if (m_failed) return Kind::None;
  SkipBlanks();
  if (m_pos >= m_text.size()) return Kind::None;
  switch (m_text[m_pos]) {
    case 'n': return Kind::Null;
    case 't':
    case 'f': return Kind::Boolean;
    case '"': return Kind::String;
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    default: {
      char c = m_text[m_pos];
      return c == '-' || (c >= '0' && c <= '9') ? Kind::Number : Kind::None;
    }
  }
}

// Needs m_pos on the first letter of the word. substr stops at the end of the text, so a cut-off
// "tru" compares unequal instead of being read past its end.
bool JsonReader::Literal(std::string_view word) {
  if (m_text.substr(m_pos, word.size()) != word) return Fail();
  m_pos += word.size();
  return true;
}

bool JsonReader::ReadNull() {
  if (Peek() != Kind::Null) return Fail();
  return Literal("null");
}

bool JsonReader::ReadBoolean(bool& out) {
  if (Peek() != Kind::Boolean) return Fail();
  // The first letter picks the word to check, so `out` is already written when a misspelt word
  // makes the call fail.
  out = m_text[m_pos] == 't';
  return Literal(out ? "true" : "false");
}

// Checks the JSON grammar by hand because from_chars also takes forms such as "01" or "1.", which
// JSON forbids. Blanks must already be skipped, which the Peek in each caller does.
bool JsonReader::NumberToken(std::string_view& out) {
  const size_t start = m_pos;
  auto digit = [this] { return m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9'; };
  if (m_pos < m_text.size() && m_text[m_pos] == '-') ++m_pos;
  if (!digit()) return Fail();
  // A leading zero stands alone: in "012" the token is just "0", and the "1" left behind fails the
  // next Expect or AtEnd.
  if (m_text[m_pos] == '0') {
    ++m_pos;
  } else {
    while (digit()) ++m_pos;
  }
  if (m_pos < m_text.size() && m_text[m_pos] == '.') {
    ++m_pos;
    if (!digit()) return Fail();
    while (digit()) ++m_pos;
  }
  if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
    ++m_pos;
    if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) ++m_pos;
    if (!digit()) return Fail();
    while (digit()) ++m_pos;
  }
  out = m_text.substr(start, m_pos - start);
  return true;
}

bool JsonReader::ReadNumber(double& out, std::optional<int64_t>& integer) {
  if (Peek() != Kind::Number) return Fail();
  std::string_view token;
  if (!NumberToken(token)) return false;
  integer.reset();
  // A dot or exponent rules out the integer path, so "1e3" sets only `out`. Digits beyond int64_t,
  // such as 9223372036854775808, fall through to the double conversion and leave `integer` empty.
  if (token.find_first_of(".eE") == std::string_view::npos) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error == std::errc() && end == token.data() + token.size()) {
      integer = value;
      out = static_cast<double>(value);
      return true;
    }
  }
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), out);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: JSON allows it, the record cannot hold it.
    out = token.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  if (error != std::errc() || end != token.data() + token.size()) return Fail();
  return true;
}

// Whoever passes `scratch` must keep it alive and unchanged while using `out`, because after an
// escape the view points into it.
bool JsonReader::StringToken(std::string_view& out, std::string& scratch) {
  if (Peek() != Kind::String) return Fail();
  ++m_pos;
  const size_t start = m_pos;
  // Fast path: no escapes up to the closing quote.
  while (m_pos < m_text.size()) {
    unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
    if (c == '"') {
      out = m_text.substr(start, m_pos - start);
      ++m_pos;
      return true;
    }
    if (c == '\\') break;
    if (c < 0x20) return Fail();
    ++m_pos;
  }
  // The scan stopped at a backslash or at the end of the text. The part before it is kept and
  // decoding goes on from there; at the end of the text the loop does not run and the string fails
  // as unterminated.
  scratch.assign(m_text.substr(start, m_pos - start));
  while (m_pos < m_text.size()) {
    char c = m_text[m_pos++];
    if (c == '"') {
      out = scratch;
      return true;
    }
    if (static_cast<unsigned char>(c) < 0x20) return Fail();
    if (c != '\\') {
      scratch += c;
      continue;
    }
    if (m_pos >= m_text.size()) return Fail();
    char e = m_text[m_pos++];
    switch (e) {
      case '"': scratch += '"'; break;
      case '\\': scratch += '\\'; break;
      case '/': scratch += '/'; break;
      case 'b': scratch += '\b'; break;
      case 'f': scratch += '\f'; break;
      case 'n': scratch += '\n'; break;
      case 'r': scratch += '\r'; break;
      case 't': scratch += '\t'; break;
      case 'u': {
        auto hex4 = [this](uint32_t& code) {
          if (m_pos + 4 > m_text.size()) return false;
          code = 0;
          for (int i = 0; i < 4; ++i) {
            int v = HexValue(m_text[m_pos++]);
            if (v < 0) return false;
            code = code * 16 + static_cast<uint32_t>(v);
          }
          return true;
        };
        uint32_t code = 0;
        if (!hex4(code)) return Fail();
        // Code points above 0xFFFF come as two escapes, a high surrogate and then a low one, each
        // carrying ten bits. For D83D DE00 that is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Half
        // a pair has no UTF-8 form, so it fails.
        if (code >= 0xD800 && code <= 0xDBFF) {
          uint32_t low = 0;
          if (m_text.substr(m_pos, 2) != "\\u") return Fail();
          m_pos += 2;
          if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return Fail();
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          return Fail();
        }
        AppendUtf8(scratch, code);
        break;
      }
      default:
        return Fail();
    }
  }
  return Fail();
}

bool JsonReader::ReadString(std::string& out) {
  std::string_view view;
  std::string scratch;
  if (!StringToken(view, scratch)) return false;
  out.assign(view);
  return true;
}

bool JsonReader::BeginObject() {
  if (Peek() != Kind::Object || m_depth >= kMaxDepth) return Fail();
  ++m_pos;
  // The new level starts without an entry, so its first one needs no comma. The innermost open
  // level is always at m_depth - 1.
  m_hadEntry[m_depth++] = false;
  return true;
}

// Needs an open object, since it reads the flag at m_depth - 1. False means either the closing
// brace, which also leaves the level, or an error; failed() tells them apart.
bool JsonReader::NextMember(std::string_view& key) {
  if (m_failed) return false;
  SkipBlanks();
  if (m_pos < m_text.size() && m_text[m_pos] == '}') {
    ++m_pos;
    --m_depth;
    return false;
  }
  // The comma is consumed before the key is read, so {"a":1,} fails: StringToken finds a brace
  // where a quote must be.
  if (m_hadEntry[m_depth - 1] && !Expect(',')) return false;
  m_hadEntry[m_depth - 1] = true;
  if (!StringToken(key, m_keyScratch)) return false;
  return Expect(':');
}

bool JsonReader::BeginArray() {
  if (Peek() != Kind::Array || m_depth >= kMaxDepth) return Fail();
  ++m_pos;
  m_hadEntry[m_depth++] = false;
  return true;
}

bool JsonReader::NextElement() {
  if (m_failed) return false;
  SkipBlanks();
  if (m_pos < m_text.size() && m_text[m_pos] == ']') {
    ++m_pos;
    --m_depth;
    return false;
  }
  // After "[1," this answers true even if "]" follows; reading the element is what then fails.
  if (m_hadEntry[m_depth - 1] && !Expect(',')) return false;
  m_hadEntry[m_depth - 1] = true;
  return true;
}

// Nested containers recurse, but no deeper than kMaxDepth levels, where BeginObject and BeginArray
// fail.
bool JsonReader::SkipValue() {
  switch (Peek()) {
    case Kind::Null: return ReadNull();
    case Kind::Boolean: {
      bool ignored;
      return ReadBoolean(ignored);
    }
    case Kind::Number: {
      std::string_view ignored;
      return NumberToken(ignored);
    }
    case Kind::String: {
      std::string_view ignored;
      std::string scratch;
      return StringToken(ignored, scratch);
    }
    case Kind::Object: {
      if (!BeginObject()) return false;
      std::string_view key;
      while (NextMember(key))
        if (!SkipValue()) return false;
      // The loop also ends when NextMember fails, so the flag decides whether the object was
      // really closed.
      return !m_failed;
    }
    case Kind::Array: {
      if (!BeginArray()) return false;
      while (NextElement())
        if (!SkipValue()) return false;
      return !m_failed;
    }
    case Kind::None:
      break;
  }
  return Fail();
}

bool JsonReader::AtEnd() {
  SkipBlanks();
  return !m_failed && m_pos == m_text.size();
}
