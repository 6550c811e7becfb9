#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/json_reader.h"
#include "data/record_containers.h"
#include "engine/core/date_time.h"

using Json = nlohmann::ordered_json;

namespace detail {
struct FieldProbe {
  template <class V>
  void operator()(const char*, V&) const {}
};
}  // namespace detail

// A saved record lists its members, in declaration order, through a static Fields function.
template <class T>
concept SavedRecord = requires(T& record) { T::Fields(record, detail::FieldProbe{}); };

// Where a value sits in the text, for warnings; turned into text only when one is given.
struct JsonPath {
  const JsonPath* parent = nullptr;
  std::string_view name;  // a member name or a map key
  size_t index = static_cast<size_t>(-1);  // a list position, when not -1
  bool isKey = false;
  std::string ToString() const;
};

// The one codec of saved JSON. A record is an object with one member per field in
// declaration order; maps are objects keyed by text (in the map's own order); lists are
// arrays; integers and enumerations are integers; floats are widened to double and written
// in the shortest form that reads back, with ".0" on integral values; date-times are
// "MM/dd/yyyy HH:mm:ss" local times; a field that holds nothing is null. Reading skips
// members the record does not have and leaves fields whose member is absent as they were;
// a member of the wrong shape is skipped with a warning; null reads as an empty map or list.
//
// Records are written and read straight from text: the player's whole state is rewritten
// after every change, and a tree in between would cost more than the budget allows. Trees
// (ordered_json) go through the same text.
class JsonCodec {
 public:
  template <class T>
  static std::string Write(const T& value) {
    std::string out;
    out.reserve(1024);
    WriteValue(out, value);
    return out;
  }
  // False, with `record` untouched, when the text is not one well-formed JSON object.
  template <SavedRecord T>
  static bool Read(std::string_view text, T& record, std::string_view what = "") {
    return ReadText(text, record, what, true);
  }
  // Any value: false, with `out` untouched, when the text is not well-formed JSON of that shape.
  template <class T>
  static bool ReadValue(std::string_view text, T& out, std::string_view what = "") {
    return ReadText(text, out, what, false);
  }

  // Trees of ordered_json, for callers that want one.
  // Null when the value holds text that is not UTF-8, which trees cannot hold.
  template <class T>
  static Json ToJson(const T& value) {
    std::string text = Write(value);
    Json tree = Json::parse(text, nullptr, false);
    return tree.is_discarded() ? Json() : tree;
  }
  template <class T>
  static bool Decode(const Json& json, T& out) {
    return ReadValue(Dump(json), out);
  }
  // Compact text by the rules above.
  static std::string Dump(const Json& json);
  // Null when the text is not JSON.
  static std::optional<Json> Parse(std::string_view text);

  static void AppendFloat(std::string& out, double value);
  static void AppendString(std::string& out, std::string_view text);
  static void AppendInteger(std::string& out, int64_t value);

 private:
  template <class T>
  static bool ReadText(std::string_view text, T& out, std::string_view what, bool objectOnly) {
    JsonReader reader(text);
    if (objectOnly && reader.Peek() != JsonReader::Kind::Object) return false;
    T value = out;
    FromJson(reader, value, JsonPath{nullptr, what});
    if (reader.failed() || !reader.AtEnd()) return false;
    out = std::move(value);
    return true;
  }

  // Writing.
  static void WriteValue(std::string& out, bool value) { out += value ? "true" : "false"; }
  static void WriteValue(std::string& out, float value) { AppendFloat(out, static_cast<double>(value)); }
  static void WriteValue(std::string& out, double value) { AppendFloat(out, value); }
  static void WriteValue(std::string& out, const std::string& value) { AppendString(out, value); }
  static void WriteValue(std::string& out, const engine::DateTime& value) { AppendString(out, value.ToString()); }
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  static void WriteValue(std::string& out, T value) {
    AppendInteger(out, static_cast<int64_t>(value));
  }
  template <class T>
    requires std::is_enum_v<T>
  static void WriteValue(std::string& out, T value) {
    AppendInteger(out, static_cast<int64_t>(value));
  }
  template <class T>
  static void WriteValue(std::string& out, const std::optional<T>& value) {
    if (value)
      WriteValue(out, *value);
    else
      out += "null";
  }
  template <class List>
  static void WriteList(std::string& out, const List& list) {
    out += '[';
    bool first = true;
    for (const auto& item : list) {
      if (!first) out += ',';
      first = false;
      WriteValue(out, item);
    }
    out += ']';
  }
  template <class T>
  static void WriteValue(std::string& out, const std::vector<T>& list) {
    WriteList(out, list);
  }
  template <class T>
  static void WriteValue(std::string& out, const RecordList<T>& list) {
    WriteList(out, list);
  }
  template <class Map>
  static void WriteMap(std::string& out, const Map& map) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
      if (!first) out += ',';
      first = false;
      AppendString(out, key);
      out += ':';
      WriteValue(out, value);
    }
    out += '}';
  }
  template <class V>
  static void WriteValue(std::string& out, const OrderedMap<V>& map) {
    WriteMap(out, map);
  }
  template <class V>
  static void WriteValue(std::string& out, const std::map<std::string, V>& map) {
    WriteMap(out, map);
  }
  template <SavedRecord T>
  static void WriteValue(std::string& out, const T& record) {
    out += '{';
    bool first = true;
    T::Fields(record, [&out, &first](const char* name, const auto& field) {
      if (!first) out += ',';
      first = false;
      out += '"';
      out += name;  // field names are plain identifiers
      out += "\":";
      WriteValue(out, field);
    });
    out += '}';
  }

  // Reading. Each answers false, leaving `out` as it was, when the value has the wrong
  // shape (it is then skipped) or the text is broken (the reader is then failed).
  static bool Mismatch(JsonReader& reader, const JsonPath& path, const char* wanted);
  static bool FromJson(JsonReader& reader, bool& out, const JsonPath& path);
  static bool FromJson(JsonReader& reader, double& out, const JsonPath& path);
  static bool FromJson(JsonReader& reader, float& out, const JsonPath& path);
  static bool FromJson(JsonReader& reader, std::string& out, const JsonPath& path);
  static bool FromJson(JsonReader& reader, std::optional<std::string>& out, const JsonPath& path);
  static bool FromJson(JsonReader& reader, std::optional<engine::DateTime>& out, const JsonPath& path);
  static std::optional<int64_t> ReadInteger(JsonReader& reader, const JsonPath& path);
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  static bool FromJson(JsonReader& reader, T& out, const JsonPath& path) {
    std::optional<int64_t> value = ReadInteger(reader, path);
    if (!value) return false;
    if (*value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        *value > static_cast<int64_t>(std::numeric_limits<T>::max()))
      return OutOfRange(path);
    out = static_cast<T>(*value);
    return true;
  }
  static bool OutOfRange(const JsonPath& path);
  template <class T>
    requires std::is_enum_v<T>
  static bool FromJson(JsonReader& reader, T& out, const JsonPath& path) {
    std::underlying_type_t<T> value{};
    if (!FromJson(reader, value, path)) return false;
    out = static_cast<T>(value);
    return true;
  }
  template <SavedRecord T>
  static bool FromJson(JsonReader& reader, std::optional<T>& out, const JsonPath& path) {
    if (reader.Peek() == JsonReader::Kind::Null) {
      out.reset();
      return reader.ReadNull();
    }
    T record;
    if (!FromJson(reader, record, path)) return false;
    out = std::move(record);
    return true;
  }
  template <class List>
  static bool ReadList(JsonReader& reader, List& out, const JsonPath& path) {
    JsonReader::Kind kind = reader.Peek();
    if (kind == JsonReader::Kind::Null) {
      out.clear();
      return reader.ReadNull();
    }
    if (kind != JsonReader::Kind::Array) return Mismatch(reader, path, "a list");
    List list;
    reader.BeginArray();
    for (size_t index = 0; reader.NextElement(); ++index) {
      typename List::value_type item{};
      if (FromJson(reader, item, JsonPath{&path, {}, index})) list.push_back(std::move(item));
    }
    if (reader.failed()) return false;
    out = std::move(list);
    return true;
  }
  template <class T>
  static bool FromJson(JsonReader& reader, std::vector<T>& out, const JsonPath& path) {
    return ReadList(reader, out, path);
  }
  // A list that may be null, which reads as none rather than as an empty list.
  template <class T>
  static bool FromJson(JsonReader& reader, std::optional<std::vector<T>>& out, const JsonPath& path) {
    if (reader.Peek() == JsonReader::Kind::Null) {
      out.reset();
      return reader.ReadNull();
    }
    std::vector<T> list;
    if (!ReadList(reader, list, path)) return false;
    out = std::move(list);
    return true;
  }
  template <class T>
  static bool FromJson(JsonReader& reader, RecordList<T>& out, const JsonPath& path) {
    return ReadList(reader, out, path);
  }
  template <class Map>
  static bool ReadMap(JsonReader& reader, Map& out, const JsonPath& path) {
    JsonReader::Kind kind = reader.Peek();
    if (kind == JsonReader::Kind::Null) {
      out.clear();
      return reader.ReadNull();
    }
    if (kind != JsonReader::Kind::Object) return Mismatch(reader, path, "a map");
    Map map;
    reader.BeginObject();
    std::string_view keyView;
    while (reader.NextMember(keyView)) {
      std::string key(keyView);  // the reader's view does not outlive the next call
      typename Map::mapped_type value{};
      if (FromJson(reader, value, JsonPath{&path, key, static_cast<size_t>(-1), true}))
        map.insert_or_assign(std::move(key), std::move(value));
    }
    if (reader.failed()) return false;
    out = std::move(map);
    return true;
  }
  template <class V>
  static bool FromJson(JsonReader& reader, OrderedMap<V>& out, const JsonPath& path) {
    return ReadMap(reader, out, path);
  }
  template <class V>
  static bool FromJson(JsonReader& reader, std::map<std::string, V>& out, const JsonPath& path) {
    return ReadMap(reader, out, path);
  }
  template <SavedRecord T>
  static bool FromJson(JsonReader& reader, T& record, const JsonPath& path) {
    if (reader.Peek() != JsonReader::Kind::Object) return Mismatch(reader, path, "an object");
    reader.BeginObject();
    std::string_view key;
    int expected = 0;  // members usually come in field order
    while (reader.NextMember(key)) {
      bool found = false;
      for (int pass = 0; pass < 2 && !found; ++pass) {
        int index = 0;
        T::Fields(record, [&](const char* name, auto& field) {
          if (!found && (pass == 1 || index == expected) && key == name) {
            found = true;
            expected = index + 1;
            FromJson(reader, field, JsonPath{&path, name});
          }
          ++index;
        });
      }
      if (!found) reader.SkipValue();
      if (reader.failed()) return false;
    }
    return !reader.failed();
  }
};
