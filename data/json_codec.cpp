/*
 * Turns values and ordered_json trees into compact JSON text, and reads single values back through
 * a JsonReader. Writing appends to one string: AppendJson recurses over a tree, and the public
 * Append functions give the header's templates the same helpers, so both routes produce the same
 * spelling. Reading peeks at the kind of the next value before consuming it. A value of the wrong
 * kind is skipped with a warning and answers false, so the caller can go on with the next member,
 * while broken text leaves the reader failed, which the header's templates check.
 */
#include "data/json_codec.h"

#include <charconv>
#include <cmath>

#include "engine/core/debug.h"

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    // Unsigned because plain char may be signed: UTF-8 bytes from 0x80 up would then be negative,
    // pass the test below 0x20 and be escaped instead of copied through.
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out += kHex[u >> 4];
          out += kHex[u & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// The shortest digits that read back to the same double, laid out as the saved texts have
// always had them: plain notation for exponents -5..14, else "1.5E+20" / "1E-05".
void AppendFloatText(std::string& out, double value) {
  // JSON has no spelling for these; they are written as the strings the reader accepts.
  if (std::isnan(value)) {
    out += "\"NaN\"";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  char buffer[40];
  // Scientific form always contains an 'e', which the split below relies on. The longest double
  // takes 24 characters, so the buffer suffices and the error is not checked.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  const size_t e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  int exponent = 0;
  // from_chars accepts a minus sign but not a plus, so a '+' is stepped over.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  if (!mantissa.empty() && mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  // With the point removed, the value is the first digit, a point and the other digits, times ten
  // to the exponent.
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  if (exponent >= -5 && exponent < 15) {
    if (exponent >= 0) {
      // Zeros fill up the whole part: 1500 has digits 15 and exponent 3, is padded to 1500 and
      // comes out as 1500.0. For 12.5 the digits 125 with exponent 1 need no padding and split
      // into 12 and 5.
      if (digits.size() <= static_cast<size_t>(exponent)) digits.append(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
      out.append(digits, 0, static_cast<size_t>(exponent) + 1);
      out += '.';
      out += digits.size() > static_cast<size_t>(exponent) + 1 ? digits.substr(static_cast<size_t>(exponent) + 1) : "0";
    } else {
      out += "0.";
      // For 0.00123 the exponent is -3, so two zeros go before the digits 123.
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    }
    return;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1);
  }
  out += exponent < 0 ? "E-" : "E+";
  int magnitude = exponent < 0 ? -exponent : exponent;
  // The exponent has at least two digits: 1E-06, but 1E+20.
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

template <class Integer>
void AppendIntegerText(std::string& out, Integer value) {
  // The longest 64-bit value takes 20 characters, so the buffer cannot run out.
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, end);
}

void AppendJson(std::string& out, const Json& json) {
  switch (json.type()) {
    case Json::value_t::null:
    // Discarded and binary values have no JSON spelling; null keeps the text well-formed.
    case Json::value_t::discarded:
    case Json::value_t::binary:
      out += "null";
      break;
    case Json::value_t::boolean:
      out += json.get<bool>() ? "true" : "false";
      break;
    case Json::value_t::number_integer:
      AppendIntegerText(out, json.get<int64_t>());
      break;
    // Kept apart from the signed case, where values above the int64_t maximum would turn negative.
    case Json::value_t::number_unsigned:
      AppendIntegerText(out, json.get<uint64_t>());
      break;
    case Json::value_t::number_float:
      AppendFloatText(out, json.get<double>());
      break;
    case Json::value_t::string:
      AppendEscaped(out, json.get_ref<const std::string&>());
      break;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& element : json) {
        if (!first) out += ',';
        first = false;
        AppendJson(out, element);
      }
      out += ']';
      break;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = json.begin(); it != json.end(); ++it) {
        if (!first) out += ',';
        first = false;
        AppendEscaped(out, it.key());
        out += ':';
        AppendJson(out, it.value());
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

// Recursion puts the outermost part first, giving texts such as slots[2].color_hue. The key test
// precedes the empty-name test so that an empty map key still shows as [""]. A nameless root adds
// nothing, and its members then get no leading dot.
std::string JsonPath::ToString() const {
  std::string parentText = parent ? parent->ToString() : std::string();
  if (index != static_cast<size_t>(-1)) return parentText + "[" + std::to_string(index) + "]";
  if (isKey) return parentText + "[\"" + std::string(name) + "\"]";
  if (name.empty()) return parentText;
  return parentText.empty() ? std::string(name) : parentText + "." + std::string(name);
}

void JsonCodec::AppendFloat(std::string& out, double value) { AppendFloatText(out, value); }

void JsonCodec::AppendString(std::string& out, std::string_view text) { AppendEscaped(out, text); }

void JsonCodec::AppendInteger(std::string& out, int64_t value) { AppendIntegerText(out, value); }

std::string JsonCodec::Dump(const Json& json) {
  std::string out;
  out.reserve(256);
  AppendJson(out, json);
  return out;
}

std::optional<Json> JsonCodec::Parse(std::string_view text) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  Json json = Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

namespace {

const char* KindName(JsonReader::Kind kind) {
  switch (kind) {
    case JsonReader::Kind::Null: return "null";
    case JsonReader::Kind::Boolean: return "a boolean";
    case JsonReader::Kind::Number: return "a number";
    case JsonReader::Kind::String: return "a text";
    case JsonReader::Kind::Object: return "an object";
    case JsonReader::Kind::Array: return "a list";
    case JsonReader::Kind::None: break;
  }
  return "no value";
}

}  // namespace

// Answers false in both cases, so a caller can return the result as its own.
bool JsonCodec::Mismatch(JsonReader& reader, const JsonPath& path, const char* wanted) {
  JsonReader::Kind kind = reader.Peek();
  if (kind == JsonReader::Kind::None) {
    reader.SkipValue();  // marks the reader failed
    return false;
  }
  engine::Debug::LogWarning("Saved data: " + path.ToString() + " holds " + KindName(kind) + " where " + wanted +
                            " belongs; the value was skipped");
  // Consuming the unwanted value leaves the reader at what follows it, so the rest of the record
  // can still be read.
  reader.SkipValue();
  return false;
}

// Skips nothing, because ReadInteger has already consumed the number.
bool JsonCodec::OutOfRange(const JsonPath& path) {
  engine::Debug::LogWarning("Saved data: " + path.ToString() + " holds a number out of range; the value was skipped");
  return false;
}

std::optional<int64_t> JsonCodec::ReadInteger(JsonReader& reader, const JsonPath& path) {
  if (reader.Peek() != JsonReader::Kind::Number) {
    Mismatch(reader, path, "an integer");
    return std::nullopt;
  }
  double value = 0;
  std::optional<int64_t> integer;
  if (!reader.ReadNumber(value, integer)) return std::nullopt;
  if (integer) return integer;
  // When the reader gives no integer, a whole double such as 5.0 is still accepted. The bound of
  // 9.0e18 lies below the int64_t maximum of about 9.22e18, so the cast cannot overflow.
  if (std::trunc(value) == value && std::fabs(value) <= 9.0e18) return static_cast<int64_t>(value);
  engine::Debug::LogWarning("Saved data: " + path.ToString() + " holds a fraction where an integer belongs; the value was skipped");
  return std::nullopt;
}

bool JsonCodec::FromJson(JsonReader& reader, bool& out, const JsonPath& path) {
  if (reader.Peek() != JsonReader::Kind::Boolean) return Mismatch(reader, path, "true or false");
  return reader.ReadBoolean(out);
}

bool JsonCodec::FromJson(JsonReader& reader, double& out, const JsonPath& path) {
  JsonReader::Kind kind = reader.Peek();
  if (kind == JsonReader::Kind::Number) {
    std::optional<int64_t> integer;
    return reader.ReadNumber(out, integer);
  }
  // Accepts the three strings AppendFloatText writes for non-finite values, so these survive
  // saving and loading.
  if (kind == JsonReader::Kind::String) {
    std::string text;
    if (!reader.ReadString(text)) return false;
    if (text == "NaN") out = std::nan("");
    else if (text == "Infinity") out = std::numeric_limits<double>::infinity();
    else if (text == "-Infinity") out = -std::numeric_limits<double>::infinity();
    else {
      // ReadString has already taken the text; calling Mismatch here would skip the value after it
      // as well.
      engine::Debug::LogWarning("Saved data: " + path.ToString() + " holds a text where a number belongs; the value was skipped");
      return false;
    }
    return true;
  }
  return Mismatch(reader, path, "a number");
}

bool JsonCodec::FromJson(JsonReader& reader, float& out, const JsonPath& path) {
  // The local double keeps out unchanged when the read fails.
  double value = 0;
  if (!FromJson(reader, value, path)) return false;
  out = static_cast<float>(value);
  return true;
}

bool JsonCodec::FromJson(JsonReader& reader, std::string& out, const JsonPath& path) {
  JsonReader::Kind kind = reader.Peek();
  // A plain string cannot hold null, so null becomes empty text; the optional overload below keeps
  // the two apart.
  if (kind == JsonReader::Kind::Null) {
    out.clear();
    return reader.ReadNull();
  }
  if (kind != JsonReader::Kind::String) return Mismatch(reader, path, "a text");
  return reader.ReadString(out);
}

bool JsonCodec::FromJson(JsonReader& reader, std::optional<std::string>& out, const JsonPath& path) {
  JsonReader::Kind kind = reader.Peek();
  if (kind == JsonReader::Kind::Null) {
    out.reset();
    return reader.ReadNull();
  }
  if (kind != JsonReader::Kind::String) return Mismatch(reader, path, "a text");
  // Read into a local first, so that a failed read leaves the old value in place.
  std::string text;
  if (!reader.ReadString(text)) return false;
  out = std::move(text);
  return true;
}

bool JsonCodec::FromJson(JsonReader& reader, std::optional<engine::DateTime>& out, const JsonPath& path) {
  JsonReader::Kind kind = reader.Peek();
  if (kind == JsonReader::Kind::Null) {
    out.reset();
    return reader.ReadNull();
  }
  if (kind != JsonReader::Kind::String) return Mismatch(reader, path, "a date-time");
  std::string text;
  if (!reader.ReadString(text)) return false;
  // Text that does not parse as a date-time is already consumed, so it only needs the warning, and
  // out keeps its value.
  if (std::optional<engine::DateTime> parsed = engine::DateTime::Parse(text)) {
    out = *parsed;
    return true;
  }
  engine::Debug::LogWarning("Saved data: " + path.ToString() + " holds '" + text +
                            "' where a date-time \"MM/dd/yyyy HH:mm:ss\" belongs; the value was skipped");
  return false;
}
