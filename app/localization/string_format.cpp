/*
 * Fills numbered items in a format string in one pass from left to right. Plain characters and
 * doubled braces are copied, and each item is cut into an index and an optional width, checked,
 * and replaced by its padded argument. The first error ends the pass: the partly built output is
 * dropped and the whole format is returned with a warning.
 */
#include "app/localization/string_format.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "engine/core/debug.h"

namespace {

// Takes the text only if all of it is a number. from_chars skips no spaces, so "{0, 5}" has a bad
// width.
bool ParseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The number of characters a UTF-8 text shows as, for padding.
size_t CodePoints(const std::string& text) {
  // Counts every byte except UTF-8 continuation bytes (10xxxxxx), so a two-byte letter adds one.
  size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

std::string StringFormat(std::string_view format, const std::vector<std::string>& args) {
  auto bad = [&](const std::string& why) {
    engine::Debug::LogWarning("StringFormat: " + why + " in \"" + std::string(format) + "\"; the text is shown as it is");
    return std::string(format);
  };
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out.push_back('}');
        ++i;
        continue;
      }
      return bad("a lone '}'");
    }
    if (c != '{') {
      out.push_back(c);
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out.push_back('{');
      ++i;
      continue;
    }
    const size_t close = format.find('}', i + 1);
    if (close == std::string_view::npos) return bad("a '{' without its '}'");
    std::string_view item = format.substr(i + 1, close - i - 1);
    std::string_view indexText = item.substr(0, item.find_first_of(",:"));
    std::string_view widthText;
    // A comma starts a width only when it directly follows the index. In "{0:a,b}" the index ends
    // at the colon, so the later comma belongs to the ignored format part.
    if (size_t comma = item.find(','); comma != std::string_view::npos && comma == indexText.size()) {
      widthText = item.substr(comma + 1);
      widthText = widthText.substr(0, widthText.find(':'));
    }
    int index = 0;
    if (!ParseInt(indexText, index) || index < 0) return bad("the item {" + std::string(item) + "} has no index");
    if (static_cast<size_t>(index) >= args.size())
      return bad("{" + std::to_string(index) + "} has no argument (" + std::to_string(args.size()) + " given)");
    int width = 0;
    if (!widthText.empty() && !ParseInt(widthText, width)) return bad("the item {" + std::string(item) + "} has a bad width");
    const std::string& arg = args[static_cast<size_t>(index)];
    const size_t shown = CodePoints(arg);
    // With "{0,-5}" and "abc", shown is 3 and pad is 2, added after the text. A longer argument
    // gets no padding and is never cut.
    const size_t pad = static_cast<size_t>(std::abs(width)) > shown ? static_cast<size_t>(std::abs(width)) - shown : 0;
    if (width > 0) out.append(pad, ' ');
    out += arg;
    if (width < 0) out.append(pad, ' ');
    i = close;
  }
  return out;
}
