#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A pull reader over JSON text, for reading saved records straight into their fields.
// Any syntax error marks the reader failed; every call after that answers false.
class JsonReader {
 public:
  enum class Kind { Null, Boolean, Number, String, Object, Array, None };

  explicit JsonReader(std::string_view text) : m_text(text) {}

  // What the next value is, without consuming it; None at the end or after a failure.
  Kind Peek();
  bool ReadNull();
  bool ReadBoolean(bool& out);
  // A number as a double; `integer` is set too when the text is an integer that fits.
  bool ReadNumber(double& out, std::optional<int64_t>& integer);
  bool ReadString(std::string& out);
  // Objects: BeginObject, then NextMember until it answers false (at the closing brace or
  // on failure); each member's value must be read or skipped before the next call. The key
  // stays valid until the next call of any method.
  bool BeginObject();
  bool NextMember(std::string_view& key);
  // Arrays likewise: BeginArray, then NextElement before each element.
  bool BeginArray();
  bool NextElement();
  // Reads past one value of any kind, checking its syntax.
  bool SkipValue();
  // True when nothing but blanks is left.
  bool AtEnd();

  bool failed() const { return m_failed; }
  size_t offset() const { return m_pos; }

 private:
  bool Fail() {
    m_failed = true;
    return false;
  }
  void SkipBlanks();
  bool Expect(char c);
  bool Literal(std::string_view word);
  // Reads a string token; answers a view into the text when it has no escapes, else into
  // `scratch`.
  bool StringToken(std::string_view& out, std::string& scratch);
  bool NumberToken(std::string_view& out);

  std::string_view m_text;
  size_t m_pos = 0;
  bool m_failed = false;
  // Per nesting level: whether the container has had an entry, so commas are checked.
  static constexpr int kMaxDepth = 256;
  bool m_hadEntry[kMaxDepth] = {};
  int m_depth = 0;
  std::string m_keyScratch;
};
